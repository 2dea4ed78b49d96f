#!/usr/bin/env bash
# Makes the gallery: runs every docs/gallery/<name>.script headless on a fresh instrument and a
# fresh copy of data/, writes its last frame to docs/gallery/<name>.png, and writes the page
# docs/gallery.md that shows them all. One screen is one script: its first line "# Title" is the
# caption, and a line "# picture: window" takes the whole window instead of the LCD.
# Usage: tools/gallery.sh [BUILD_DIR]              (default: build/release, built first)
#        tools/gallery.sh BUILD_DIR --check DIR    makes the gallery in DIR instead (DIR/gallery.md,
#                                                  DIR/gallery/*.png) and fails when it differs
#                                                  from the committed one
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
out=docs
check=
case "${1:-}" in
  --check) [ $# = 2 ] || { echo "usage: $0 BUILD_DIR --check DIR" >&2; exit 2; }; out=$2; check=1 ;;
  "") ;;
  *) echo "usage: $0 [BUILD_DIR] [--check DIR]" >&2; exit 2 ;;
esac
sim="$(realpath "$build/tavrix-sim")"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-gallery.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -n "$check" ]; then
  mkdir -p "$out"
  [ "$(realpath "$out")" != "$(realpath docs)" ] || { echo "gallery: --check needs a folder other than docs/" >&2; exit 2; }
  rm -rf "$out/gallery" "$out/gallery.md"
fi
mkdir -p "$out/gallery"
out=$(realpath "$out")

rows=()
window=
for script in docs/gallery/*.script; do
  name=$(basename "$script" .script)
  title=$(head -1 "$script" | sed -n 's/^# *//p')
  what=lcd
  grep -qx '# picture: window' "$script" && what=window
  rm -rf "$work/data"
  cp -r data "$work/data"
  { cat "$script"; echo; echo "$what $out/gallery/$name.png"; } |
    "$sim" --headless --data "$work/data" ||
    { echo "gallery: $script failed" >&2; exit 1; }
  if [ "$what" = window ] && [ -z "$window" ]; then
    window="![${title}](gallery/$name.png)"
  else
    rows+=("![${title}](gallery/$name.png)<br>${title}")
  fi
  [ -n "$check" ] || echo "docs/gallery/$name.png"
done

# The page: the window, then the screens three to a row.
{
  echo "<!-- made by tools/gallery.sh from docs/gallery/*.script; edit the scripts, not this page -->"
  echo "# Gallery"
  echo
  echo "Every picture is the last frame of its key script, \`docs/gallery/<name>.script\`, run headless"
  echo "on a fresh instrument; \`tools/gallery.sh\` makes them and this page. One more screen is one more"
  echo "script. Any script opens the window on its screen:"
  echo "\`tools/run.sh --script docs/gallery/16-rtn-spectrum.script\` (see the [manual](manual.md#key-scripts))."
  echo
  [ -n "$window" ] && { echo "$window"; echo; }
  echo "| | | |"
  echo "|---|---|---|"
  for ((i = 0; i < ${#rows[@]}; i += 3)); do
    echo "| ${rows[i]} | ${rows[i + 1]:-} | ${rows[i + 2]:-} |"
  done
} >"$out/gallery.md"

if [ -n "$check" ]; then
  status=0
  diff -u docs/gallery.md "$out/gallery.md" || status=1
  for f in "$out"/gallery/*.png; do
    cmp -s "$f" "docs/gallery/$(basename "$f")" ||
      { echo "gallery: docs/gallery/$(basename "$f") differs from what its script draws ($f)"; status=1; }
  done
  for f in docs/gallery/*.png; do
    [ -f "$out/gallery/$(basename "$f")" ] || { echo "gallery: $f has no script"; status=1; }
  done
  [ $status = 0 ] || echo "gallery: tools/gallery.sh rewrites the gallery"
  exit $status
fi
