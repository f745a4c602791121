#!/usr/bin/env python3
"""Splits one of the page's shared files (the texts table, the styles) in
two: what the first load needs, and the blocks of the panels whose scripts
load after the form works. A later panel's block is marked, in the source,
by a start and an end comment line:

    // ---- Own layouts (layouts.js) ----    ...    // ---- end own layouts ----
    /* ---- Own layouts (layouts.js) ---- */ ... /* ---- end own layouts ---- */

The texts' later part is a module that adds its keys to the one table (the
Texts of texts.js) and has the panels' texts filled in.

split-later.py SOURCE FIRST_OUTPUT LATER_OUTPUT
"""

import re
import sys

START = re.compile(r"^\s*(//|/\*) ---- (?!end )[^-]+ \([\w.-]+\.js\) ----( \*/)?\s*$")
END = re.compile(r"^\s*(//|/\*) ---- end [^-]+ ----( \*/)?\s*$")

TEXTS_LATER_HEAD = '''// The later panels' texts, split from texts.js at build time.
import { applyLanguage } from "./language.js";
import { Texts } from "./texts.js";

Object.assign(Texts, {
'''
TEXTS_LATER_TAIL = '''});
applyLanguage();
'''


def split(lines, where):
    first, later = [], []
    inside = False
    for number, line in enumerate(lines, 1):
        if START.match(line):
            if inside:
                raise SystemExit(f"{where}:{number}: a block starts inside another")
            inside = True
        elif END.match(line):
            if not inside:
                raise SystemExit(f"{where}:{number}: a block ends that never started")
            inside = False
        elif inside:
            later.append(line)
            continue
        else:
            first.append(line)
            continue
    if inside:
        raise SystemExit(f"{where}: a block never ends")
    return first, later


def main(arguments):
    if len(arguments) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, first_path, later_path = arguments[1:]
    with open(source, encoding="utf-8") as file:
        lines = file.read().splitlines(keepends=True)
    first, later = split(lines, source)
    later_text = "".join(later)
    if source.endswith(".js"):
        later_text = TEXTS_LATER_HEAD + later_text + TEXTS_LATER_TAIL
    for path, text in ((first_path, "".join(first)), (later_path, later_text)):
        with open(path, "w", encoding="utf-8", newline="\n") as output:
            output.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
