#!/usr/bin/python3
"""Builds an .xls workbook from a folder of UTF-8 TSV sheets.

usage: build_workbook.py OUT.xls SHEET_DIR [MAX_LINES]

Each file SHEET_DIR/NN_<sheet name>.tsv becomes one worksheet, in the order of NN. Line 1
is the header line. A cell that reads as a plain decimal number (5, -10, 12.34) is stored as
a number, as a spreadsheet would hold it; a leading single quote keeps a cell as text ('05).
The two characters \\n in a text cell stand for a line break inside the cell. MAX_LINES keeps
only the first lines of each sheet (a small workbook of the same shape, for the fuzzer).
"""
import os
import re
import sys

import xlwt

NUMBER = re.compile(r"^-?\d+(\.\d+)?$")


def cell_value(text):
    if text.startswith("'"):
        text = text[1:]
    elif NUMBER.match(text):
        return int(text) if "." not in text else float(text)
    return text.replace("\\n", "\n")


def sheet_files(folder):
    named = []
    for name in os.listdir(folder):
        match = re.match(r"^(\d+)_(.+)\.tsv$", name)
        if match:
            named.append((int(match.group(1)), match.group(2), os.path.join(folder, name)))
    return sorted(named)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: build_workbook.py OUT.xls SHEET_DIR [MAX_LINES]")
    out, folder = sys.argv[1], sys.argv[2]
    max_lines = int(sys.argv[3]) if len(sys.argv) == 4 else None
    book = xlwt.Workbook(encoding="utf-8")
    files = sheet_files(folder)
    if not files:
        sys.exit("build_workbook.py: no NN_<name>.tsv sheets in " + folder)
    for _, sheet_name, path in files:
        sheet = book.add_sheet(sheet_name)
        with open(path, encoding="utf-8") as source:
            for row, line in enumerate(source.read().splitlines()[:max_lines]):
                for col, text in enumerate(line.split("\t")):
                    if text != "":
                        sheet.write(row, col, cell_value(text))
    tmp = out + ".tmp"
    book.save(tmp)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
