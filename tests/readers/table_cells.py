"""The table of points as the programs write it, read back as a reader does.

The CSV is read by its own rules (a byte order mark, CRLF, semicolons, a
field that holds a comma in quotes, decimal commas); a workbook by openpyxl,
as a script of a teacher's would. check() compares every cell of a workbook
with the CSV's value to the CSV's own digits (15 significant ones, τ to the
step's decimals): each must be a number, within 0.6 of the unit of the CSV's
last digit, which its rounding to those digits leaves at most half of (the
workbook's 16 digits another twentieth); a workbook that LibreOffice wrote
again, rounding each value it read to 15 digits once more, within 1.5
(a unit, and the doubles' own spacing).

Run as a script, `table_cells.py WORKBOOK CSV [OTHER_WORKBOOK]`, it prints
each problem and exits 1 when there is one; a third argument is another
program's workbook, which must hold the very same cells.
"""

import csv
import io
import math
import sys

BOM = b"\xef\xbb\xbf"


def csv_rows(path):
    """The CSV's rows, each a list of its cells' texts, the header first."""
    data = open(path, "rb").read()
    if not data.startswith(BOM):
        raise ValueError(f"{path}: no byte order mark")
    text = data[len(BOM):].decode("utf-8")
    if "\n" in text.replace("\r\n", ""):
        raise ValueError(f"{path}: a line not ended by CRLF")
    return list(csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"'))


def csv_number(text):
    """A cell's value, and the unit of its last digit."""
    mantissa, _, exponent = text.replace(",", ".").lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return float(text.replace(",", ".")), 10.0 ** (int(exponent or 0) - decimals)


def workbook_sheets(path):
    """The workbook's sheets by name, each a list of its rows' values."""
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    try:
        return {name: [list(row) for row in book[name].iter_rows(values_only=True)] for name in book.sheetnames}
    finally:
        book.close()


def check(workbook_rows, csv_table, units=0.6, limit=10):
    """The problems found, at most `limit` of them: every cell as the CSV's,
    within `units` of its last digit."""
    problems = []
    header, rows = csv_table[0], csv_table[1:]
    if [str(cell) for cell in workbook_rows[0]] != header:
        problems.append(f"header {workbook_rows[0]} against the CSV's {header}")
    if len(workbook_rows) - 1 != len(rows):
        problems.append(f"{len(workbook_rows) - 1} rows against the CSV's {len(rows)}")
    for number, (cells, expected) in enumerate(zip(workbook_rows[1:], rows), start=2):
        for column, (cell, text) in enumerate(zip(cells, expected)):
            value, unit = csv_number(text)
            if isinstance(cell, bool) or not isinstance(cell, (int, float)):
                problems.append(f"row {number}, column {column + 1}: {cell!r} is no number (the CSV has {text})")
            elif not (abs(cell - value) <= units * unit or (math.isnan(cell) and math.isnan(value))):
                problems.append(f"row {number}, column {column + 1}: {cell!r} against the CSV's {text}")
        if len(problems) >= limit:
            break
    return problems[:limit]


def main(arguments):
    sheets = workbook_sheets(arguments[0])
    table = next(iter(sheets.values()))
    problems = check(table, csv_rows(arguments[1]))
    if len(arguments) > 2:
        other = next(iter(workbook_sheets(arguments[2]).values()))
        if other != table:
            problems.append("the two programs' workbooks hold different cells")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
