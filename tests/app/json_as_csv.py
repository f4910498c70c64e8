#!/usr/bin/env python3
"""Reads a JSON table of glimbo-cli's with Python's own json module, strictly
(no NaN or Infinity literals), and prints it as glimbo-cli's CSV of the same
table: the names, then each row's cells as their text stood in the file.
  json_as_csv.py FILE"""
import json
import sys


class Number(str):
    """A number's text as the file wrote it."""


def refuse(word):
    raise ValueError(f"{word} is not JSON")


with open(sys.argv[1], encoding="ascii") as file:
    table = json.load(file, parse_float=Number, parse_int=Number, parse_constant=refuse)
if not isinstance(table, dict) or sorted(table) != ["columns", "data"]:
    sys.exit(f"not {{'columns': ..., 'data': ...}}: {sorted(table) if isinstance(table, dict) else type(table)}")
names = table["columns"]
if not all(type(name) is str for name in names):
    sys.exit(f"a column name that is no string: {names}")
print(",".join(names))
for row in table["data"]:
    if len(row) != len(names):
        sys.exit(f"a row of {len(row)} cells under {len(names)} names: {row}")
    for cell in row:
        if not isinstance(cell, Number) and cell not in ("nan", "inf", "-inf"):
            sys.exit(f"a cell that is neither a number nor nan, inf or -inf: {cell!r}")
    print(",".join(row))
