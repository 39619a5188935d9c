#!/usr/bin/python3
"""Writes the PDFs of pdf-xref/ byte by byte and what pdfinfo and qpdf read
from them: cross-reference sections written or damaged in ways viewers
still read, and files with bytes after their last %%EOF.

Run by hand (needs qpdf and poppler-utils); the outputs are committed.
  xref-keyword-joined-to-subsection.pdf  a three-page document whose table
      begins "xref0 10" (the keyword run together with the first
      subsection's number); the file also holds three page objects no
      page tree names, as a writer that rewrote its pages left them
  linearized-noise-after-subsection-header.pdf  a linearized three-page
      file whose first-page table lists "7 6" and then holds 120 bytes of
      noise where its six rows belong; its trailer names /Info (in the main
      table, read through /Prev) and the catalog (in the first-page table)
  xref-stream-index-lists-fewer-rows.pdf  an update, as pdfcpu v0.3.6
      wrote one, whose cross-reference stream (object 6) says /Index [4 1]
      but holds two rows, the second its own; /Info is object 5, listed by
      the classic table before it
  eof-then-40-line-feeds.pdf  a one-page document with 40 line feeds after
      its %%EOF
  eof-then-900-nul-bytes.pdf  a one-page document whose cross-reference
      stream lists catalog, /Info, page tree and page, with 900 NUL bytes
      after its %%EOF
  <name>.pdfinfo     pdfinfo -enc UTF-8 (run in UTC)
  <name>.qpdf        qpdf --check, --show-npages and --show-object of /Info
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import CATALOG, PAGE, PAGES, Pdf, one_page, write_answers  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-xref")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def keyword_joined_to_subsection():
    """Catalog 1, /Info 2, page tree 3 with pages 4 to 6, and pages 7 to 9
    that no tree names; the table's keyword and "0 10" share a line."""
    pdf = Pdf()
    pdf.obj(1, CATALOG % 3)
    pdf.obj(2, b"<< /Title (Joined keyword) /Author (Table writer) /Producer (make_pdf_xref_fixtures.py) >>")
    pdf.obj(3, PAGES % (b"4 0 R 5 0 R 6 0 R", 3))
    for n in range(4, 10):
        pdf.obj(n, PAGE % 3)
    table = pdf.table({n: (pdf.offsets[n], 0, b"n") if n else (0, 65535, b"f") for n in range(10)},
                      b"<< /Size 10 /Root 1 0 R /Info 2 0 R >>")
    assert pdf.data[table:table + 5] == b"xref\n"
    pdf.data = pdf.data[:table + 4] + pdf.data[table + 5:]
    return pdf.end(table)


def linearized_noise():
    """First-page section: linearization dictionary 7, its table of 7 to 12
    (noise where the rows belong) and trailer, catalog 8, first page 9
    with its contents 10, hint stream 11, the first page's font 12. Main
    section: /Info 1, page tree 2, pages 3 and 4, their contents 5 and 6,
    its table of 0 to 6 and a trailer of /Size alone."""
    noise = bytearray(random.Random(97).randbytes(120))
    # Damage as a file holds it: bytes of any kind, among them an opening
    # parenthesis that no closing one follows, and no line end.
    for k, byte in enumerate(noise):
        if byte in b")\r\n":
            noise[k] = 0x8f
    noise[5] = ord("(")

    def content(text):
        return b"BT /F1 12 Tf 20 100 Td (%s) Tj ET" % text

    def build(length, main_at, end_first, hint_at, hint_length, main_first_entry):
        pdf = Pdf()
        pdf.obj(7, b"<< /Linearized 1 /L %010d /H [ %010d %010d ] /O 9 /E %010d /N 3 /T %010d >>"
                % (length, hint_at, hint_length, end_first, main_first_entry))
        first_table = len(pdf.data)
        pdf.data += b"xref\n7 6\n" + bytes(noise) + b"\n"
        pdf.data += (b"trailer\n<< /Size 13 /Info 1 0 R /Root 8 0 R /Prev %010d /ID [<5A3F><5A3F>] >>\n"
                     b"startxref\n0\n%%%%EOF\n" % main_at)
        pdf.obj(8, b"<< /Type /Catalog /Pages 2 0 R >>")
        pdf.obj(9, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 10 0 R"
                   b" /Resources << /Font << /F1 12 0 R >> >> >>")
        pdf.stream(10, b"", content(b"Page one"))
        hint = b"\x00" * 16
        hint_offset = len(pdf.data)
        pdf.stream(11, b"/S 0", hint)
        pdf.obj(12, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        end = len(pdf.data)
        pdf.obj(1, b"<< /Title (Linearized with noise) /Author (First-page writer)"
                   b" /Producer (make_pdf_xref_fixtures.py) >>")
        pdf.obj(2, b"<< /Type /Pages /Kids [9 0 R 3 0 R 4 0 R] /Count 3 >>")
        for n, contents in ((3, 5), (4, 6)):
            pdf.obj(n, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents %d 0 R"
                       b" /Resources << /Font << /F1 12 0 R >> >> >>" % contents)
        pdf.stream(5, b"", content(b"Page two"))
        pdf.stream(6, b"", content(b"Page three"))
        main = len(pdf.data)
        rows = {0: (0, 65535, b"f")}
        rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 7)})
        pdf.table(rows, b"<< /Size 7 >>")
        data = pdf.end(first_table)
        return data, main, end, hint_offset, pdf.offsets[12] - hint_offset, main + len(b"xref\n0 7\n")

    # The dictionary's numbers have a fixed width: build, then build again
    # with the offsets the first build found.
    data, main, end, hint_at, hint_length, entry = build(0, 0, 0, 0, 0, 0)
    data2 = build(len(data), main, end, hint_at, hint_length, entry)[0]
    assert len(data2) == len(data)
    return data2


def index_lists_fewer_rows():
    """Catalog 1, page tree 2, contents 3, page 4 and /Info 5 in a classic
    table; the update rewrites page 4 (rotated) and lists it under /Index
    [4 1], yet its stream holds a second row: its own object, 6."""
    pdf = Pdf()
    pdf.obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.obj(2, PAGES % (b"4 0 R", 1))
    pdf.stream(3, b"", b"BT /F1 12 Tf 20 100 Td (Rotated) Tj ET")
    pdf.obj(4, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R >>")
    pdf.obj(5, b"<< /Creator (pdfcpu v0.3.6 dev) /Producer (pdfcpu v0.3.6 dev)"
               b" /CreationDate (D:20200812093000Z) /ModDate (D:20200812093000Z) >>")
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 6)})
    base = pdf.table(rows, b"<< /Size 6 /Root 1 0 R /Info 5 0 R >>")
    pdf.data += b"startxref\n%d\n%%%%EOF\n" % base
    pdf.obj(4, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 3 0 R /Rotate 90 >>")
    at = len(pdf.data)
    pdf.xref_stream(6, [(1, pdf.offsets[4], 0), (1, at, 0)], (1, 4, 2),
                    b"<< /Type /XRef /Size 7 /Index [4 1] /Root 1 0 R /Info 5 0 R /Prev %d /W [1 4 2]"
                    b" /Filter /FlateDecode /Length %%(length)s >>" % base)
    return pdf.end(at)


def eof_then_line_feeds():
    pdf = Pdf()
    one_page(pdf, b"<< /Title (Forty line feeds) /Author (Saved with blank lines)"
                  b" /Producer (make_pdf_xref_fixtures.py) >>")
    rows = {0: (0, 65535, b"f")}
    rows.update({n: (pdf.offsets[n], 0, b"n") for n in range(1, 5)})
    return pdf.end(pdf.table(rows, b"<< /Size 5 /Root 1 0 R /Info 2 0 R >>")) + b"\n" * 40


def eof_then_nul_bytes():
    pdf = Pdf()
    one_page(pdf, b"<< /Title (Nine hundred NUL bytes) /Author (Padded for transfer)"
                  b" /Producer (make_pdf_xref_fixtures.py) >>")
    at = len(pdf.data)
    rows = [(0, 0, 65535)] + [(1, pdf.offsets[n], 0) for n in range(1, 5)] + [(1, at, 0)]
    pdf.xref_stream(5, rows, (1, 4, 2),
                    b"<< /Type /XRef /Size 6 /Root 1 0 R /Info 2 0 R /W [1 4 2] /Filter /FlateDecode"
                    b" /Length %(length)s >>")
    return pdf.end(at) + b"\x00" * 900


def main():
    os.makedirs(HERE, exist_ok=True)
    shapes = [("xref-keyword-joined-to-subsection.pdf", keyword_joined_to_subsection(), 2),
              ("linearized-noise-after-subsection-header.pdf", linearized_noise(), 1),
              ("xref-stream-index-lists-fewer-rows.pdf", index_lists_fewer_rows(), 5),
              ("eof-then-40-line-feeds.pdf", eof_then_line_feeds(), 2),
              ("eof-then-900-nul-bytes.pdf", eof_then_nul_bytes(), 2)]
    for name, data, info in shapes:
        write(name, data)
        write_answers(HERE, name, info)


main()
