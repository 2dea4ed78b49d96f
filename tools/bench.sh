#!/usr/bin/env bash
# Measures speed (not part of the tests): builds the optimised benchmark build, times one event of
# every screen against a copy of the LCD frame (bench/screen_bench, which prints the table and fails
# when a screen is over its budget), then times the headless batch run of ten minutes of the return
# analyzer (6,000 frames and one PNG), which must take under a second; the CPU time of a headless
# run of a script of one `wait 0` (the start alone: under 4 ms, the best of 30 runs); and 1,000 short
# scripts run one process each, as a batch of screenshots would be (under 10 s in all); and the
# same 1,000 scripts as a suite of the test runner on 4 workers (under 2 s of wall time).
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

# Recordings: the same ten minutes recorded as a GIF and as an animated PNG (best of 3 each). Each
# file must be smaller than gifsicle -O2's GIF of the same frames (5,053,256 bytes) and be written
# within its format's time limit; the line gives the time's ratio to gifsicle -O2's on the GIF
# this recorder writes, measured on this machine kind (best of 3: 1,577 ms). Both must be at least
# three times faster than that: under 525 ms (the GIF, at about 350 ms, under 500).
rec_limit_bytes=5053256
gifsicle_ms=1577
declare -A rec_limit_ms=([gif]=500 [apng]=525)
for ending in gif apng; do
  sed "s/^wait 600000\$/record recording.$ending\nwait 600000\nstop/" "$script" > "$work/record-$ending.script"
  best=
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    (cd "$work" && "$sim" --headless --data "$work/data" --script "$work/record-$ending.script") || { status=1; break; }
    t=$((($(date +%s%N) - t0) / 1000000))
    [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
  done
  size=$(stat -c %s "$work/recording.$ending" 2>/dev/null || echo 0)
  limit=${rec_limit_ms[$ending]}
  verdict="within its limits"
  { [ -n "$best" ] && [ "$best" -lt "$limit" ] && [ "$size" -gt 0 ] && [ "$size" -lt "$rec_limit_bytes" ]; } ||
    { verdict="OVER"; status=1; }
  ratio="?"
  if [ -n "$best" ] && [ "$best" -gt 0 ]; then
    r=$((gifsicle_ms * 100 / best))
    ratio=$(printf '%d.%02d' $((r / 100)) $((r % 100)))
  fi
  printf 'recording: 10 min of the return analyzer as %s: %s bytes in %s ms, %sx faster than gifsicle -O2 (%s ms) (best of 3; limits %s bytes, %s ms): %s\n' \
    "$(tr a-z A-Z <<<"$ending")" "$size" "${best:-?}" "$ratio" "$gifsicle_ms" "$rec_limit_bytes" "$limit" "$verdict"
done

# The start: the CPU time (user + system) of a whole headless run of a script that does nothing
# (one `wait 0`: a script with no command at all is refused).
printf 'wait 0\n' > "$work/start.script"
if cpu=$(build/bench/bench/child_cpu 30 "$sim" --headless --data "$work/data" --script "$work/start.script"); then
  read -r cpu_best cpu_median <<<"$cpu"
  verdict="within its budget"
  [ "$cpu_best" -lt 4000 ] || { verdict="OVER"; status=1; }
  printf 'headless start: a script of one wait 0 in %d.%02d ms of CPU (best of 30, median %d.%02d ms; budget 4 ms): %s\n' \
    $((cpu_best / 1000)) $((cpu_best % 1000 / 10)) $((cpu_median / 1000)) $((cpu_median % 1000 / 10)) "$verdict"
else
  echo "headless start: the script of one wait 0 did not run" >&2
  status=1
fi

# A batch: 1,000 short scripts (power on, a few keys, one LCD picture), one process each.
mkdir "$work/batch"
keys=("tap f2" "tap f3" "tap down\ntap enter" "tap f1\ntap up" "tap right\ntap right" "tap down\ntap down\ntap enter")
for i in $(seq -w 0 999); do
  printf "hold power 1000\n${keys[$((10#$i % ${#keys[@]}))]}\nwait 300\nlcd %s\n" "$work/batch/$i.png" > "$work/batch/$i.script"
done
t0=$(date +%s%N)
for f in "$work/batch"/*.script; do
  "$sim" --headless --data "$work/data" --script "$f" || { echo "batch: $f failed" >&2; status=1; break; }
done
t=$((($(date +%s%N) - t0) / 1000000))
shots=$(find "$work/batch" -name '*.png' -size +0 | wc -l)
[ "$shots" -eq 1000 ] || { echo "batch: $shots of 1000 pictures written" >&2; status=1; }
verdict="within its budget"
[ "$t" -lt 10000 ] || { verdict="OVER"; status=1; }
echo "headless batch: 1,000 short scripts, one process each, in $t ms (budget 10,000 ms): $verdict"

# The same scripts as a suite: the test runner forks one child per script after one start.
rm -f "$work/batch"/*.png
t0=$(date +%s%N)
summary=$("$sim" --data "$work/data" --test "$work/batch" -j 4 | tail -n 1) || { echo "runner: the suite failed: $summary" >&2; status=1; }
t=$((($(date +%s%N) - t0) / 1000000))
[ "$summary" = "1000 passed, 0 failed" ] || { echo "runner: '$summary', not '1000 passed, 0 failed'" >&2; status=1; }
shots=$(find "$work/batch" -name '*.png' -size +0 | wc -l)
[ "$shots" -eq 1000 ] || { echo "runner: $shots of 1000 pictures written" >&2; status=1; }
verdict="within its budget"
[ "$t" -lt 2000 ] || { verdict="OVER"; status=1; }
echo "test runner: 1,000 short scripts, --test -j 4, in $t ms of wall time (budget 2,000 ms): $verdict"
exit $status
