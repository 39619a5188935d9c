# Prints the cells of a written list, one row per line, cells joined by TAB,
# read by readers that are not ours: csv, html.parser, openpyxl and odfpy.
# Usage: read_output.py csv|html|xlsx|ods FILE [SEPARATOR]
import csv
import sys
from html.parser import HTMLParser


def read_csv(path, separator):
    with open(path, encoding="utf-8", newline="") as f:
        return [row for row in csv.reader(f, delimiter=separator)]


class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append(self.cell.strip())
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    parser = Cells()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser.rows


def read_xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    return [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]


def read_ods(path):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf import teletype
    doc = load(path)
    rows = []
    for table in doc.spreadsheet.getElementsByType(Table):
        for row in table.getElementsByType(TableRow):
            # A cell holds its text as a paragraph or in office:string-value.
            rows.append([teletype.extractText(c) or (c.getAttribute("stringvalue") or "")
                         for c in row.getElementsByType(TableCell)])
    return rows


kind, path = sys.argv[1], sys.argv[2]
if kind == "csv":
    rows = read_csv(path, sys.argv[3] if len(sys.argv) > 3 else ";")
elif kind == "html":
    rows = read_html(path)
elif kind == "xlsx":
    rows = read_xlsx(path)
else:
    rows = read_ods(path)
for row in rows:
    print("\t".join(row))
