#!/usr/bin/python3
"""Writes the small PDFs of line-ends/ and the tools' answers for them.

Run by hand (needs poppler-utils, exiftool and qpdf); the outputs are committed.
  xref-<entries>-<headers>.pdf  a classic table whose 20-byte entries end in
      <entries> and whose other lines (headers, objects, trailer) end in
      <headers>; title, author and the other strings in /Info only
  xmp-only-crlf-lf.pdf          no /Info: title and author only in an
      uncompressed XMP packet; entries CR LF, headers LF
  encrypted-aes.pdf, encrypted-rc4.pdf
      qpdf --encrypt with an empty user password of xref-crlf-lf.pdf
  *.pdfinfo  pdfinfo;  *.exiftool.json  exiftool -j
"""
import os
import subprocess

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "line-ends")
ENTRY_ENDS = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r", "splf": b" \n", "spcr": b" \r"}
HEADER_ENDS = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r"}

XMP = (b'<?xpacket begin="\xef\xbb\xbf" id="W5M0MpCehiHzreSzNTczkc9d"?>'
       b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
       b'<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">'
       b'<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Packet title</rdf:li></rdf:Alt></dc:title>'
       b'<dc:creator><rdf:Seq><rdf:li>Pat Packet</rdf:li></rdf:Seq></dc:creator>'
       b'</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>')


def pdf(entry_end, eol, title, with_xmp=False):
    data = b"%PDF-1.4" + eol + b"%\xe2\xe3\xcf\xd3" + eol
    offsets = {}
    catalog = b"<< /Type /Catalog /Pages 3 0 R" + (b" /Metadata 5 0 R" if with_xmp else b"") + b" >>"
    info = (b"<< /Title (" + title + b") /Author (Ada Example) /Subject (Line ends) /Keywords (xref, eol)"
            b" /Creator (make_line_end_fixtures) /Producer (hand-written) /CreationDate (D:20261214120000Z) >>")
    objects = [(1, catalog), (2, info), (3, b"<< /Type /Pages /Kids [4 0 R] /Count 1 >>"),
               (4, b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>")]
    if with_xmp:
        objects[1] = (2, b"<< /Trapped /False >>")
        objects.append((5, b"<< /Type /Metadata /Subtype /XML /Length %d >>" % len(XMP) + eol +
                        b"stream" + eol + XMP + eol + b"endstream"))
    for number, body in objects:
        offsets[number] = len(data)
        data += b"%d 0 obj" % number + eol + body + eol + b"endobj" + eol
    xref = len(data)
    last = max(offsets)
    # Two subsections, so that a header also follows an entry.
    data += b"xref" + eol + b"0 1" + eol + b"0000000000 65535 f" + entry_end
    data += b"1 %d" % last + eol
    for number in range(1, last + 1):
        data += b"%010d 00000 n" % offsets[number] + entry_end
    trailer = b"<< /Size %d /Root 1 0 R" % (last + 1) + (b"" if with_xmp else b" /Info 2 0 R") + b" >>"
    data += b"trailer" + eol + trailer + eol + b"startxref" + eol + b"%d" % xref + eol + b"%%EOF" + eol
    return data


def answers(name):
    path = os.path.join(HERE, name)
    with open(path + ".pdfinfo", "wb") as out:
        out.write(subprocess.run(["pdfinfo", path], capture_output=True, check=True).stdout)
    with open(path + ".exiftool.json", "wb") as out:
        out.write(subprocess.run(["exiftool", "-j", "-Title", "-Author", "-Creator", "-Producer", "-PageCount",
                                  "-PDFVersion", "-Encryption", "-XMP-dc:all", name], cwd=HERE,
                                 capture_output=True, check=True).stdout)


def main():
    os.makedirs(HERE, exist_ok=True)
    for entry_name, entry_end in ENTRY_ENDS.items():
        for header_name, eol in HEADER_ENDS.items():
            name = "xref-%s-%s.pdf" % (entry_name, header_name)
            title = b"Entries %s, headers %s" % (entry_name.upper().encode(), header_name.upper().encode())
            with open(os.path.join(HERE, name), "wb") as out:
                out.write(pdf(entry_end, eol, title))
            answers(name)
    with open(os.path.join(HERE, "xmp-only-crlf-lf.pdf"), "wb") as out:
        out.write(pdf(b"\r\n", b"\n", b"", with_xmp=True))
    answers("xmp-only-crlf-lf.pdf")
    source = os.path.join(HERE, "xref-crlf-lf.pdf")
    for name, bits in (("encrypted-aes.pdf", "128"), ("encrypted-rc4.pdf", "40")):
        extra = ["--use-aes=y"] if bits == "128" else []
        subprocess.run(["qpdf", "--allow-weak-crypto", "--object-streams=disable", "--encrypt", "", "owner", bits,
                        *extra, "--", source, os.path.join(HERE, name)], check=True)
        answers(name)


main()
