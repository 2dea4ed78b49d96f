#!/usr/bin/env bash
# Measures speed (not part of the tests): builds the optimised benchmark build, times one event of
# every screen against a copy of the LCD frame (bench/screen_bench, which prints the table and fails
# when a screen is over its budget), then times the headless batch run of ten minutes of the return
# analyzer (6,000 frames and one PNG), which must take under a second.
# Usage: tools/bench.sh [screen_bench arguments, e.g. --benchmark_filter=Return]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"

status=0
build/bench/bench/screen_bench "$@" || status=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data "$work/data"
script="$(pwd)/bench/return_analyzer_10min.script"
sim="$(pwd)/build/bench/tavrix-sim"
best=
for _ in 1 2 3; do
  t0=$(date +%s%N)
  (cd "$work" && "$sim" --headless --data "$work/data" --script "$script")
  t=$((($(date +%s%N) - t0) / 1000000))
  [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
done
[ -s "$work/return-analyzer-10min.png" ] || { echo "headless batch run wrote no frame" >&2; status=1; }
verdict="within its budget"
[ "$best" -lt 1000 ] || { verdict="OVER"; status=1; }
echo
echo "headless: 10 min of the return analyzer (6,000 frames) and one PNG in $best ms (best of 3; budget 1000 ms): $verdict"
exit $status
