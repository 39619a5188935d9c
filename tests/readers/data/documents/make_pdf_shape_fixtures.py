#!/usr/bin/python3
"""Writes the PDFs of pdf-shapes/ and what pdfinfo reads from them.

Run by hand (needs python3-pikepdf, python3-fitz, qpdf and poppler-utils);
the outputs are committed.
  balanced-parentheses.pdf  /Info literal strings holding unescaped balanced
      parentheses: pikepdf's QDF file, the strings written in by hand, the
      offsets mended by qpdf's fix-qdf
  hex-with-blanks.pdf       /Info hexadecimal strings with blanks, tabs and
      line breaks between the digits, made the same way
  rotated-page-*.pdf        two pages (pikepdf; classic table, qpdf
      --linearize, qpdf --object-streams=generate), then an incremental update
      by MuPDF (PyMuPDF saveIncr) that rewrites page 2 with /Rotate 90
  retitled-plain-xref-stream.pdf  object streams (qpdf) without /Info, then
      two incremental updates by MuPDF, the first setting a draft title, the
      second the final one: MuPDF writes its cross-reference streams without
      /Filter and without a predictor
  stored-object-streams.pdf  qpdf --object-streams=generate
      --compress-streams=n --stream-data=uncompress: object and
      cross-reference streams without /Filter
  <name>.pdfinfo            pdfinfo's answer (UTF-8)
Every file passes qpdf --check.
"""
import os
import subprocess
import tempfile

import fitz
import pikepdf

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf-shapes")


def base(path, pages, title, mode):
    pdf = pikepdf.new()
    for _ in range(pages):
        pdf.add_blank_page(page_size=(200, 200))
    if title:
        pdf.docinfo["/Title"] = title
    pdf.save(path, qdf=mode == "qdf", static_id=True,
             object_stream_mode=pikepdf.ObjectStreamMode.generate if mode == "objstm"
             else pikepdf.ObjectStreamMode.disable)


def edited_info(name, entries):
    """A one-page QDF file whose /Info gets AEntries written in as they are."""
    with tempfile.TemporaryDirectory() as work:
        qdf = os.path.join(work, "base.pdf")
        base(qdf, 1, "Placeholder", "qdf")
        with open(qdf, "rb") as f:
            data = f.read()
        data = data.replace(b"  /Title (Placeholder)\n", entries)
        edited = os.path.join(work, "edited.pdf")
        with open(edited, "wb") as f:
            f.write(data)
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(subprocess.run(["fix-qdf", edited], check=True, capture_output=True).stdout)


def updated(name, layout, title, changes):
    """Two pages in ALayout, then one incremental update by MuPDF for each change."""
    path = os.path.join(HERE, name)
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "plain.pdf")
        base(plain, 2, title, "objstm" if layout == "objstm" else "plain")
        if layout == "linear":
            subprocess.run(["qpdf", "--linearize", "--static-id", plain, path], check=True)
        else:
            os.replace(plain, path)
    for change in changes:
        doc = fitz.open(path)
        change(doc)
        doc.saveIncr()
        doc.close()


def rotate_second_page(doc):
    doc[1].set_rotation(90)


def titled(title):
    return lambda doc: doc.set_metadata({"title": title, "author": "Update Author"})


def main():
    os.makedirs(HERE, exist_ok=True)
    edited_info("balanced-parentheses.pdf",
                b"  /Title (Report (draft) v2)\n  /Author (Team (QA))\n"
                b"  /Subject (Nested ((deep)) and \\) escaped)\n  /Keywords (last)\n")
    edited_info("hex-with-blanks.pdf",
                b"  /Title <FEFF 0041 006E\n006E 0061>\n  /Author <FEFF\t041D 043E\r\n0432 043E 0441 0442 0438>\n"
                b"  /Subject < 48 65 6C 6C 6F >\n  /Keywords (last)\n")
    for layout in ("classic", "linear", "objstm"):
        updated("rotated-page-%s.pdf" % layout, layout, "Draft title", [rotate_second_page])
    updated("retitled-plain-xref-stream.pdf", "objstm", None, [titled("Draft title"), titled("Final title")])
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "plain.pdf")
        base(plain, 2, "Stored streams", "plain")
        subprocess.run(["qpdf", "--object-streams=generate", "--compress-streams=n", "--stream-data=uncompress",
                        "--static-id", plain,
                        os.path.join(HERE, "stored-object-streams.pdf")], check=True)
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".pdf"):
            continue
        path = os.path.join(HERE, name)
        subprocess.run(["qpdf", "--check", path], check=True, capture_output=True)
        with open(path + ".pdfinfo", "wb") as out:
            out.write(subprocess.run(["pdfinfo", "-enc", "UTF-8", path], check=True, capture_output=True).stdout)


main()
