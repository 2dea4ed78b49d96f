#!/usr/bin/env python3
"""Fills the program-written blocks of Markdown files from a folder of outputs.

A block is

    <!-- example begin: NAME -->
    ...
    <!-- example end -->

and its body becomes the output NAME.json (or NAME.txt, NAME.toml) of OUTPUTS, fenced as json (or
text, toml).
"NAME FIRST..LAST" shows only the document's top-level keys FIRST to LAST, each whole, as the
program wrote them (two spaces of indent, as in the document). Every output must be shown
somewhere, so that an example no page uses is noticed.

Usage: fill_examples.py OUTPUTS ROOT FILE...            rewrites the files in place
       fill_examples.py --check DIR OUTPUTS ROOT FILE... writes them into DIR, and fails with a diff
                                                        when one differs from the committed file
FILE is relative to ROOT. Exit status: 0 done (or all up to date), 1 out of date, 2 bad input.
"""
import difflib
import os
import re
import sys

BEGIN = re.compile(r"^<!-- example begin: ([A-Za-z0-9_-]+)(?: ([A-Za-z]+)\.\.([A-Za-z]+))? -->$")
END = "<!-- example end -->"
TOP_KEY = re.compile(r'^  "([A-Za-z]+)":')


class BadInput(Exception):
    pass


def excerpt(text, first, last, where):
    """The lines of the top-level keys first..last, each key with its whole value."""
    lines = text.rstrip("\n").split("\n")
    starts = [(i, m.group(1)) for i, line in enumerate(lines) if (m := TOP_KEY.match(line))]
    names = [n for _, n in starts]
    for key in (first, last):
        if key not in names:
            raise BadInput(f"{where}: the document has no top-level key '{key}'")
    a, b = names.index(first), names.index(last)
    if a > b:
        raise BadInput(f"{where}: '{first}' comes after '{last}' in the document")
    end = starts[b + 1][0] if b + 1 < len(starts) else len(lines) - 1  # before the closing brace
    return "\n".join(lines[starts[a][0]:end]) + "\n"


def fill(text, outputs, where, used):
    out, body, lines = [], None, text.split("\n")
    for number, line in enumerate(lines, 1):
        m = BEGIN.match(line)
        if body is not None:
            if line == END:
                out.append(body)
                out.append(line)
                body = None
            elif m:
                raise BadInput(f"{where}:{number}: an example begins inside another")
            continue
        out.append(line)
        if m:
            name, first, last = m.groups()
            if name not in outputs:
                raise BadInput(f"{where}:{number}: no example '{name}' (docs/examples/{name}.script writes none)")
            used.add(name)
            path, kind = outputs[name]
            with open(path, encoding="utf-8") as f:
                shown = f.read()
            if first:
                shown = excerpt(shown, first, last, f"{where}:{number}")
            if not shown.endswith("\n"):
                shown += "\n"
            body = f"```{kind}\n{shown}```"
            begun = number
        elif line == END:
            raise BadInput(f"{where}:{number}: an example ends that did not begin")
    if body is not None:
        raise BadInput(f"{where}:{begun}: the example '{name}' has no '{END}'")
    return "\n".join(out)


def main(argv):
    check = None
    if argv[:1] == ["--check"]:
        if len(argv) < 2:
            raise BadInput("--check needs a folder")
        check, argv = argv[1], argv[2:]
    if len(argv) < 3:
        raise BadInput("usage: fill_examples.py [--check DIR] OUTPUTS ROOT FILE...")
    folder, root, files = argv[0], argv[1], argv[2:]
    outputs = {}
    for entry in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(entry)
        kinds = {".json": "json", ".txt": "text", ".toml": "toml"}
        if ext in kinds:
            outputs[stem] = (os.path.join(folder, entry), kinds[ext])
    used, stale = set(), []
    for name in files:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            old = f.read()
        new = fill(old, outputs, name, used)
        target = os.path.join(check, name) if check else os.path.join(root, name)
        if check:
            os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
        if new != old or check:
            with open(target, "w", encoding="utf-8") as f:
                f.write(new)
        if new != old and check:
            stale.append(name)
            sys.stdout.writelines(difflib.unified_diff(
                old.splitlines(True), new.splitlines(True), name, f"{name} (as the program writes it)"))
    unused = sorted(set(outputs) - used)
    if unused:
        raise BadInput("shown nowhere: " + ", ".join(unused))
    for name in stale:
        print(f"{name}: its examples differ from what the program writes; tools/docs.sh rewrites them")
    return 1 if stale else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (BadInput, OSError) as e:
        print(f"fill_examples: {e}", file=sys.stderr)
        sys.exit(2)
