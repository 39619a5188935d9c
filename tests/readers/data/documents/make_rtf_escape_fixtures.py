#!/usr/bin/python3
"""Writes the RTF files of rtf-escapes/ (information groups with \\'hh,
\\uN, \\ucN and escaped \\, { and } in several code pages) and of
rtf-groups/ (information groups laid out as other writers lay them out), and
what LibreOffice and exiftool read from them.

Run by hand (needs LibreOffice Writer, odfpy and exiftool); the outputs are
committed. Arguments name the folders to write (default: all).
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
  rtf-groups/uc-in-info-group.rtf  \\uc set in the information group and in a
      group around a text group: the groups inside take it, those after not
  rtf-groups/upr-ud-uc0.rtf   the Unicode form of an \\upr with \\uc0 in its
      \\ud group, before the text group
  rtf-groups/libreoffice-unicode.rtf  LibreOffice's RTF export of an ODT
      (odfpy) with Cyrillic and CJK title, authors, subject, comment and
      keyword: it wraps the title in \\upr
  rtf-lines/libreoffice-comment-lines.rtf  LibreOffice's RTF export of an ODT
      (odfpy) whose comment holds a line break: \\u10\\'0a
  rtf-lines/breaks-in-values.rtf  \\u10 and \\u13 with and without fallbacks
      in every text group
  rtf-charsets/  \\'hh under \\mac (all 128 upper bytes in the subject),
      \\pc and \\pca, and \\mac with an \\ansicpg before and after it
  rtf-group-rules/  values as RTF's group rules read them: the Unicode form
      of an \\upr whose characters stand in groups of their own (Word's
      shape; Latin, Czech in a 1251 and Cyrillic in a 1250 document), a
      formatting group and bookmarks inside a value, raw line ends inside a
      value, a control word ended by a backslash, raw bytes in code page 1250
      and raw UTF-8 in a 1252 document, a raw line end inside \\'hh, raw
      Shift-JIS whose second bytes are a backslash or a brace, \\ucN before
      the title's keyword (also in the \\ud group of an \\upr, with \\uc0 too)
For rtf-lines/ and rtf-charsets/ the answers are JSON, since values hold
line breaks: <name>.libreoffice.json with the same keys, and
<name>.exiftool.json. rtf-group-rules/ has the LibreOffice answer only:
  soffice --headless --convert-to odt <name>.rtf, then dc:title,
  meta:initial-creator, dc:subject, meta:keyword and dc:description of the
  ODT's meta.xml.
"""
import html
import json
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
    "uc-in-info-group.rtf": rb"{\rtf1\ansi\ansicpg1251\uc1\deff0{\fonttbl{\f0 Arial;}}{\info\uc0"
                            rb"{\title \u1055\u1088\u1080}{\author \u1055?x}{\uc2{\subject \u1044\'e4\'e4y}}"
                            rb"{\keywords \u1082 k}{\doccomm \u1055?}}\f0 Text\par}",
    "upr-ud-uc0.rtf": rb"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}{\info{\title Plain title}"
                      rb"{\upr{\author ???? ??????}{\*\ud\uc0{\author \u1048\u1074\u1072\u1085 "
                      rb"\u1055\u1077\u1090\u1088\u1086\u1074}}}{\subject After \u1055?}"
                      rb"{\doccomm Still read}}\f0 Text\par}",
}

LINES = {
    "breaks-in-values.rtf": rb"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}{\info{\title Two\u10\'0alines}"
                            rb"{\author P\u13\'0d\u10\'0aQ}{\subject Ends\u10\'0a}{\keywords a\u13\'0db}"
                            rb"{\doccomm \uc0 x\u10 y\uc2\u13\'0d\'0d\u10\'0d\'0az}}\f0 Text\par}",
}
MAC_UPPER = b"".join(b"\\'%02x" % byte for byte in range(0x80, 0x100))
CHARSETS = {
    "mac-roman.rtf": rb"{\rtf1\mac{\info{\title Caf\'8e \'d2quoted\'d3}{\author Fran\'8dois}{\subject "
                     + MAC_UPPER + rb"}}}",
    "pc-437.rtf": rb"{\rtf1\pc{\info{\title Caf\'82 \'ae\'af}{\author Fran\'87ois \'9b}}}",
    "pca-850.rtf": rb"{\rtf1\pca{\info{\title Caf\'82 \'ae\'af}{\author Fran\'87ois \'9b}}}",
    "mac-then-ansicpg.rtf": rb"{\rtf1\mac\ansicpg1251{\info{\title \'cf\'f0\'e8}{\author Fran\'8dois}}}",
    "ansicpg-then-mac.rtf": rb"{\rtf1\ansicpg1251\mac{\info{\title \'cf\'f0\'e8}{\author Fran\'8dois}}}",
}

def word_rtf(codepage, info):
    """A document as Word writes it, around its information group."""
    return (rb"{\rtf1\ansi\ansicpg" + codepage + rb"\deff0{\fonttbl{\f0 Arial;}}{\info" + info
            + b"}\r\n\\f0 Text\\par\r\n}\r\n")


def ud_groups(codepoints):
    """Word's \\ud form of characters outside the code page: a group each."""
    return b"".join(rb"{\uc1\u%d ?}" % c if c > 127 else bytes([c]) for c in codepoints)


RULES = {
    "upr-ud-inner-groups.rtf": word_rtf(b"1252", rb"{\title Plain title}{\upr{\author Axel D?rfler}"
                                                 rb"{\*\ud\uc0{\author Axel D{\uc1\u246 ?}rfler}}}"
                                                 rb"{\subject After the group}"),
    # Antonin Dvorak with i acute, r caron and a acute: none of them in 1251.
    "upr-ud-czech-1251.rtf": word_rtf(b"1251", rb"{\title \'cd\'ee\'e2\'ee\'f1\'f2\'e8}"
                                               rb"{\upr{\author Anton?n Dvo??k}{\*\ud\uc0{\author "
                                               + ud_groups([ord(c) for c in "Antonín Dvořák"]) + b"}}}"),
    # A Czech title in 1250 escapes, a Cyrillic author (not in 1250) as \upr.
    "upr-ud-cyrillic-1250.rtf": word_rtf(b"1250", rb"{\title P\'f8\'edli\'9a \'9elu\'9dou\'e8k\'fd k\'f9\'f2}"
                                                  rb"{\upr{\author ???? ??????}{\*\ud\uc0{\author "
                                                  + ud_groups([ord(c) for c in "Иван Петров"]) + b"}}}"),
    "format-group-in-value.rtf": word_rtf(b"1252", rb"{\title Hello {\b World} again}{\author J. {\i Smith}}"),
    "bookmark-in-value.rtf": word_rtf(b"1252", rb"{\title Visible{\*\bkmkstart x}Text{\*\bkmkend x}}"),
    "line-end-in-value.rtf": word_rtf(b"1252", b"{\\title Two\r\nlines}\r\n{\\author Pat\nWriter}"),
    "word-ends-at-backslash.rtf": word_rtf(b"1252", rb"{\title\'e9t\'e9}{\author\'c9mile}"),
    "raw-bytes-1250.rtf": word_rtf(b"1250", b"{\\title \x8a\xe9\xe8}{\\author Dvo\xf8\xe1k}"),
    "raw-utf8-in-1252.rtf": word_rtf(b"1252", "{\\title café}".encode("utf-8")),
    # A raw line end between the digits of \'hh: RTF skips them everywhere.
    "line-end-in-escape.rtf": word_rtf(b"1252", b"{\\title A\\'e\r\n9B}"),
    # Shift-JIS written as it is, the second byte of a character a backslash
    # (95 5C 8E A6: two characters) or a brace (83 7B 83 5E 83 93: three).
    "shift-jis-backslash-second-byte.rtf": word_rtf(b"932", b"{\\title \x95\x5c\x8e\xa6}{\\author B}"),
    "shift-jis-brace-second-byte.rtf": word_rtf(b"932", b"{\\title \x83\x7b\x83\x5e\x83\x93}{\\author B}"),
    # A control word between a group's brace and its destination keyword.
    "uc-before-title.rtf": word_rtf(b"1252", rb"{\uc2\title \u381??lu\u357??ou}{\author B}"),
    "uc-before-title-in-ud.rtf": word_rtf(b"1252", rb"{\upr{\title Zlu?ou?k?}{\*\ud{\uc2\title \u381??lu\u357??ou"
                                                   rb"\u269??k\u253??}}}{\author B}"),
    "uc0-before-title-in-ud.rtf": word_rtf(b"1252", rb"{\upr{\title Zlu?ou?k?}{\*\ud{\uc0\title \u381 lu\u357 ou"
                                                    rb"\u269 k\u253 }}}{\author B}"),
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


def comment_lines_odt(path):
    doc = OpenDocumentText()
    doc.meta.addElement(dc.Title(text="Two lines"))
    doc.meta.addElement(dc.Description(text="Line one\nLine two"))
    doc.text.addElement(text.P(text="Text"))
    doc.save(path)


def json_answers(profile, work, path, with_exiftool=True):
    """The texts as LibreOffice and exiftool read them, line breaks and all."""
    name = os.path.basename(path)
    soffice(profile, "odt", work, path)
    meta_xml = zipfile.ZipFile(os.path.join(work, name[:-4] + ".odt")).read("meta.xml").decode()
    values = {}
    for key, tag in (("title", "dc:title"), ("author", "meta:initial-creator"), ("subject", "dc:subject"),
                     ("keywords", "meta:keyword"), ("comment", "dc:description")):
        found = [html.unescape(v) for v in re.findall("<%s>(.*?)</%s>" % (tag, tag), meta_xml, re.S)]
        values[key] = ", ".join(found)
    with open(path + ".libreoffice.json", "w", encoding="utf-8") as out:
        json.dump(values, out, ensure_ascii=False, indent=1)
        out.write("\n")
    if not with_exiftool:
        return
    with open(path + ".exiftool.json", "wb") as out:
        out.write(subprocess.run(["exiftool", "-j", "-Title", "-Author", "-Subject", "-Keywords", "-Comments", name],
                                 cwd=os.path.dirname(path), capture_output=True, check=True).stdout)


def main():
    folders = sys.argv[1:] or ["rtf-escapes", "rtf-groups", "rtf-lines", "rtf-charsets", "rtf-group-rules"]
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
        if "rtf-lines" in folders:
            here = os.path.join(ROOT, "rtf-lines")
            write(here, LINES)
            comment_lines_odt(os.path.join(work, "libreoffice-comment-lines.odt"))
            soffice(profile, "rtf", export, os.path.join(work, "libreoffice-comment-lines.odt"))
            os.replace(os.path.join(export, "libreoffice-comment-lines.rtf"),
                       os.path.join(here, "libreoffice-comment-lines.rtf"))
            for name in sorted(LINES) + ["libreoffice-comment-lines.rtf"]:
                json_answers(profile, work, os.path.join(here, name))
        if "rtf-charsets" in folders:
            here = os.path.join(ROOT, "rtf-charsets")
            write(here, CHARSETS)
            for name in sorted(CHARSETS):
                json_answers(profile, work, os.path.join(here, name))
        if "rtf-group-rules" in folders:
            here = os.path.join(ROOT, "rtf-group-rules")
            write(here, RULES)
            for name in sorted(RULES):
                json_answers(profile, work, os.path.join(here, name), False)
    finally:
        shutil.rmtree(work)


main()
