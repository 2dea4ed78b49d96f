#!/usr/bin/env bash
# Rewrites what the program writes into the docs: every docs/examples/<name>.script runs headless
# on a fresh copy of data/ in a folder of its own and writes <name>.json there (with the options of
# <name>.args, if there is one, and then its standard output is <name>-lines.txt); the bundled
# scenarios are shown as they are (scenario-<name>.toml); `--help` runs with
# `--data data`, so that its last line names no machine's folder. The blocks
# "<!-- example begin: NAME -->" of README.md and docs/*.md then get those outputs
# (tools/fill_examples.py).
# Usage: tools/docs.sh [BUILD_DIR]               rewrites the docs (default build/release, built first)
#        tools/docs.sh BUILD_DIR --check DIR     writes the regenerated docs into DIR instead and
#                                                fails, with a diff, when the committed ones differ
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ $# -ge 1 ]; then
  build=$1
  shift
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" >/dev/null
fi
check=()
case "${1:-}" in
  --check) [ $# = 2 ] || { echo "usage: $0 BUILD_DIR --check DIR" >&2; exit 2; }; check=(--check "$2") ;;
  "") ;;
  *) echo "usage: $0 [BUILD_DIR] [--check DIR]" >&2; exit 2 ;;
esac
sim="$(realpath "$build/tavrix-sim")"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

for script in docs/examples/*.script; do
  name=$(basename "$script" .script)
  mkdir "$work/$name"
  cp -r data "$work/$name/data"
  # NAME.args beside a script holds more options (a scenario and its report); such a run's
  # standard output is an example too (NAME-lines.txt), and its computer's clock is fixed, so that the
  # report's times read the same on every run.
  args=()
  [ -f "docs/examples/$name.args" ] && read -ra args <"docs/examples/$name.args"
  (cd "$work/$name" && SOURCE_DATE_EPOCH=1799053200 "$sim" --headless --data data "${args[@]}" --script "$root/$script" \
    >stdout.txt) || { echo "docs: $script failed" >&2; exit 1; }
  [ -f "$work/$name/$name.json" ] || { echo "docs: $script wrote no $name.json" >&2; exit 1; }
  mv "$work/$name/$name.json" "$work/out/"
  [ ${#args[@]} -eq 0 ] || mv "$work/$name/stdout.txt" "$work/out/$name-lines.txt"
done
# The bundled scenarios, shown whole in the trainer's guide.
for scenario in data/scenarios/*.toml; do
  cp "$scenario" "$work/out/scenario-$(basename "$scenario")"
done
mkdir "$work/help"
cp -r data "$work/help/data"
(cd "$work/help" && "$sim" --help --data data) >"$work/out/help.txt"

files=(README.md)
while IFS= read -r f; do files+=("$f"); done < <(find docs -name '*.md' | sort)
python3 tools/fill_examples.py "${check[@]}" "$work/out" "$root" "${files[@]}"
