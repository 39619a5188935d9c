#!/usr/bin/python3
"""Writes the RTF files of rtf-escapes/ (information groups with \\'hh,
\\uN, \\ucN and escaped \\, { and } in several code pages) and what
LibreOffice and exiftool read from them.

Run by hand (needs LibreOffice Writer and exiftool); the outputs are committed.
  <name>.libreoffice   title=, author=, subject=, keywords=, comment= as
      LibreOffice's File > Properties holds them (its meta.xml after a
      conversion to ODT; several keywords joined by ", " as the file wrote them)
  <name>.exiftool.json exiftool -j (no code page 932, no surrogate pairs)
  libreoffice-export.rtf  LibreOffice's own RTF export of escapes-1252.rtf
"""
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rtf-escapes")
FILES = {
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


def soffice(profile, fmt, out, *files):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", fmt,
                    "--outdir", out, *files], check=True, capture_output=True)


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
    work = tempfile.mkdtemp()
    profile = os.path.join(work, "profile")
    try:
        export = os.path.join(work, "export")
        soffice(profile, "odt", work, os.path.join(HERE, "escapes-1252.rtf"))
        soffice(profile, "rtf", export, os.path.join(work, "escapes-1252.odt"))
        os.replace(os.path.join(export, "escapes-1252.rtf"), os.path.join(HERE, "libreoffice-export.rtf"))
        names = sorted(FILES) + ["libreoffice-export.rtf"]
        for name in names:
            path = os.path.join(HERE, name)
            soffice(profile, "odt", work, path)
            meta = zipfile.ZipFile(os.path.join(work, name[:-4] + ".odt")).read("meta.xml").decode()
            def values(tag):
                return re.findall("<%s>(.*?)</%s>" % (tag, tag), meta)
            with open(path + ".libreoffice", "w", encoding="utf-8") as out:
                for key, tag in (("title", "dc:title"), ("author", "meta:initial-creator"),
                                 ("subject", "dc:subject"), ("keywords", "meta:keyword"),
                                 ("comment", "dc:description")):
                    out.write("%s=%s\n" % (key, ", ".join(values(tag))))
            with open(path + ".exiftool.json", "wb") as out:
                out.write(subprocess.run(["exiftool", "-j", "-Title", "-Author", "-Subject", "-Keywords", "-Comments",
                                          name], cwd=HERE, capture_output=True, check=True).stdout)
    finally:
        shutil.rmtree(work)


main()
