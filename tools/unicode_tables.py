#!/usr/bin/env python3
"""Writes the tables by which the game counts the cells of a typed line,
from the Unicode Character Database.

The database comes from Debian's unicode-data package (/usr/share/unicode);
another copy of the same files can be named with --ucd. Run again, and review
the diff, when the package brings a new version of Unicode:

    python3 tools/unicode_tables.py

writes src/terminal/unicode_tables.h: the characters that take two cells of
a terminal, and those that take none. That is what the game needs of Unicode
for a command of a few words typed at its prompt: to place the cursor and
break rows as the terminal does, and to keep an accent with the letter it is
typed on. (A zero width character goes with the one before it; the
segmentation of emoji sequences and flags is no part of it.)
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLES = ROOT / "src/terminal/unicode_tables.h"
LAST_CODE_POINT = 0x10FFFF

# Hangul medial vowels and final consonants: a terminal draws them into the
# two cells of the initial consonant before them, as one syllable.
HANGUL_CONJOINING = [(0x1160, 0x11FF), (0xD7B0, 0xD7FF)]
# The soft hyphen is a format character, but terminals give it a cell of its
# own, as the Latin-1 character it was.
SOFT_HYPHEN = 0x00AD
# Unassigned code points that East_Asian_Width gives W (its file's header).
WIDE_WHEN_UNASSIGNED = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                        (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]


def property_lines(path):
    """Yields (first, last, value) for each data line of a UCD property file."""
    for line in path.read_text(encoding="utf-8").splitlines():
        data = line.split("#", 1)[0].strip()
        if not data:
            continue
        fields = [field.strip() for field in data.split(";")]
        first, _, last = fields[0].partition("..")
        yield int(first, 16), int(last or first, 16), fields[1]


def version_of(path):
    match = re.search(r"-(\d+\.\d+\.\d+)\.txt", path.read_text(encoding="utf-8").split("\n", 1)[0])
    if not match:
        sys.exit(f"{path}: no version on its first line")
    return match.group(1)


def general_categories(ucd):
    """The General_Category of every assigned code point, ranges included."""
    categories = {}
    range_start = None
    for line in (ucd / "UnicodeData.txt").read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = code
            continue
        if name.endswith(", Last>"):
            for c in range(range_start, code + 1):
                categories[c] = category
            continue
        categories[code] = category
    return categories


def ranges_of(codes):
    """Sorted code points as (first, last) runs."""
    runs = []
    for code in sorted(codes):
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return [tuple(run) for run in runs]


def widths(ucd):
    categories = general_categories(ucd)
    east_asian = {}
    for first, last, value in property_lines(ucd / "EastAsianWidth.txt"):
        for c in range(first, last + 1):
            east_asian[c] = value
    for first, last in WIDE_WHEN_UNASSIGNED:
        for c in range(first, last + 1):
            if c not in categories:
                east_asian.setdefault(c, "W")
    zero = set()
    for c, category in categories.items():
        if category in ("Mn", "Me", "Cf", "Cc") and c != SOFT_HYPHEN:
            zero.add(c)
    for first, last in HANGUL_CONJOINING:
        zero.update(range(first, last + 1))
    wide = {c for c, value in east_asian.items() if value in ("W", "F") and c not in zero}
    # Emoji drawn as pictures are wide already by East_Asian_Width, but for the
    # regional indicators: each is one cell, and a flag, two of them, is two.
    for first, last, value in property_lines(ucd / "emoji/emoji-data.txt"):
        if value != "Emoji_Presentation":
            continue
        for c in range(first, last + 1):
            if c not in wide and not 0x1F1E6 <= c <= 0x1F1FF:
                sys.exit(f"U+{c:04X} has emoji presentation but is not wide: check the rule")
    return ranges_of(wide), ranges_of(zero)


def packed(entries, indent="    ", limit=100):
    """Entries separated by commas, as many to a line as fit."""
    lines, line = [], indent
    for entry in entries:
        piece = entry + ","
        if len(line) + len(piece) + 1 > limit and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += piece + " "
    if line.strip():
        lines.append(line.rstrip())
    return "\n".join(lines)


def tables_header(version, wide, zero):
    code = lambda c: f"0x{c:04X}"
    wide_entries = [f"{{{code(a)}, {code(b)}}}" for a, b in wide]
    zero_entries = [f"{{{code(a)}, {code(b)}}}" for a, b in zero]
    return f"""// The widths of the characters a player may type, from the Unicode
// Character Database {version}.
//
// Written by tools/unicode_tables.py: do not edit, run the script again.
#pragma once

#include <string_view>

namespace tallowmere {{

constexpr std::string_view UNICODE_VERSION = "{version}";

// A run of code points, both ends included.
struct CodeRange {{
  char32_t first;
  char32_t last;
}};

// clang-format off

// Two cells: East Asian Wide and Fullwidth, which takes in the emoji drawn as
// pictures.
constexpr CodeRange WIDE_CHARACTERS[] = {{
{packed(wide_entries)}
}};

// No cell: combining and enclosing marks, format characters (the soft hyphen
// aside), controls, and the Hangul vowels and finals that join a syllable.
constexpr CodeRange ZERO_WIDTH_CHARACTERS[] = {{
{packed(zero_entries)}
}};

// clang-format on

}}  // namespace tallowmere
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--ucd", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"),
                        help="the Unicode Character Database's folder")
    ucd = parser.parse_args().ucd
    version = version_of(ucd / "EastAsianWidth.txt")
    wide, zero = widths(ucd)
    TABLES.write_text(tables_header(version, wide, zero), encoding="utf-8")
    print(f"Unicode {version}: {len(wide)} wide runs, {len(zero)} zero-width runs")


if __name__ == "__main__":
    main()
