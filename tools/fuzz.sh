#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# pixels checked against the LCD), replays every committed corpus input once, then fuzzes each
# target for SECONDS (default 60) on a copy of its corpus in a temporary folder; the committed
# corpus never grows. Fails on any crash, sanitizer report, timeout, leak or failed invariant, and
# keeps the input that caused it in build/fuzz/artifacts/. Prints each target's number of runs.
# Usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac
targets=(keys settings plan pictures script scenario)

tools/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets -j"$(nproc)"

bin=build/fuzz/tests/fuzz
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The targets make their data folders under TMPDIR: inside the work folder, removed with it.
export TMPDIR=$work

# -timeout: one input running this long is a hang; -error_exitcode is libFuzzer's default (77) for
# crashes and sanitizer reports, -timeout_exitcode for hangs.
common=(-timeout=20 -rss_limit_mb=2048 -error_exitcode=77 -timeout_exitcode=78)
declare -A maxlen=([keys]=1024 [settings]=400 [plan]=2048 [pictures]=16384 [script]=2048 [scenario]=4096)

fail=0
echo "== replaying the committed corpus"
for t in "${targets[@]}"; do
  files=(tests/fuzz/corpus/"$t"/*)
  if ! "$bin/fuzz_$t" "${common[@]}" -artifact_prefix="$artifacts/$t-" "${files[@]}" >"$work/replay-$t.log" 2>&1; then
    echo "fuzz_$t: a committed input fails:" >&2
    tail -n 40 "$work/replay-$t.log" >&2
    fail=1
  else
    echo "fuzz_$t: ${#files[@]} inputs pass"
  fi
done
[ $fail -eq 0 ] || exit 1

echo "== fuzzing each target for $seconds s"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus-$t"
  cp tests/fuzz/corpus/"$t"/* "$work/corpus-$t/"
  timeout --kill-after=30 $((seconds + 120)) \
    "$bin/fuzz_$t" "${common[@]}" -max_len="${maxlen[$t]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" "$work/corpus-$t" >"$work/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/fuzz-$t.log" | tail -n 1 || true)
  if [ $rc -ne 0 ] || [ -z "$runs" ] || grep -q -E 'ERROR: (Address|UndefinedBehavior|Leak)Sanitizer|runtime error:' "$work/fuzz-$t.log"; then
    echo "fuzz_$t: FAILED (exit status $rc); the input is kept in $artifacts/" >&2
    grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED)' "$work/fuzz-$t.log" | tail -n 60 >&2
    fail=1
  else
    echo "fuzz_$t: $runs"
  fi
done
exit $fail
