#!/usr/bin/env python3
"""Checks that every relative link of the Markdown files under ROOT resolves: the file or folder
it names exists, and an #anchor names a heading of the Markdown file it points into, by the
heading slugs GitHub gives (lower case, punctuation dropped, spaces to hyphens, "-1", "-2", ...
after repeats). Links in fenced code and in `code spans` are text, not links; addresses with a
scheme (https:, mailto:) are not checked. build/, .git/ and node_modules/ are left out.

Usage: check-links.py ROOT
Prints one line per broken link, "FILE:LINE: ...", and exits 1 when there is one; 0 otherwise.
"""
import os
import re
import sys
import urllib.parse

SKIP = {"build", ".git", "node_modules"}
FENCE = re.compile(r"^ {0,3}(```+|~~~+)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target "title") and ![alt](target); the text may hold one level of brackets.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s+<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTML = re.compile(r"""<(?:a|img)\s[^>]*?(?:href|src)\s*=\s*["']([^"']*)["']""", re.I)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def slug(text):
    text = CODE_SPAN.sub(lambda m: m.group(2), text)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link in a heading: its text
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def lines_outside_code(path):
    """(number, line) of each line outside fenced code."""
    fence = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            m = FENCE.match(line)
            if fence:
                if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                    fence = None
                continue
            if m:
                fence = m.group(1)
                continue
            yield number, line


def anchors(path, cache={}):
    if path not in cache:
        seen, found = {}, set()
        for _, line in lines_outside_code(path):
            m = HEADING.match(line)
            if not m:
                continue
            base = slug(m.group(2))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        for _, line in lines_outside_code(path):  # explicit anchors: <a name="x"> or id="x"
            for m in re.finditer(r"""<a\s[^>]*?(?:name|id)\s*=\s*["']([^"']+)["']""", line, re.I):
                found.add(m.group(1))
        cache[path] = found
    return cache[path]


def targets(line):
    spans = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
    for pattern in (INLINE, HTML):
        for m in pattern.finditer(spans):
            yield m.group(1)
    m = REFERENCE.match(spans)
    if m:
        yield m.group(1)


def check(root):
    problems = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP)
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, root)
            for number, line in lines_outside_code(path):
                for target in targets(line):
                    if not target or SCHEME.match(target):
                        continue
                    file_part, _, anchor = target.partition("#")
                    file_part = urllib.parse.unquote(file_part)
                    dest = os.path.normpath(os.path.join(folder, file_part)) if file_part else path
                    if file_part.startswith("/"):
                        problems.append(f"{shown}:{number}: {target}: an absolute path, which works on no other machine")
                    elif not os.path.exists(dest):
                        problems.append(f"{shown}:{number}: {target}: no such file")
                    elif anchor and dest.endswith(".md") and anchor not in anchors(dest):
                        problems.append(f"{shown}:{number}: {target}: no heading #{anchor} in "
                                        f"{os.path.relpath(dest, root)}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: check-links.py ROOT", file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
