#!/usr/bin/python3
"""Writes the PDFs of pdf-lengths/ byte by byte and what pdfinfo and qpdf
read from them.

Run by hand (needs qpdf and poppler-utils); the outputs are committed.
Every file is a PDF 1.7 of one page whose catalog (1), page tree (2), page (3)
and /Info (4) lie in the deflated object stream 11, found through the
deflated cross-reference stream 13. /Info holds a title of UTF-8 bytes
without a mark in a literal string, an author, a producer and both dates.
  objstm-length-by-reference.pdf  the object stream's /Length is 12 0 R,
      object 12 holds the number
  xref-stream-length-by-reference.pdf  the same, and the cross-reference
      stream's own /Length is 14 0 R, object 14 after it holding the number;
      an incremental update's cross-reference stream lists object 14 again,
      so that a reader of the newest section first knows where it is (with
      no such section qpdf --check warns and reads up to endstream)
  unreadable-length-reference.pdf  the object stream's /Length is 12 0 R and
      the file holds no object 12 (its row is free): the stream ends at its
      endstream keyword
  <name>.pdfinfo     pdfinfo -enc UTF-8 (run in UTC)
  <name>.qpdf        qpdf --check, --show-npages and --show-object=4 (/Info);
      the first two files pass --check, the third with qpdf's warnings
"""
import os
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import write_answers  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-lengths")

OBJECTS = {
    1: b"<< /Type /Catalog /Pages 2 0 R >>",
    2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
    4: b"<< /Title (Caf\xc3\xa9 menu) /Author (Ada Lovelace) /Producer (Streaming writer 2.1)"
       b" /CreationDate (D:20240315103000Z) /ModDate (D:20240316114500Z) >>",
}


def object_stream():
    """The objects 1 to 4 as an object stream: its header, /First and data."""
    header = b""
    body = b""
    for number, text in OBJECTS.items():
        header += b"%d %d " % (number, len(body))
        body += text + b"\n"
    return len(header), zlib.compress(header + body)


def xref_stream(number, offsets, numbers, size, keys, length_object=None):
    """Cross-reference stream ANumber over the objects ANumbers (those of
    OBJECTS in object stream 11, those of AOffsets at their offsets, the
    others free), with its /Length in place or in ALengthObject."""
    rows = b""
    for n in numbers:
        if n in OBJECTS:
            rows += bytes([2, 0, 11, 0, n - 1])
        elif n in offsets:
            rows += bytes([1]) + offsets[n].to_bytes(2, "big") + bytes([0, 0])
        else:
            rows += bytes([0, 0, 0, 0xFF, 0xFF] if n == 0 else [0, 0, 0, 0, 0])
    packed = zlib.compress(rows)
    length = b"%d 0 R" % length_object if length_object else b"%d" % len(packed)
    return (b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 2 2] %s /Length " % (number, size, keys) + length
            + b" /Filter /FlateDecode >>\nstream\n" + packed + b"\nendstream\nendobj\n"), len(packed)


def write(name, objstm_length_object, xref_length_object):
    """AObjstmLengthObject: object 12 holds the object stream's length, else
    the file lacks it. AXRefLengthObject: the cross-reference stream's
    /Length is 14 0 R, object 14 following it, and an incremental update's
    cross-reference stream 15 lists object 14 again with its /Prev pointing
    at stream 13: a reader that reads the newest section first knows where
    object 14 is when it reads stream 13."""
    data = b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"
    offsets = {}
    first, packed = object_stream()
    offsets[11] = len(data)
    data += (b"11 0 obj\n<< /Type /ObjStm /N 4 /First %d /Length 12 0 R /Filter /FlateDecode >>\nstream\n"
             % first + packed + b"\nendstream\nendobj\n")
    if objstm_length_object:
        offsets[12] = len(data)
        data += b"12 0 obj\n%d\nendobj\n" % len(packed)
    offsets[13] = len(data)
    keys = b"/Root 1 0 R /Info 4 0 R"
    if not xref_length_object:
        data += xref_stream(13, offsets, range(14), 14, keys)[0]
        data += b"startxref\n%d\n%%%%EOF\n" % offsets[13]
    else:
        # Object 14's offset depends on the deflated rows that list it:
        # repeated until it stays the same.
        offsets[14] = 0
        while True:
            text, length = xref_stream(13, offsets, range(15), 15, keys, 14)
            if offsets[14] == offsets[13] + len(text):
                break
            offsets[14] = offsets[13] + len(text)
        data += text + b"14 0 obj\n%d\nendobj\n" % length
        data += b"startxref\n%d\n%%%%EOF\n" % offsets[13]
        offsets[15] = len(data)
        update = {n: offsets[n] for n in (14, 15)}
        data += xref_stream(15, update, (14, 15), 16, keys + b" /Index [14 2] /Prev %d" % offsets[13])[0]
        data += b"startxref\n%d\n%%%%EOF\n" % offsets[15]
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    write("objstm-length-by-reference.pdf", True, False)
    write("xref-stream-length-by-reference.pdf", True, True)
    write("unreadable-length-reference.pdf", False, False)
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".pdf"):
            write_answers(HERE, name, 4)
    for name in ("objstm-length-by-reference.pdf", "xref-stream-length-by-reference.pdf"):
        subprocess.run(["qpdf", "--check", os.path.join(HERE, name)], check=True, capture_output=True)


main()
