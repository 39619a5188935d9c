#!/usr/bin/python3
"""Writes the PDFs of pdf-syntax/ byte by byte and what pdfinfo and qpdf read
from them.

Run by hand (needs qpdf and poppler-utils); the outputs are committed.
  trailer-keys-over-lines.pdf  a classic table whose trailer breaks each key
      from its value, as dvipdfmx and macOS 12 write it (/Root, a line end,
      1 0 R), /Info one token a line
  xref-stream-keys-over-lines.pdf  the same in a cross-reference stream's
      dictionary, /Index broken over lines too; catalog, page tree and page
      in an object stream
  xref-stream-index-over-lines.pdf  an incremental update, as Adobe PDF
      Library 17 writes one: its cross-reference stream says /Index [1 1 7 1
      and, on the next line, 9 3]: the catalog, a new page, a new page tree
      and a new /Info
  xref-stream-length-past-its-data.pdf  a cross-reference stream whose
      /Length counts the line end before endstream, as ActivePDF
      DocConverter writes it, then an object stream holding the page tree
      and its pages
  reference-generation-differs.pdf  /Title 7 1 R where the table lists
      object 7 with generation 0
  object-stream-names-another.pdf  the row of object 12 names index 0 of an
      object stream whose header lists object 11 there
  free-row-where-info-was.pdf  an update whose table marks the old /Info
      free
  xref-stream-without-type-field.pdf  a cross-reference stream /W [0 4 1]:
      every row an object of its own
  <name>.pdfinfo     pdfinfo -enc UTF-8 (run in UTC)
  <name>.qpdf        qpdf --check, --show-npages and --show-object of /Info
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import CATALOG, PAGE, PAGES, Pdf, one_page, write_answers  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-syntax")



def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def keys_over_lines():
    """A classic table whose trailer breaks every key from its value."""
    pdf = Pdf()
    one_page(pdf, b"<< /Title (Keys over lines) /Producer (dvipdfmx (20210318)) >>")
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 5)})
    return pdf.end(pdf.table(rows, b"<<\n/Size 5\n/Root\n1 0 R\n/Info\n2\n0\nR\n/ID [<0A1B> <0A1B>]\n>>"))


def xref_stream_keys_over_lines():
    """Catalog, page tree and page in an object stream; the cross-reference
    stream's dictionary breaks keys from values, one token a line, and
    /Index over two lines."""
    pdf = Pdf()
    pdf.obj(5, b"<< /Title (Stream keys over lines) /Producer (macOS Version 12.6 Quartz PDFContext) >>")
    pdf.object_stream(6, {1: CATALOG % 3, 3: PAGES % (b"4 0 R", 1), 4: PAGE % 3})
    rows = [(0, 0, 65535), (2, 6, 0), (0, 0, 0), (2, 6, 1), (2, 6, 2), (1, pdf.offsets[5], 0),
            (1, pdf.offsets[6], 0)]
    at = len(pdf.data)
    rows.append((1, at, 0))
    pdf.xref_stream(7, rows, (1, 4, 2),
                    b"<<\n/Type\n/XRef\n/Size 8\n/Root\n1\n0\nR\n/Info\n5 0 R\n/Index [0\n8]\n/W [1\n4 2]\n"
                    b"/Filter\n/FlateDecode\n/Length\n%(length)s\n>>")
    return pdf.end(at)


def index_over_lines():
    """An object-stream file and an update whose cross-reference stream
    lists the catalog (1), a new page (7), a new page tree (9), a new /Info
    (10) and itself (11), its /Index broken over two lines."""
    pdf = Pdf()
    pdf.object_stream(5, {1: CATALOG % 3, 2: b"<< /Title (Before the update) >>", 3: PAGES % (b"4 0 R", 1),
                          4: PAGE % 3})
    base_at = len(pdf.data)
    base = [(0, 0, 65535), (2, 5, 0), (2, 5, 1), (2, 5, 2), (2, 5, 3), (1, pdf.offsets[5], 0), (1, base_at, 0)]
    pdf.xref_stream(6, base, (1, 4, 2),
                    b"<< /Type /XRef /Size 7 /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %(length)s >>")
    pdf.data += b"startxref\n%d\n%%%%EOF\n" % base_at
    # The update: the catalog names the new tree (two pages), /Info is new.
    pdf.obj(1, CATALOG % 9)
    pdf.obj(7, PAGE % 9)
    pdf.obj(9, PAGES % (b"4 0 R 7 0 R", 2))
    pdf.obj(10, b"<< /Title (After the update) /Producer (Adobe PDF Library 17.0) >>")
    at = len(pdf.data)
    rows = [(1, pdf.offsets[1], 0), (1, pdf.offsets[7], 0), (1, pdf.offsets[9], 0), (1, pdf.offsets[10], 0),
            (1, at, 0)]
    pdf.xref_stream(11, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 12 /Root 1 0 R /Info 10 0 R /Prev %d /W [1 4 2]\n"
                    b"/Index [1 1 7 1\n9 3] /Filter /FlateDecode /Length %%(length)s >>" % base_at)
    return pdf.end(at)


def length_past_its_data():
    """The cross-reference stream's /Length counts one byte after its zlib
    data; the object stream read after it holds catalog, /Info, the page
    tree and the pages."""
    pdf = Pdf()
    pdf.object_stream(6, {1: CATALOG % 3, 2: b"<< /Title (Length past its data) /Producer (ActivePDF) >>",
                          3: PAGES % (b"4 0 R 5 0 R", 2), 4: PAGE % 3, 5: PAGE % 3})
    at = len(pdf.data)
    rows = [(0, 0, 65535), (2, 6, 0), (2, 6, 1), (2, 6, 2), (2, 6, 3), (2, 6, 4), (1, pdf.offsets[6], 0),
            (1, at, 0)]
    pdf.xref_stream(7, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 8 /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %(length)s >>", length_extra=1)
    return pdf.end(at)


def generation_differs():
    pdf = Pdf()
    one_page(pdf, b"<< /Title 7 1 R /Author (Generation zero) >>")
    pdf.obj(7, b"(Title of generation 0)")
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in (1, 2, 3, 4, 7)})
    return pdf.end(pdf.table(rows, b"<< /Size 8 /Root 1 0 R /Info 2 0 R >>"))


def object_stream_names_another():
    """/Title 12 0 R; the row of 12 names index 0 of object stream 13, whose
    header lists object 11 there."""
    pdf = Pdf()
    one_page(pdf, b"<< /Title 12 0 R /Author (Right object) >>")
    pdf.object_stream(13, {11: b"(Title of object 11)"})
    at = len(pdf.data)
    rows = [(0, 0, 65535), (1, pdf.offsets[1], 0), (1, pdf.offsets[2], 0), (1, pdf.offsets[3], 0),
            (1, pdf.offsets[4], 0)] + [(0, 0, 0)] * 7 + [(2, 13, 0), (1, pdf.offsets[13], 0), (1, at, 0)]
    pdf.xref_stream(14, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 15 /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %(length)s >>")
    return pdf.end(at)


def free_row_where_info_was():
    """/Info 1 first in the file; an update marks it free."""
    pdf = Pdf()
    pdf.obj(1, b"<< /Title (Deleted title) /Author (Deleted author) >>")
    pdf.obj(2, CATALOG % 3)
    pdf.obj(3, PAGES % (b"4 0 R", 1))
    pdf.obj(4, PAGE % 3)
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 5)})
    first = pdf.table(rows, b"<< /Size 5 /Root 2 0 R /Info 1 0 R >>")
    pdf.data += b"startxref\n%d\n%%%%EOF\n" % first
    update = pdf.table({0: (1, 65535, b"f"), 1: (0, 1, b"f")}, b"<< /Size 5 /Root 2 0 R /Prev %d >>" % first)
    return pdf.end(update)


def without_type_field():
    """/W [0 4 1], /Index [1 5]: rows of offset and generation only."""
    pdf = Pdf()
    one_page(pdf, b"<< /Title (No type field) /Producer (Byte by byte) >>")
    at = len(pdf.data)
    rows = [(1, pdf.offsets[n], 0) for n in range(1, 5)] + [(1, at, 0)]
    pdf.xref_stream(5, rows, (0, 4, 1),
                    b"<< /Type /XRef /Size 6 /Index [1 5] /Root 1 0 R /Info 2 0 R /W [0 4 1] /Filter /FlateDecode"
                    b" /Length %(length)s >>")
    return pdf.end(at)


def main():
    os.makedirs(HERE, exist_ok=True)
    shapes = [("trailer-keys-over-lines.pdf", keys_over_lines(), 2),
              ("xref-stream-keys-over-lines.pdf", xref_stream_keys_over_lines(), 5),
              ("xref-stream-index-over-lines.pdf", index_over_lines(), 10),
              ("xref-stream-length-past-its-data.pdf", length_past_its_data(), 2),
              ("reference-generation-differs.pdf", generation_differs(), 2),
              ("object-stream-names-another.pdf", object_stream_names_another(), 2),
              ("free-row-where-info-was.pdf", free_row_where_info_was(), 1),
              ("xref-stream-without-type-field.pdf", without_type_field(), 2)]
    for name, data, info in shapes:
        write(name, data)
        write_answers(HERE, name, info)


main()
