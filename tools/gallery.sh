#!/usr/bin/env bash
# Makes the gallery: runs every docs/gallery/<name>.script headless on a fresh instrument and a
# fresh copy of data/, writes its last frame to docs/gallery/<name>.png, and rewrites the gallery
# block of README.md. One screen is one script: its first line "# Title" is the caption, and a
# line "# picture: window" takes the whole window instead of the LCD.
# Usage: tools/gallery.sh [BUILD_DIR]   (default: build/release, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$1
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" >/dev/null
fi
sim="$(realpath "$build/tavrix-sim")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows=()
window=
for script in docs/gallery/*.script; do
  name=$(basename "$script" .script)
  title=$(head -1 "$script" | sed -n 's/^# *//p')
  what=lcd
  grep -qx '# picture: window' "$script" && what=window
  rm -rf "$work/data"
  cp -r data "$work/data"
  { cat "$script"; echo; echo "$what $PWD/docs/gallery/$name.png"; } |
    "$sim" --headless --data "$work/data" ||
    { echo "gallery: $script failed" >&2; exit 1; }
  if [ "$what" = window ] && [ -z "$window" ]; then
    window="![${title}](docs/gallery/$name.png)"
  else
    rows+=("![${title}](docs/gallery/$name.png)<br>${title}")
  fi
  echo "docs/gallery/$name.png"
done

# The README block: the window, then the screens three to a row.
block="$work/block.md"
{
  echo "<!-- gallery begin: made by tools/gallery.sh from docs/gallery/*.script -->"
  [ -n "$window" ] && { echo "$window"; echo; }
  echo "| | | |"
  echo "|---|---|---|"
  for ((i = 0; i < ${#rows[@]}; i += 3)); do
    echo "| ${rows[i]} | ${rows[i + 1]:-} | ${rows[i + 2]:-} |"
  done
  echo "<!-- gallery end -->"
} > "$block"
if grep -q '^<!-- gallery begin' README.md && grep -q '^<!-- gallery end -->' README.md; then
  awk -v block="$block" '
    /^<!-- gallery begin/ { while ((getline line < block) > 0) print line; skip = 1; next }
    /^<!-- gallery end -->/ { skip = 0; next }
    !skip { print }' README.md > "$work/README.md"
  cat "$work/README.md" > README.md
else
  echo "gallery: README.md has no gallery block; add one with the markers of $block" >&2
fi
