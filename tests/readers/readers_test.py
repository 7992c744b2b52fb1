"""The table of points in the readers a school has.

The desktop program saves the table of two plots as a CSV and as a
workbook, in a Russian locale (as a Russian desktop starts it). Then:
- LibreOffice Calc (headless, a profile of its own made for this run) opens
  the CSV with the import options a fresh profile has
  (CSV:9/44/59,34,76,1: tab, comma and semicolon, quotes, UTF-8) under
  ru_RU.UTF-8, and the workbook under ru_RU.UTF-8 and en_US.UTF-8; what it
  read is saved again as a workbook, and every column must be numbers equal
  to the table's, to the CSV's digits;
- the same workbooks as LibreOffice shows them (its text, cell by cell)
  have τ to the step's decimals in each locale's way;
- openpyxl reads the program's own workbook, every cell a number equal to
  the CSV's value to its digits (table_cells.py; the page's workbook is held
  to the same by the browser tests).

Usage: readers_test.py DESKTOP_CANVAS. Without LibreOffice or openpyxl it
skips (exit 77) and says why, except under CI (CI=true), where a missing
reader fails it. No soffice is left running: each is a process group of its
own, ended on every path.
"""

import csv
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import table_cells  # noqa: E402

SKIP = 77
CSV_IMPORT = "CSV:9/44/59,34,76,1"
# Semicolons, quotes, UTF-8, from line 1, as shown: the text LibreOffice shows.
SHOWN_EXPORT = 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true'
# V = 10 at 30°, F = 2 at 60°, m = 1 for 3 s, twice: 6 002 rows, y below zero.
FIELDS = "10;30;;;3;2;60;1;"
CLICKS = ["Command6=20;10;2;1", "Command4", "Command4"]
SOFFICE_SECONDS = 180


def missing_reader():
    """Why a reader cannot be used here, or None."""
    if not shutil.which("soffice"):
        return "LibreOffice (soffice) is not installed: scripts/install-deps test installs libreoffice-calc-nogui"
    try:
        import openpyxl  # noqa: F401
    except ImportError:
        return f"openpyxl is missing for {sys.executable}: scripts/install-deps test installs python3-openpyxl"
    return None


def run_group(command, env, timeout):
    """Runs command as a process group of its own, ended whatever happens."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True)
    try:
        output, _ = process.communicate(timeout=timeout)
        return process.returncode, output.decode(errors="replace")
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def in_locale(locale, **more):
    env = {key: value for key, value in os.environ.items() if not key.startswith("LC_")}
    env.update(LANG=locale, LC_ALL=locale, **more)
    return env


class LibreOffice:
    """soffice with a profile of its own, in a folder made for this run."""

    def __init__(self, folder):
        self.profile = "file://" + os.path.join(folder, "profile")
        self.folder = folder

    def convert(self, source, to, locale, infilter=None):
        out = tempfile.mkdtemp(dir=self.folder)
        command = ["soffice", f"-env:UserInstallation={self.profile}", "--headless", "--norestore", "--nologo"]
        if infilter:
            command.append(f"--infilter={infilter}")
        command += ["--convert-to", to, "--outdir", out, source]
        code, output = run_group(command, in_locale(locale, HOME=self.folder), SOFFICE_SECONDS)
        made = [os.path.join(out, name) for name in os.listdir(out)]
        if code != 0 or len(made) != 1:
            raise RuntimeError(f"soffice {' '.join(command[2:])} under {locale}: exit {code}\n{output}")
        return made[0]


def first_lines(path, count=4):
    with open(path, encoding="utf-8-sig", newline="") as text:
        return [line.rstrip("\r\n") for line in text][:count]


def main(arguments):
    desktop_canvas = arguments[0]
    why = missing_reader()
    if why:
        print(("FAIL: " if os.environ.get("CI") == "true" else "SKIP: ") + why)
        return 1 if os.environ.get("CI") == "true" else SKIP
    problems = []
    with tempfile.TemporaryDirectory(prefix="zarvelon-readers-") as folder:
        csv_path, workbook = os.path.join(folder, "траектория.csv"), os.path.join(folder, "траектория.xlsx")
        for path in (csv_path, workbook):
            code, output = run_group([desktop_canvas, path, FIELDS, *CLICKS],
                                     in_locale("ru_RU.UTF-8", QT_QPA_PLATFORM="offscreen"), 120)
            if code != 0:
                print(f"FAIL: the desktop program did not save {os.path.basename(path)}:\n{output}")
                return 1
        table = table_cells.csv_rows(csv_path)
        print(f"{len(table) - 1} rows; the CSV begins:", *first_lines(csv_path), sep="\n  ")

        for problem in table_cells.check(table_cells.workbook_sheets(workbook)["Точки"], table):
            problems.append(f"openpyxl, the program's workbook: {problem}")

        office = LibreOffice(folder)
        read = [("the CSV, Russian desktop", csv_path, "ru_RU.UTF-8", CSV_IMPORT),
                ("the workbook, Russian desktop", workbook, "ru_RU.UTF-8", None),
                ("the workbook, English desktop", workbook, "en_US.UTF-8", None)]
        for what, source, locale, infilter in read:
            again = office.convert(source, "xlsx", locale, infilter)
            sheet = next(iter(table_cells.workbook_sheets(again).values()))
            problems += [f"LibreOffice, {what}: {problem}" for problem in table_cells.check(sheet, table, units=1.5)]
        for locale, point in (("ru_RU.UTF-8", ","), ("en_US.UTF-8", ".")):
            shown = office.convert(workbook, SHOWN_EXPORT, locale)
            print(f"The workbook as LibreOffice shows it under {locale}:", *first_lines(shown), sep="\n  ")
            tau = [row[1] for row in csv.reader(first_lines(shown), delimiter=";")]
            if tau[1:3] != [f"0{point}000", f"0{point}001"]:
                problems.append(f"LibreOffice under {locale} shows τ as {tau[1:3]}, not to the step's decimals")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
