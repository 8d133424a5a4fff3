#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets in an ignored cache.

    fuzz/make-seeds.py [--cache fuzz/.cache] [--seed-writer build/fuzz/bin/orvocss_fuzz_seeds]

Sources: the style sheets fetched by fetch-corpus.sh (real-world CSS from
pinned npm packages), the examples and test fixtures of this repository
(parser and import case files), and hand-made UTF-16 variants. Large sheets
are cut at rule ends into pieces of at most 16 KB, so one execution stays
fast. Colour and length values are pulled out of all of them for the value
targets. The export seeds come from the seed writer (host blocks built field
by field, and the records of every CSS seed wrapped in a block).

Leaves <cache>/seeds/{import,export,roundtrip,colour,length}/.
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PIECE = 16 * 1024


def case_texts(path):
    """CSS of every case in a case file ("== title", CSS lines, "--")."""
    texts, current = [], None
    for line in open(path, encoding="latin-1").read().split("\n"):
        if line.startswith("== "):
            current = []
        elif line == "--" and current is not None:
            text = "\n".join(current)
            text = re.sub(r"\\x([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), text)
            text = re.sub(r"\\\{(\d+)\*(.)\}", lambda m: m.group(2) * min(int(m.group(1)), 4096), text)
            text = text.replace("\\t", "\t").replace("\\r", "\r").replace("\\v", "\v").replace("\\f", "\f")
            text = text.replace("\\0", "\0").replace("\\\\", "\\")
            texts.append(text.encode("latin-1"))
            current = None
        elif current is not None:
            current.append(line)
    return texts


def pieces(data):
    """A style sheet cut after "}" into pieces of at most PIECE bytes."""
    out, start = [], 0
    while start < len(data):
        end = start + PIECE
        if end < len(data):
            cut = data.rfind(b"}", start, end)
            end = cut + 1 if cut > start else end
        out.append(data[start:end])
        start = end
    return out


def write(directory, data, tag):
    os.makedirs(directory, exist_ok=True)
    name = tag + "-" + hashlib.sha1(data).hexdigest()[:12]
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cache", default=os.path.join(HERE, ".cache"))
    ap.add_argument("--seed-writer", default=os.path.join(ROOT, "build", "fuzz", "bin", "orvocss_fuzz_seeds"))
    args = ap.parse_args()
    seeds = os.path.join(args.cache, "seeds")

    sheets = []  # (tag, bytes)
    css_dir = os.path.join(args.cache, "css")
    if os.path.isdir(css_dir):
        for name in sorted(os.listdir(css_dir)):
            sheets.append(("npm", open(os.path.join(css_dir, name), "rb").read()))
    for sub in ("examples", "tests", "docs"):
        for dirpath, _, files in os.walk(os.path.join(ROOT, sub)):
            for name in sorted(files):
                path = os.path.join(dirpath, name)
                if name.endswith(".css"):
                    sheets.append(("repo", open(path, "rb").read()))
                elif name in ("parse_cases.txt", "import_cases.txt"):
                    sheets.extend(("case", t) for t in case_texts(path))

    small = []
    for tag, data in sheets:
        small.extend((tag, p) for p in pieces(data) if p.strip())
    for tag, data in small:
        text = data.split(b"\0")[0]
        write(os.path.join(seeds, "import"), data, tag)
        write(os.path.join(seeds, "roundtrip"), text, tag)
    # UTF-16 forms: the flag bytes of the import target, and marks as raw bytes
    # in both orders (the filter itself sees the mark), odd lengths included.
    for tag, data in small[::7]:
        body = data.split(b"\0")[0][:4096]
        write(os.path.join(seeds, "import"), b"\x01" + body, "utf16le")
        write(os.path.join(seeds, "import"), b"\x02" + body, "utf16be")
        wide = body.decode("latin-1").encode("utf-16-le")
        write(os.path.join(seeds, "import"), b"\xff\xfe" + wide, "bom-le")
        write(os.path.join(seeds, "import"), b"\xfe\xff" + body.decode("latin-1").encode("utf-16-be"), "bom-be")
        write(os.path.join(seeds, "import"), b"\xff\xfe" + wide[:-1], "bom-odd")
    for text in ("h1 { color: red }", "p.x { font: italic bold 12pt/1.2 \u00c9cole, serif }",
                 "\u20ac { margin: 1em }", "h1 { color: \u0100 }"):
        write(os.path.join(seeds, "import"), b"\xff\xfe" + text.encode("utf-16-le"), "hand-le")
        write(os.path.join(seeds, "import"), b"\xfe\xff" + text.encode("utf-16-be"), "hand-be")

    colour = re.compile(rb"(?:color|background)\s*:\s*([^;}]{1,60})")
    length = re.compile(rb"(?:margin|padding|width|height|size|indent|line-height|top|left|right|bottom)[a-z-]*\s*:\s*([^;}]{1,40})")
    colours, lengths = set(), set()
    for _, data in sheets:
        colours.update(m.group(1).strip() for m in colour.finditer(data))
        lengths.update(w for m in length.finditer(data) for w in m.group(1).split())
    for v in sorted(colours)[:3000]:
        write(os.path.join(seeds, "colour"), v, "v")
    for v in sorted(lengths)[:3000]:
        write(os.path.join(seeds, "length"), v, "v")

    if os.path.exists(args.seed_writer):
        subprocess.run([args.seed_writer, os.path.join(seeds, "export"), os.path.join(seeds, "roundtrip")], check=True)
    else:
        print("no seed writer at %s: no export seeds" % args.seed_writer, file=sys.stderr)
    for target in sorted(os.listdir(seeds)):
        print("%-10s %5d seeds" % (target, len(os.listdir(os.path.join(seeds, target)))))


if __name__ == "__main__":
    main()
