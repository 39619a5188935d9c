#!/usr/bin/python3
"""Reads the list's outputs of a property full of control characters back.

Called by FileListControlCharsTest with a folder holding manifest.json (the
property texts hex-encoded) and the output files. Checks:
  - no file holds a raw control character (C0, DEL, C1) other than TAB, CR
    and LF, and the text tables none but their CR LF line ends;
  - HTML pages parse in html5lib's strict mode (any parse error fails) and
    give back the texts without their control characters, TAB and line
    breaks kept;
  - CSV texts read back by the csv module, DIF files by LibreOffice, XLSX by
    openpyxl and LibreOffice, ODS by LibreOffice, each with the same texts
    (in DIF each line break as one blank: its strings end at their line);
  - in the text tables the entry's row stays one line, its control
    characters shown as blanks.
Exits with 0 when all holds, 1 on the first problems, 77 when a module or
soffice is missing.
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

try:
    import html5lib
    import openpyxl
except ImportError as e:
    print(e)
    sys.exit(77)
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if soffice is None:
    print("soffice not found")
    sys.exit(77)

folder = sys.argv[1]
manifest = json.load(open(os.path.join(folder, "manifest.json")))


def unhex(value):
    return bytes.fromhex(value).decode("utf-8")


texts = {key: unhex(manifest[key]) for key in ("title", "name", "author", "heading", "list")}
CONTROLS = {chr(c) for c in range(0x20)} | {"\x7f"} | {chr(c) for c in range(0x80, 0xA0)}
LINES = {"\t", "\n", "\r"}
problems = []


def kept(text):
    return "".join(c for c in text if c not in CONTROLS or c in LINES)


def blanked(text):
    return "".join(" " if c in CONTROLS else c for c in text)


def lf(text):
    return text.replace("\r\n", "\n").replace("\r", "\n")


def one_break(text):
    """LibreOffice reads LF CR in an XLSX or DIF value as one line break."""
    return re.sub("[\r\n]+", "\n", text)


def raw_controls(name, text, allowed):
    bad = sorted({c for c in text if c in CONTROLS and c not in allowed})
    if bad:
        problems.append("%s: raw control characters %r" % (name, bad))


row = [kept(texts["name"]), kept(texts["title"]), kept(texts["author"])]


def dif_text(text):
    """A DIF string holds no line break: each CR, LF or CR LF is one blank."""
    return re.sub("\r\n|\r|\n", " ", text)


def has_row(name, rows, normal=lambda s: s, want_normal=None):
    want = [(want_normal or normal)(cell) for cell in row]
    if not any([normal(cell) for cell in r[:3]] == want for r in rows):
        problems.append("%s: no row %r in %r" % (name, want, rows))


NS = "{http://www.w3.org/1999/xhtml}"
dif_files = []
for entry in manifest["text"]:
    name, kind = entry["file"], entry["kind"]
    text = open(os.path.join(folder, name), "rb").read().decode("utf-8")
    if kind == "txt":
        raw_controls(name, text, {"\r", "\n"})
        if text.replace("\r\n", "").count("\r") or text.replace("\r\n", "").count("\n"):
            problems.append("%s: a line break other than CR LF" % name)
        lines = text.split("\r\n")
        if blanked(texts["heading"]) not in lines:
            problems.append("%s: no heading line %r" % (name, blanked(texts["heading"])))
        cells = [blanked(texts[k]) for k in ("name", "title", "author")]
        if not any(all(c in line for c in cells) for line in lines):
            problems.append("%s: no line holds the row %r:\n%s" % (name, cells, text))
    elif kind == "csv":
        raw_controls(name, text, LINES)
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"', strict=True))
        has_row(name, rows)
    elif kind == "dif":
        raw_controls(name, text, LINES)
        if text.replace("\r\n", "").count("\r") or text.replace("\r\n", "").count("\n"):
            problems.append("%s: a line break other than CR LF" % name)
        if not entry["grouped"]:
            dif_files.append(name)
    elif kind == "html":
        raw_controls(name, text, LINES)
        try:
            html5lib.HTMLParser(strict=True).parse(text)
        except Exception as e:
            problems.append("%s: html5lib (strict): %s" % (name, e))
            continue
        document = html5lib.parse(text, namespaceHTMLElements=True)
        title = document.find(".//" + NS + "title")
        if title is None or title.text != lf(kept(texts["list"])):
            problems.append("%s: title %r" % (name, None if title is None else title.text))
        h1 = ["".join(h.itertext()) for h in document.iter(NS + "h1")]
        if h1 != [lf(kept(texts["heading"]))]:
            problems.append("%s: heading %r" % (name, h1))
        rows = [["".join(td.itertext()) for td in tr.iter(NS + "td")] for tr in document.iter(NS + "tr")]
        has_row(name, rows, lf)

# XLSX: openpyxl, and no raw control character in any member.
workbook = os.path.join(folder, "list-xlsx.xlsx")
sheet = openpyxl.load_workbook(workbook).worksheets[0]
sheet_rows = [[c if c is not None else "" for c in r] for r in sheet.iter_rows(values_only=True)]
has_row("list-xlsx.xlsx (openpyxl)", sheet_rows)
for archive in manifest["spreadsheets"]:
    with zipfile.ZipFile(os.path.join(folder, archive)) as z:
        for member in z.namelist():
            if member.endswith(".xml") or member.endswith(".rels"):
                raw_controls(archive + "/" + member, z.read(member).decode("utf-8"), set())

# LibreOffice: XLSX and ODS by type detection, DIF with its import filter in UTF-8.
csv_filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false"
out = os.path.join(folder, "lo")
env = dict(os.environ, HOME=folder)
for group, extra in (([os.path.join(folder, f) for f in manifest["spreadsheets"]], []),
                     ([os.path.join(folder, f) for f in dif_files], ["--infilter=DIF:76"])):
    if group:
        subprocess.run([soffice, "--headless", "--norestore", "-env:UserInstallation=file://%s/profile" % folder,
                        *extra, "--convert-to", csv_filter, "--outdir", out, *group],
                       check=True, env=env, timeout=300, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for name in manifest["spreadsheets"] + dif_files:
    result = os.path.join(out, os.path.splitext(name)[0] + ".csv")
    if not os.path.exists(result):
        problems.append("%s: LibreOffice did not convert it" % name)
        continue
    with open(result, newline="", encoding="utf-8") as f:
        if name in dif_files:
            has_row(name + " (LibreOffice)", list(csv.reader(f)), lambda s: s, dif_text)
        else:
            has_row(name + " (LibreOffice)", list(csv.reader(f)), one_break)

for p in problems:
    print(p)
if not problems:
    print("checked")
sys.exit(1 if problems else 0)
