#!/usr/bin/python3
"""Writes the PDFs of pdf-info/ and what pdfinfo and exiftool read from them.

Run by hand (needs ghostscript, poppler-utils and libimage-exiftool-perl);
the outputs are committed.
  ghostscript-pdfdoc-title.pdf  ps2pdf of a PostScript file whose pdfmark
      title holds an em dash, the fi ligature and a trademark sign as the
      single bytes 84, 93 and 92 (PDFDocEncoding, no byte-order mark)
  pdfdoc-every-byte.pdf   written here: a title holding "|XX=" and then the
      byte XX, for 18-1F and 7F-FF, every byte as an octal escape
  name-before-title.pdf   written here: /Trapped /False before /Title
  references-before-creator.pdf  written here: /Title and /Author as
      references to string objects, then /Creator as a plain string
  values-before-strings.pdf  written here: names, numbers, booleans, null,
      arrays, nested dictionaries (holding strings with brackets), hexadecimal
      strings and a comment between the string values
  <name>.pdfinfo         pdfinfo -enc UTF-8
  <name>.exiftool.json   exiftool -j -PDF:all
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from minimal_pdf import pdf  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-info")


def classic_pdf(info, extra=()):
    """A one-page PDF with a classic cross-reference table; object 2 is /Info,
    AExtra are the bodies of objects 5 on."""
    return pdf([b"<< /Type /Catalog /Pages 3 0 R >>", info, b"<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>"] + list(extra),
               trailer=b"/Root 1 0 R /Info 2 0 R")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        ps = os.path.join(work, "title.ps")
        with open(ps, "wb") as f:
            f.write(b"%!PS\n[ /Title (Ann\\351e \\204 \\223nal \\222) /DOCINFO pdfmark\nshowpage\n")
        subprocess.run(["ps2pdf", ps, os.path.join(HERE, "ghostscript-pdfdoc-title.pdf")], check=True)

    every = list(range(0x18, 0x20)) + list(range(0x7F, 0x100))
    title = b"".join(b"|%02X=\\%03o" % (b, b) for b in every)
    write("pdfdoc-every-byte.pdf", classic_pdf(b"<< /Title (" + title + b") >>"))

    write("name-before-title.pdf", classic_pdf(b"<< /Trapped /False /Title (Report) >>"))

    # Objects 5 and 6 hold the strings the references name.
    write("references-before-creator.pdf",
          classic_pdf(b"<< /Title 5 0 R /Author 6 0 R /Creator (Writer) >>", [b"(Referenced title)", b"(Ann)"]))

    write("values-before-strings.pdf", classic_pdf(
        b"<<\n/Trapped /False\n/Title (Report)\n/Rating 12 /Scale -3.5 /Flag true /Nothing null\n"
        b"/Author (Ann)\n"
        b"/List [(in list) <4142> [/Deep (x)] << /In (dict) >> 1 0 R]\n"
        b"/Subject <5375626A656374>\n"
        b"/Extra << /Inner << /Text (a >> b \\) c) /Hex <3E3E> >> /Numbers [1 2 (3])] >>\n"
        b"% a comment (with a bracket\n"
        b"/Keywords (alpha, beta)\n"
        b"/Marked true\n"
        b"/Creator (Writer)\n/Producer (Maker) >>"))

    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".pdf"):
            continue
        path = os.path.join(HERE, name)
        with open(path + ".pdfinfo", "wb") as out:
            out.write(subprocess.run(["pdfinfo", "-enc", "UTF-8", path], check=True, capture_output=True).stdout)
        with open(path + ".exiftool.json", "wb") as out:
            out.write(subprocess.run(["exiftool", "-j", "-PDF:all", path], cwd=HERE, check=True,
                                     capture_output=True).stdout.replace(path.encode(), name.encode()))


main()
