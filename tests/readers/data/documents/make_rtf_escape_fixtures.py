#!/usr/bin/python3
"""Writes the RTF files of rtf-escapes/ (information groups with \\'hh,
\\uN, \\ucN and escaped \\, { and } in several code pages) and of
rtf-groups/ (information groups laid out as other writers lay them out), and
what LibreOffice and exiftool read from them.

Run by hand (needs LibreOffice Writer, odfpy and exiftool); the outputs are
committed. Arguments name the folders to write (default: both).
  <name>.libreoffice   title=, author=, subject=, keywords=, comment= as
      LibreOffice's File > Properties holds them (its meta.xml after a
      conversion to ODT; several keywords joined by ", " as the file wrote them)
  <name>.exiftool.json exiftool -j (rtf-escapes/ only; no code page 932, no
      surrogate pairs)
  rtf-escapes/libreoffice-export.rtf  LibreOffice's own RTF export of
      escapes-1252.rtf
  rtf-groups/line-breaks.rtf  one group a line, CR LF between them
  rtf-groups/upr-author.rtf   an author with an ANSI and a Unicode form
      ({\\upr{...}{\\*\\ud{...}}}) between other groups
  rtf-groups/libreoffice-unicode.rtf  LibreOffice's RTF export of an ODT
      (odfpy) with Cyrillic and CJK title, authors, subject, comment and
      keyword: it wraps the title in \\upr
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from odf import dc, meta, text
from odf.opendocument import OpenDocumentText

ROOT = os.path.dirname(os.path.abspath(__file__))
ESCAPES = {
    "escapes-1252.rtf": rb"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}{\info{\title Caf\'e9 \\ \{draft\}}"
                        rb"{\author J\'fcrgen M\'fcller}{\subject \u1055?\u1088?\u1080?\u1074?\u1077?\u1090?}"
                        rb"{\keywords smile \u-10179?\u-8704?, path\\}{\doccomm 50\'80 \'93quoted\'94}}\f0 Text\par}",
    "cyrillic-1251.rtf": rb"{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0 Arial;}}{\info{\title \'cf\'f0\'e8\'e2\'e5\'f2}"
                         rb"{\author \'c8\'e2\'e0\'ed}}\f0 Text\par}",
    "japanese-932-uc2.rtf": rb"{\rtf1\ansi\ansicpg932\uc2\deff0{\fonttbl{\f0 MS Mincho;}}{\info"
                            rb"{\title \u26085\'93\'fa\u26412\'96\'7b}{\author \'8e\'52\'93\'63}"
                            rb"{\subject \uc0\u26085\u26412 x}}\f0 Text\par}",
    "no-codepage.rtf": rb"{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\info{\title Fa\'e7ade \u8364? 5}"
                       rb"{\author \u8220?Q\u8221?}}\f0 Text\par}",
}
GROUPS = {
    "line-breaks.rtf": b"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n{\\info\r\n"
                       b"{\\title Quarterly Figures}\r\n{\\author Pat Writer}\r\n{\\subject Sales}\r\n"
                       b"{\\keywords q3, figures}\r\n{\\doccomm Draft \\{2\\}}\r\n"
                       b"{\\creatim\\yr2026\\mo3\\dy4\\hr5\\min6}\r\n{\\nofpages3}\r\n}\r\n\\f0 Text\\par\r\n}\r\n",
    "upr-author.rtf": rb"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}{\info{\title Plain title}"
                      rb"{\upr{\author ???? ??????}{\*\ud{\author \u1048?\u1074?\u1072?\u1085? "
                      rb"\u1055?\u1077?\u1090?\u1088?\u1086?\u1074?}}}{\subject After the group}"
                      rb"{\doccomm Still read}}\f0 Text\par}",
}


def soffice(profile, fmt, out, *files):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", fmt,
                    "--outdir", out, *files], check=True, capture_output=True)


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def unicode_odt(path):
    doc = OpenDocumentText()
    doc.meta.addElement(dc.Title(text="Новости дня"))
    doc.meta.addElement(meta.InitialCreator(text="Иван Петров"))
    doc.meta.addElement(dc.Creator(text="Пётр Иванов"))
    doc.meta.addElement(dc.Subject(text="日本語の件名"))
    doc.meta.addElement(dc.Description(text="Комментарий 注释"))
    doc.meta.addElement(meta.Keyword(text="ключ"))
    doc.text.addElement(text.P(text="Текст"))
    doc.save(path)


def answer(profile, work, path, with_exiftool):
    name = os.path.basename(path)
    soffice(profile, "odt", work, path)
    meta_xml = zipfile.ZipFile(os.path.join(work, name[:-4] + ".odt")).read("meta.xml").decode()

    def values(tag):
        return re.findall("<%s>(.*?)</%s>" % (tag, tag), meta_xml)
    with open(path + ".libreoffice", "w", encoding="utf-8") as out:
        for key, tag in (("title", "dc:title"), ("author", "meta:initial-creator"),
                         ("subject", "dc:subject"), ("keywords", "meta:keyword"),
                         ("comment", "dc:description")):
            out.write("%s=%s\n" % (key, ", ".join(values(tag))))
    if with_exiftool:
        with open(path + ".exiftool.json", "wb") as out:
            out.write(subprocess.run(["exiftool", "-j", "-Title", "-Author", "-Subject", "-Keywords", "-Comments",
                                      name], cwd=os.path.dirname(path), capture_output=True, check=True).stdout)


def main():
    folders = sys.argv[1:] or ["rtf-escapes", "rtf-groups"]
    work = tempfile.mkdtemp()
    profile = os.path.join(work, "profile")
    try:
        export = os.path.join(work, "export")
        if "rtf-escapes" in folders:
            here = os.path.join(ROOT, "rtf-escapes")
            write(here, ESCAPES)
            soffice(profile, "odt", work, os.path.join(here, "escapes-1252.rtf"))
            soffice(profile, "rtf", export, os.path.join(work, "escapes-1252.odt"))
            os.replace(os.path.join(export, "escapes-1252.rtf"), os.path.join(here, "libreoffice-export.rtf"))
            for name in sorted(ESCAPES) + ["libreoffice-export.rtf"]:
                answer(profile, work, os.path.join(here, name), True)
        if "rtf-groups" in folders:
            here = os.path.join(ROOT, "rtf-groups")
            write(here, GROUPS)
            unicode_odt(os.path.join(work, "libreoffice-unicode.odt"))
            soffice(profile, "rtf", export, os.path.join(work, "libreoffice-unicode.odt"))
            os.replace(os.path.join(export, "libreoffice-unicode.rtf"), os.path.join(here, "libreoffice-unicode.rtf"))
            for name in sorted(GROUPS) + ["libreoffice-unicode.rtf"]:
                answer(profile, work, os.path.join(here, name), False)
    finally:
        shutil.rmtree(work)


main()
