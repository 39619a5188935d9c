#!/usr/bin/python3
"""Reads an XLSX file with openpyxl or an ODS file with odfpy and compares
every cell with the expected values in a JSON file.

  spreadsheet_check.py xlsx FILE EXPECTED.json
      {"cells": [[[data_type, value, horizontal alignment], ...], ...],
       "widths": [width or null, ...]}        (openpyxl's view of each cell)
  spreadsheet_check.py ods FILE EXPECTED.json
      {"cells": [[[value type, value], ...], ...],
       "columns": [[default cell style or null, column width or null], ...],
       "texts": [[paragraph text, ...], ...]}
      The texts are each cell's paragraphs as odfpy's text extraction gives
      them; pandas (engine "odf"), where it is installed, must read the same
      text from every string cell.

Prints every difference and exits with 1 when there is one, with 77 when
the reading module is missing.
"""
import json
import math
import sys

mode, path, expected_path = sys.argv[1:4]
with open(expected_path, encoding="utf-8") as f:
    expected = json.load(f)
problems = []


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return isinstance(a, (int, float)) and isinstance(b, (int, float)) and math.isclose(a, b, rel_tol=1e-12)
    return a == b and type(a) == type(b)


def check_xlsx():
    try:
        import openpyxl
        from openpyxl.utils import get_column_letter
    except ImportError as e:
        print(e)
        sys.exit(77)
    ws = openpyxl.load_workbook(path).worksheets[0]
    cells = expected["cells"]
    if ws.max_row != max(len(cells), 1) or (cells and ws.max_column != len(cells[0])):
        problems.append(f"size {ws.max_row}x{ws.max_column}")
    for r, row in enumerate(cells):
        for c, (data_type, value, align) in enumerate(row):
            cell = ws.cell(row=r + 1, column=c + 1)
            got = [cell.data_type, cell.value, cell.alignment.horizontal]
            if got[0] != data_type or not same(got[1], value) or got[2] != align:
                problems.append(f"{cell.coordinate}: got {got!r}, expected {[data_type, value, align]!r}")
    for c, width in enumerate(expected.get("widths", [])):
        letter = get_column_letter(c + 1)
        dims = ws.column_dimensions.get(letter)
        got = dims.width if dims is not None else None
        # A column without a width reads as openpyxl's default of 13.
        if got != width and not (width is None and got == 13.0):
            problems.append(f"width of {letter}: got {got!r}, expected {width!r}")


def check_ods():
    try:
        from odf import table
        from odf.namespaces import STYLENS, TABLENS
        from odf.opendocument import load
    except ImportError as e:
        print(e)
        sys.exit(77)
    doc = load(path)
    sheet = doc.spreadsheet.getElementsByType(table.Table)[0]
    rows = sheet.getElementsByType(table.TableRow)
    cells = expected["cells"]
    if len(rows) != len(cells):
        problems.append(f"{len(rows)} rows")
    attribute = {"string": "stringvalue", "float": "value", "percentage": "value", "date": "datevalue",
                 "boolean": "booleanvalue"}
    for r, (row, want_row) in enumerate(zip(rows, cells)):
        found = row.getElementsByType(table.TableCell)
        if len(found) != len(want_row):
            problems.append(f"row {r + 1}: {len(found)} cells")
        for c, (cell, (value_type, value)) in enumerate(zip(found, want_row)):
            got_type = cell.getAttribute("valuetype")
            got = [got_type, cell.getAttribute(attribute.get(got_type, "value"))]
            if got != [value_type, value]:
                problems.append(f"row {r + 1} column {c + 1}: got {got!r}, expected {[value_type, value]!r}")
    if "texts" in expected:
        from odf import teletype
        for r, (row, want_row) in enumerate(zip(rows, expected["texts"])):
            found = row.getElementsByType(table.TableCell)
            got = [teletype.extractText(cell) for cell in found]
            if got != want_row:
                problems.append(f"texts of row {r + 1}: got {got!r}, expected {want_row!r}")
        try:
            import pandas
        except ImportError:
            pandas = None
        if pandas is not None:
            frame = pandas.read_excel(path, engine="odf", header=None, dtype=object)
            for r, (want_types, want_row) in enumerate(zip(cells, expected["texts"])):
                for c, ((value_type, _), text) in enumerate(zip(want_types, want_row)):
                    if value_type != "string" or text == "":
                        continue
                    got = frame.iat[r, c] if r < frame.shape[0] and c < frame.shape[1] else None
                    if got != text:
                        problems.append(f"pandas row {r + 1} column {c + 1}: got {got!r}, expected {text!r}")
    if "columns" in expected:
        styles = {}
        for style in doc.automaticstyles.childNodes:
            name = style.getAttribute("name")
            for props in style.childNodes:
                width = props.attributes.get((STYLENS, "column-width"))
                if width is not None:
                    styles[name] = width
        columns = sheet.getElementsByType(table.TableColumn)
        got = [[col.attributes.get((TABLENS, "default-cell-style-name")),
                styles.get(col.attributes.get((TABLENS, "style-name")))] for col in columns]
        if got != expected["columns"]:
            problems.append(f"columns: got {got!r}, expected {expected['columns']!r}")


{"xlsx": check_xlsx, "ods": check_ods}[mode]()
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
