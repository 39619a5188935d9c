#!/usr/bin/python3
"""Converts spreadsheet files to CSV with LibreOffice headless and compares
the cells, as Python's csv module reads them, with expected rows.

  libreoffice_check.py WORK EXPECTED.json FILE...

EXPECTED.json maps each file's base name to its rows of cell texts. XLSX
and ODS go through one soffice run with type detection, DIF files through a
second run with the DIF import filter set to UTF-8 (the filter choice holds
for every file of a run). The profile lives in WORK. CR LF inside a cell
counts as LF: the DIF import reads a quoted line break as LF. Exits with 1
on a difference, with 77 when soffice is missing.
"""
import csv
import json
import os
import shutil
import subprocess
import sys

work, expected_path, *files = sys.argv[1:]
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if soffice is None:
    print("soffice not found")
    sys.exit(77)
with open(expected_path, encoding="utf-8") as f:
    expected = json.load(f)

# Raw values, not as shown: UTF-8, comma, double quote.
csv_filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false"
out = os.path.join(work, "csv")
env = dict(os.environ, HOME=work)
for group, extra in (([p for p in files if not p.endswith(".dif")], []),
                     ([p for p in files if p.endswith(".dif")], ["--infilter=DIF:76"])):
    if not group:
        continue
    subprocess.run([soffice, "--headless", "--norestore", f"-env:UserInstallation=file://{work}/profile", *extra,
                    "--convert-to", csv_filter, "--outdir", out, *group],
                   check=True, env=env, timeout=300, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def normal(rows):
    return [[cell.replace("\r\n", "\n") for cell in row] for row in rows]


problems = []
for path in files:
    name = os.path.splitext(os.path.basename(path))[0]
    result = os.path.join(out, name + ".csv")
    if not os.path.exists(result):
        problems.append(f"{name}: not converted")
        continue
    with open(result, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if normal(rows) != normal(expected[name]):
        problems.append(f"{name}: got {rows!r}\n  expected {expected[name]!r}")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
