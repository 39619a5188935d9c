#!/usr/bin/python3
"""Writes the PDFs of pdf-values/ byte by byte and what pdfinfo and qpdf read
from them.

Run by hand (needs qpdf and poppler-utils); the outputs are committed.
  info-values-as-objects.pdf  as the PDF library of macOS writes /Info: every
      value an object of its own (classic table). Title and Producer are
      literal strings (escapes in the producer), Creator a hexadecimal
      UTF-16BE string, both dates one shared object; Keywords names a number,
      Author a dictionary, Subject an object the file does not hold
  info-values-not-strings.pdf  the values name what gives no text: Title a
      reference to the title string's reference, Author a free row, Subject
      an array, Keywords a name; Creator a string after a comment
  info-values-in-object-stream.pdf  /Info and its values inside a deflated
      object stream (found through a cross-reference stream), but Producer,
      an object of its own
  xref-wide-fields-1-4-6.pdf  a cross-reference stream /W [1 4 6], as an
      HTML-to-PDF converter writes it: /Info is the second object of the
      object stream, whose first object, an outline item, holds a /Title
  xref-wide-fields-1-8-8.pdf  the same with /W [1 8 8]
  <name>.pdfinfo     pdfinfo -enc UTF-8 (run in UTC)
  <name>.qpdf        qpdf --check, --show-npages and --show-object of /Info
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import CATALOG, HEAD, PAGE, write_answers  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-values")

PAGES = b"<< /Type /Pages /Kids [%d 0 R] /Count 1 >>"


def classic(objects, trailer):
    """Objects {number: body} in that order with a classic table of one
    subsection per run of numbers; numbers the table does not list are free
    rows when they lie below the highest."""
    data = HEAD
    offsets = {}
    for number, body in objects.items():
        offsets[number] = len(data)
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(data)
    size = max(offsets) + 1
    data += b"xref\n0 %d\n" % size
    for n in range(size):
        data += b"%010d 00000 n \n" % offsets[n] if n in offsets else b"0000000000 65535 f \n"
    data += b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer, xref)
    return data


def object_stream(objects):
    """The objects {number: body} as an object stream's /First and data."""
    header = b""
    body = b""
    for number, text in objects.items():
        header += b"%d %d " % (number, len(body))
        body += text + b"\n"
    return len(header), header + body


def compressed(plain, packed, stream_number, widths, trailer):
    """Objects of their own (APlain) and objects in object stream
    AStreamNumber (APacked), found through a deflated cross-reference stream
    whose fields are AWidths bytes wide; it lists every number below its own
    (free rows for those it does not hold) and itself."""
    data = HEAD
    offsets = {}
    for number, body in plain.items():
        offsets[number] = len(data)
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    first, stored = object_stream(packed)
    packed_stream = zlib.compress(stored)
    offsets[stream_number] = len(data)
    data += (b"%d 0 obj\n<< /Type /ObjStm /N %d /First %d /Length %d /Filter /FlateDecode >>\nstream\n"
             % (stream_number, len(packed), first, len(packed_stream)) + packed_stream + b"\nendstream\nendobj\n")
    xref_number = max(list(offsets) + list(packed)) + 1
    offsets[xref_number] = len(data)
    index = {number: k for k, number in enumerate(packed)}
    rows = b""
    for n in range(xref_number + 1):
        if n in index:
            fields = (2, stream_number, index[n])
        elif n in offsets:
            fields = (1, offsets[n], 0)
        else:
            fields = (0, 0, 65535 if n == 0 else 0)
        rows += b"".join(value.to_bytes(width, "big") for value, width in zip(fields, widths))
    deflated = zlib.compress(rows)
    data += (b"%d 0 obj\n<< /Type /XRef /Index [0 %d] /W [%s] /Size %d %s /Length %d /Filter /FlateDecode >>\n"
             b"stream\n" % (xref_number, xref_number + 1, b" ".join(b"%d" % w for w in widths), xref_number + 1,
                            trailer, len(deflated)) + deflated + b"\nendstream\nendobj\n")
    data += b"startxref\n%d\n%%%%EOF\n" % offsets[xref_number]
    return data


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    pages = {2: CATALOG % 3, 3: PAGES % 4, 4: PAGE % 3}

    write("info-values-as-objects.pdf", classic({
        1: b"<< /Title 76 0 R /Producer 77 0 R /Creator 78 0 R /CreationDate 79 0 R /ModDate 79 0 R"
           b" /Keywords 80 0 R /Author 81 0 R /Subject 90 0 R >>",
        **pages,
        76: b"(Microsoft Word - font-size-test.docx)",
        77: b"(macOS Versie 10.14.6 \\(build 18G2022\\) Quartz PDFContext)",
        78: b"<" + "\ufeffWord 2019 \u2013 Pages".encode("utf-16-be").hex().upper().encode() + b">",
        79: b"(D:20200527095331Z00'00')",
        80: b"42",
        81: b"<< /Name (Not the author) >>",
    }, b"/Root 2 0 R /Info 1 0 R"))

    write("info-values-not-strings.pdf", classic({
        1: b"<< /Title 5 0 R /Author 7 0 R /Subject 8 0 R /Keywords 9 0 R /Creator 10 0 R >>",
        **pages,
        5: b"6 0 R",
        6: b"(Title behind two references)",
        8: b"[(Not) (the subject)]",
        9: b"/NotTheKeywords",
        10: b"% the writer's name\n(Writer)",
    }, b"/Root 2 0 R /Info 1 0 R"))

    write("info-values-in-object-stream.pdf", compressed(
        {12: b"(Producer of its own)"},
        {2: CATALOG % 3, 3: PAGES % 4, 4: PAGE % 3,
         1: b"<< /Title 5 0 R /Author 6 0 R /Producer 12 0 R /CreationDate 7 0 R >>",
         5: b"(Title in the object stream)", 6: b"<FEFF0041006E006E00E9>", 7: b"(D:20240315103000Z)"},
        11, (1, 2, 2), b"/Root 2 0 R /Info 1 0 R"))

    for widths in ((1, 4, 6), (1, 8, 8)):
        write("xref-wide-fields-%d-%d-%d.pdf" % widths, compressed(
            {},
            {5: b"<< /Title (Outline item, not the document) /Parent 6 0 R >>",
             1: b"<< /Title (Wide fields) /Producer (WeasyPrint 59.0) >>",
             2: CATALOG % 3, 3: PAGES % 4, 4: PAGE % 3, 6: b"<< /Type /Outlines /First 5 0 R /Count 1 >>"},
            11, widths, b"/Root 2 0 R /Info 1 0 R"))

    for name in sorted(os.listdir(HERE)):
        if name.endswith(".pdf"):
            write_answers(HERE, name, 1)


main()
