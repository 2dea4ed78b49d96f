#!/usr/bin/env bash
# Makes the user guide: runs every docs/guide/<name>.script headless with --export on a fresh
# instrument and a fresh copy of data/, at scale 2, into docs/guide/<name>/ (its numbered pictures,
# index.md and index.html), and writes docs/guide/README.md, which lists the chapters by the
# `title` line of each script. A chapter is one script; its prose is its `note` lines.
# Usage: tools/guide.sh [BUILD_DIR]              (default: build/release, built first)
#        tools/guide.sh BUILD_DIR --check DIR    makes the guide in DIR instead (DIR/guide/...) and
#                                                fails when it differs from the committed one
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$1
  shift
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" >/dev/null
fi
out=docs/guide
check=
case "${1:-}" in
  --check) [ $# = 2 ] || { echo "usage: $0 BUILD_DIR --check DIR" >&2; exit 2; }; out=$2/guide; check=1 ;;
  "") ;;
  *) echo "usage: $0 [BUILD_DIR] [--check DIR]" >&2; exit 2 ;;
esac
sim="$(realpath "$build/tavrix-sim")"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-guide.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -n "$check" ]; then
  mkdir -p "$out"
  [ "$(realpath "$out")" != "$(realpath docs/guide)" ] || { echo "guide: --check needs a folder other than docs/" >&2; exit 2; }
  rm -rf "$out"
  mkdir -p "$out"
fi
out=$(realpath "$out")

chapters=()
for script in docs/guide/*.script; do
  name=$(basename "$script" .script)
  title=$(sed -n 's/^title *//p' "$script" | head -1)
  [ -n "$title" ] || { echo "guide: $script has no title line" >&2; exit 1; }
  rm -rf "$work/data" "$out/$name"
  cp -r data "$work/data"
  "$sim" --headless --data "$work/data" --scale 2 --export "$out/$name" --script "$script" ||
    { echo "guide: $script failed" >&2; exit 1; }
  chapters+=("- [$title]($name/index.md) ([one page to print]($name/index.html))")
  [ -n "$check" ] || echo "docs/guide/$name/"
done

{
  echo "<!-- made by tools/guide.sh from docs/guide/*.script; edit the scripts, not this page -->"
  echo "# User guide"
  echo
  echo "The instrument, screen by screen: what each key and softkey does and what the screen then"
  echo "shows. Every chapter is made by its key script, \`docs/guide/<chapter>.script\`, run headless with"
  echo "\`--export\` (the [manual](../manual.md#key-scripts) tells how), so its pictures are the"
  echo "instrument's own and \`tools/guide.sh\` makes them again after a change. Each chapter is also one"
  echo "self-contained page to print or hand out."
  echo
  for c in "${chapters[@]}"; do echo "$c"; done
} >"$out/README.md"

if [ -n "$check" ]; then
  status=0
  diff -u docs/guide/README.md "$out/README.md" || status=1
  for script in docs/guide/*.script; do
    name=$(basename "$script" .script)
    for f in "$out/$name"/*; do
      cmp -s "$f" "docs/guide/$name/$(basename "$f")" ||
        { echo "guide: docs/guide/$name/$(basename "$f") differs from what its script makes ($f)"; status=1; }
    done
    for f in "docs/guide/$name"/*; do
      [ -f "$out/$name/$(basename "$f")" ] || { echo "guide: $f is not made by its script"; status=1; }
    done
  done
  for d in docs/guide/*/; do
    [ -f "docs/guide/$(basename "$d").script" ] || { echo "guide: $d has no script"; status=1; }
  done
  [ $status = 0 ] || echo "guide: tools/guide.sh rewrites the guide"
  exit $status
fi
