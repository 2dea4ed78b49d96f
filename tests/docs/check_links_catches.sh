#!/usr/bin/env bash
# The link check fails on each kind of broken link, naming the file, the line and the link, and
# passes on links that resolve, however they are written. Each case is a tiny folder of Markdown
# files made in a temporary folder; the tree itself is never touched.
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-links.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0

# Writes the files of a case: "path|line\nline" entries, \n between the lines of a file.
plant() {
  rm -rf "$work/tree" && mkdir "$work/tree"
  local entry path text
  for entry in "$@"; do
    path=${entry%%|*}
    text=${entry#*|}
    mkdir -p "$(dirname "$work/tree/$path")"
    printf '%b\n' "$text" >"$work/tree/$path"
  done
}

# Each broken case: the report line it must give, then the files.
broken() {
  local expect=$1
  shift
  plant "$@"
  if out=$(python3 "$root/tools/check-links.py" "$work/tree"); then
    echo "FAIL: passed, but should report '$expect'"
    fail=1
  elif ! grep -qxF "$expect" <<<"$out"; then
    echo "FAIL: should report '$expect'; reported:"
    echo "$out"
    fail=1
  fi
}

broken 'a.md:2: nope.md: no such file' 'a.md|# A\nSee [the other page](nope.md).'
broken 'a.md:1: pics/x.png: no such file' 'a.md|![a picture](pics/x.png)'
broken 'a.md:3: #bottom: no heading #bottom in a.md' 'a.md|# Top\n\n[down](#bottom)'
broken 'a.md:1: b.md#gone: no heading #gone in b.md' 'a.md|[there](b.md#gone)' 'b.md|# Here'
broken 'sub/c.md:1: b.md: no such file' 'sub/c.md|[up](b.md)' 'b.md|# B'
broken 'a.md:4: #same-2: no heading #same-2 in a.md' 'a.md|# Same\n## Same\n\n[third](#same-2)'
broken 'a.md:3: missing.md: no such file' 'a.md|Text [ref][1].\n\n[1]: missing.md'
broken 'a.md:1: /etc/passwd: an absolute path, which works on no other machine' 'a.md|[abs](/etc/passwd)'
broken 'a.md:1: b.md#Here: no heading #Here in b.md' 'a.md|[case](b.md#Here)' 'b.md|# Here'
broken 'a.md:1: b.md: no such file' 'a.md|<img src="b.md"> after `[fine](nowhere.md)`'

# Links that resolve: a heading with code, punctuation and a link, repeats, a folder, a picture,
# a reference, up from a subfolder, and links that are only text (code, fences, addresses).
plant \
  'a.md|# The manual\n## `--scale N`: the size, in pixels\n## Repeat\n## Repeat\n### See [b](b.md)\n<a name="kept"></a>' \
  'b.md|# B\n[scale](a.md#--scale-n-the-size-in-pixels) [again](a.md#repeat-1) [see](a.md#see-b) [kept](a.md#kept)\n[sub](sub/) ![pic](sub/p.png) [top](#b) [ref][r]\n\n[r]: a.md#the-manual' \
  'sub/c.md|[up](../a.md#repeat) `[code](nowhere.md)` <https://example.org/x> [web](https://example.org/y#z) [mail](mailto:a@b)\n```\n[fenced](nowhere.md)\n```' \
  'sub/p.png|not really a picture' \
  'build/d.md|[ignored, as build output](nowhere.md)'
if ! out=$(python3 "$root/tools/check-links.py" "$work/tree"); then
  echo "FAIL: links that resolve were refused:"
  echo "$out"
  fail=1
fi
[ $fail = 0 ] && echo "the link check catches every planted broken link"
exit $fail
