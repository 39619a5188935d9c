#!/usr/bin/python3
"""Writes the PDFs of pdf-bounds/ byte by byte and what pdfinfo and qpdf read
from them: numbers at the ends of their range, files that make a reader
inflate or look up the same thing again and again, and objects whose ends
only the format's tokens tell.

Run by hand (needs qpdf and poppler-utils); the outputs are committed.
  index-far-below-zero.pdf  five objects (catalog 1, /Info 2, page tree 3,
      page 4, the cross-reference stream 5) whose cross-reference stream
      says /Index [-9223372036854775807 6]
  index-at-the-top-of-64-bits.pdf  the same rows under /Index
      [9223372036854775807 1 0 5]: the first row numbered 2^63 - 1, the
      other five 0 to 4, so each object's row names the object before it
  five-object-streams-of-zeros.pdf  catalog, page tree, page and /Info as
      objects of their own; /Info's eight values each an object in one of
      five deflated object streams (10 to 14), each stream its objects
      followed by 31 MiB of zeros. In the order the values are read (Title,
      Author, Subject, Keywords, Creator, Producer, CreationDate, ModDate)
      they lie in streams 10, 11, 12, 13, 14, 10, 11, 12: a cache of the
      four streams used last has always just dropped the one the next value
      needs
  length-lookup-that-fails.pdf  the newest section, a classic table, lists
      object 9 in 4,096 one-row subsections, every row past the file's end,
      and names by /Prev the newest of 40 cross-reference streams chained by
      /Prev, each with /Length 9 0 R (so its data ends at its endstream);
      the oldest lists catalog 1, /Info 2, page tree 3 and page 4
  trailer-string-holds-brackets.pdf  a classic trailer with /Foo (a>>b)
      before /Root and /Info
  trailer-comment-holds-brackets.pdf  a classic trailer with the comment
      "% >> here" before /Root and /Info
  title-holds-endobj.pdf  /Info << /Title (Minutes endobj draft) /Author
      (Clerk) /Producer (Byte by byte) >>
  obj-without-blank.pdf  /Info is object 5, its header written "5 0obj"
  filter-name-escaped.pdf  the cross-reference stream and the object stream
      (catalog, /Info, page tree, page) both say /Filter /FlateD#65code
  key-name-escaped.pdf  /Info << /T#69tle (Title by escaped key) /Author
      (Plain key) >>
  title-raw-line-ends.pdf  a literal /Title holding a raw CR, LF and CR LF
      (one, two, three and four on lines of their own)
  xref-stream-filter-null.pdf  a cross-reference stream stored as it is,
      with /Filter null; catalog, page tree and page in a deflated object
      stream, /Info an object of its own
  <name>.pdfinfo     pdfinfo -enc UTF-8 (run in UTC); for the two /Index
                     files, which pdfinfo refuses, its errors and exit status
  <name>.qpdf        qpdf --check, --show-npages and --show-object of /Info
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import CATALOG, PAGE, PAGES, Pdf, one_page, write_answers  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-bounds")

INFO = b"<< /Title (%s) /Author (Byte by byte) /Producer (make_pdf_bounds_fixtures.py) >>"


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def classic(info, trailer=b"<< /Size 5 /Root 1 0 R /Info 2 0 R >>"):
    pdf = Pdf()
    one_page(pdf, info)
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 5)})
    return pdf.end(pdf.table(rows, trailer))


def indexed(index):
    """Rows for objects 0 to 5 in order, numbered as /Index says."""
    pdf = Pdf()
    one_page(pdf, INFO % b"Index at the edge")
    at = len(pdf.data)
    rows = [(0, 0, 65535)] + [(1, pdf.offsets[n], 0) for n in range(1, 5)] + [(1, at, 0)]
    pdf.xref_stream(5, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 6 /Index %s /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %%(length)s >>" % index)
    return pdf.end(at)


def five_object_streams():
    keys = [b"Title", b"Author", b"Subject", b"Keywords", b"Creator", b"Producer", b"CreationDate", b"ModDate"]
    values = [b"(Five streams)", b"(Ann)", b"(Zeros)", b"(cache, order)", b"(Writer)", b"(Byte by byte)",
              b"(D:20240102030405Z)", b"(D:20240203040506Z)"]
    streams = [10, 11, 12, 13, 14, 10, 11, 12]
    pdf = Pdf()
    pdf.obj(1, CATALOG % 2)
    pdf.obj(2, PAGES % (b"3 0 R", 1))
    pdf.obj(3, PAGE % 2)
    pdf.obj(4, b"<< " + b" ".join(b"/%s %d 0 R" % (key, 20 + k) for k, key in enumerate(keys)) + b" >>")
    packed = {}
    for k, stream in enumerate(streams):
        packed.setdefault(stream, {})[20 + k] = values[k]
    rows = {}
    for stream in sorted(packed):
        pdf.object_stream(stream, packed[stream], after=bytes(31 << 20))
        for index, number in enumerate(packed[stream]):
            rows[number] = (2, stream, index)
    at = len(pdf.data)
    table = []
    for n in range(29):
        if n in rows:
            table.append(rows[n])
        elif n in pdf.offsets:
            table.append((1, pdf.offsets[n], 0))
        else:
            table.append((0, 0, 65535 if n == 0 else 0))
    table.append((1, at, 0))
    pdf.xref_stream(29, table, (1, 4, 2),
                    b"<< /Type /XRef /Size 30 /Root 1 0 R /Info 4 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %(length)s >>")
    return pdf.end(at)


def length_lookup_that_fails(subsections=4096, streams=40):
    pdf = Pdf()
    one_page(pdf, INFO % b"Length lookup that fails")
    previous = 0
    for s in range(streams):
        number = 10 + s
        at = len(pdf.data)
        rows = [(1, at, 0)]
        index = b"[%d 1]" % number
        if s == 0:
            rows = [(0, 0, 65535)] + [(1, pdf.offsets[n], 0) for n in range(1, 5)] + rows
            index = b"[0 5 %d 1]" % number
        prev = b" /Prev %d" % previous if previous else b""
        pdf.xref_stream(number, rows, (1, 4, 2),
                        b"<< /Type /XRef /Size %d /Index %s /Root 1 0 R /Info 2 0 R /W [1 4 2]%s"
                        b" /Filter /FlateDecode /Length 9 0 R >>" % (number + 1, index, prev))
        previous = at
    at = len(pdf.data)
    past = len(pdf.data) + 24 * subsections + 4096
    pdf.data += b"xref\n" + b"9 1\n%010d 00000 n \n" % past * subsections
    pdf.data += b"trailer\n<< /Size %d /Root 1 0 R /Info 2 0 R /Prev %d >>\n" % (10 + streams, previous)
    return pdf.end(at)


def obj_without_blank():
    pdf = Pdf()
    pdf.obj(1, CATALOG % 2)
    pdf.obj(2, PAGES % (b"3 0 R 4 0 R", 2))
    pdf.obj(3, PAGE % 2)
    pdf.obj(4, PAGE % 2)
    pdf.offsets[5] = len(pdf.data)
    pdf.data += b"5 0obj\n" + INFO % b"No blank before obj" + b"\nendobj\n"
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 6)})
    return pdf.end(pdf.table(rows, b"<< /Size 6 /Root 1 0 R /Info 5 0 R >>"))


def packed_document(filter_name, info, stored_rows=False):
    """Catalog 1, page tree 3 and page 4 in object stream 5 (/Info 2 in it
    too, unless it is an object of its own), cross-reference stream 6."""
    pdf = Pdf()
    objects = {1: CATALOG % 3, 3: PAGES % (b"4 0 R", 1), 4: PAGE % 3}
    if info is None:
        objects[2] = INFO % b"Escaped filter name"
    else:
        pdf.obj(2, info)
    pdf.object_stream(5, objects, filter_name=filter_name)
    at = len(pdf.data)
    rows = [(0, 0, 65535)]
    for n in range(1, 5):
        rows.append((2, 5, list(objects).index(n)) if n in objects else (1, pdf.offsets[n], 0))
    rows += [(1, pdf.offsets[5], 0), (1, at, 0)]
    pdf.xref_stream(6, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 7 /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter %s /Length %%(length)s >>"
                    % (b"null" if stored_rows else filter_name), stored=stored_rows)
    return pdf.end(at)


def main():
    os.makedirs(HERE, exist_ok=True)
    shapes = [
        ("index-far-below-zero.pdf", indexed(b"[-9223372036854775807 6]"), 2),
        ("index-at-the-top-of-64-bits.pdf", indexed(b"[9223372036854775807 1 0 5]"), 2),
        ("five-object-streams-of-zeros.pdf", five_object_streams(), 4),
        ("length-lookup-that-fails.pdf", length_lookup_that_fails(), 2),
        ("trailer-string-holds-brackets.pdf",
         classic(INFO % b"String with brackets", b"<< /Size 5 /Foo (a>>b) /Root 1 0 R /Info 2 0 R >>"), 2),
        ("trailer-comment-holds-brackets.pdf",
         classic(INFO % b"Comment with brackets", b"<< /Size 5 % >> here\n/Root 1 0 R /Info 2 0 R >>"), 2),
        ("title-holds-endobj.pdf", classic(b"<< /Title (Minutes endobj draft) /Author (Clerk)"
                                           b" /Producer (Byte by byte) >>"), 2),
        ("obj-without-blank.pdf", obj_without_blank(), 5),
        ("filter-name-escaped.pdf", packed_document(b"/FlateD#65code", None), 2),
        ("key-name-escaped.pdf", classic(b"<< /T#69tle (Title by escaped key) /Author (Plain key) >>"), 2),
        ("title-raw-line-ends.pdf", classic(b"<< /Title (one\rtwo\nthree\r\nfour) /Author (Raw line ends) >>"), 2),
        ("xref-stream-filter-null.pdf",
         packed_document(b"/FlateDecode", INFO % b"Cross-reference stream without a filter", True), 2),
    ]
    for name, data, info in shapes:
        write(name, data)
        write_answers(HERE, name, info, may_refuse=name.startswith("index-"))


main()
