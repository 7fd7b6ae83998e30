#!/usr/bin/env python3
"""Lists every text of the game that no test expects to see.

A text is a string constant of the game's own folders (every src/ folder but
the front ends): a run of adjacent string literals, joined, that a scene, the
story or the reader shows. Names of files, word sets the reader matches
against, and escape sequences are not shown as text and are skipped. A text is
reached when it appears in the expected output of some test: the literals of
the test sources, joined the same way, or the whole-playthrough transcript;
in both, long texts are wrapped, and in the transcript typed ones are marked.

Usage: unreached_texts.py <source folder>. Exits 1 when a text is unreached.
"""
import pathlib
import re
import sys

LITERAL_RUN = re.compile(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Constants whose strings are matched against the player's words or name
# files and escapes, never shown.
NOT_SHOWN = re.compile(r'_WORDS|_FILE\b|escapes::|#include')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "0": "\0"}


def unescape(body):
    out = []
    i = 0
    while i < len(body):
        if body[i] == "\\":
            nxt = body[i + 1]
            if nxt == "x":
                digits = re.match(r"[0-9a-fA-F]+", body[i + 2 :]).group(0)
                out.append(chr(int(digits, 16)))
                i += 2 + len(digits)
                continue
            if nxt == "u":
                out.append(chr(int(body[i + 2 : i + 6], 16)))
                i += 6
                continue
            out.append(ESCAPES.get(nxt, nxt))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def strip_comments(code):
    code = re.sub(r"/\*.*?\*/", "", code, flags=re.S)
    return re.sub(r'//[^\n"]*$', "", code, flags=re.M)


def literal_runs(path, skip_not_shown):
    code = strip_comments(path.read_text(encoding="utf-8"))
    for match in LITERAL_RUN.finditer(code):
        line_start = code.rfind("\n", 0, match.start()) + 1
        context = code[line_start : match.start()]
        # The statement the literal belongs to, for its constant's name.
        statement_start = max(code.rfind(";", 0, match.start()), code.rfind("}", 0, match.start()))
        statement = code[statement_start + 1 : match.start()]
        line_end = code.find("\n", match.end())
        rest_of_line = code[match.end() : line_end]
        if skip_not_shown and (
            NOT_SHOWN.search(context)
            or NOT_SHOWN.search(statement)
            # A row of the reader's table: first and second words, then a verb.
            or "VERB_" in rest_of_line
        ):
            continue
        yield "".join(unescape(body) for body in LITERAL.findall(match.group(0)))


def main():
    root = pathlib.Path(sys.argv[1])
    game_sources = [
        path
        for folder in ("console", "game", "input", "inventory", "scenes", "story")
        for path in sorted((root / "src" / folder).glob("*.cpp"))
    ]
    texts = {}
    for path in game_sources:
        for text in literal_runs(path, skip_not_shown=True):
            # A single word is a noun or a verb the game compares with, not
            # something it shows.
            if " " in text.strip() or text.endswith("\n") or len(text) > 20:
                texts.setdefault(text, path.relative_to(root))

    expected = []
    for path in sorted((root / "tests").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            expected.extend(literal_runs(path, skip_not_shown=False))
    playthrough = (root / "tests" / "transcripts" / "playthrough.out").read_text(encoding="utf-8")
    # Typed text comes in {delay|...} markers and wrapped text has newlines
    # for some of its spaces: take the markers away and read both as spaces.
    plain = re.sub(r"\{\d+\|", "", playthrough).replace("}", "")
    flat = plain.replace("\n", " ")
    corpus = "\x00".join(expected)
    # The tests write a long text with the wrap rule's line ends in it.
    flat_corpus = corpus.replace("\n", " ")

    unreached = []
    for text, path in texts.items():
        words = text.strip()
        flat_words = words.replace("\n", " ")
        if words in corpus or words in plain or flat_words in flat or flat_words in flat_corpus:
            continue
        unreached.append((path, text))
    for path, text in unreached:
        print(f"{path}: {text!r}")
    print(f"{len(texts)} texts of the game, {len(unreached)} reached by no test")
    return 1 if unreached else 0


if __name__ == "__main__":
    sys.exit(main())
