#!/usr/bin/env bash
# Measures the desktop window under Xvfb: CPU use over 20 s (/usr/bin/time), timer lateness and
# the time from start to the first frame, with the instrument off, on the Modes list, and on the
# return spectrum analyzer (ten frames a second). First it measures the same way a bare SDL window
# of the same size (tools/window_floor.cpp): what starting any SDL window costs on this machine,
# the part of each figure the simulator cannot go below; and beside each screen's presents, the
# CPU of one write waking a sleeping process (tools/wakeup_floor.cpp), which every present pays
# to wake the X server. Not part of the tests: it takes a minute and a half.
# Usage: tools/window-cpu.sh [BUILD_DIR] [SECONDS]   (default build/release, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
secs=${2:-20}
sim="$(realpath "$build/tavrix-sim")"  # started as users start it: it becomes tavrix-sim-window
cmake --build "$build" --target window-floor wakeup-floor >/dev/null
floor="$(realpath "$build/window-floor")"
wakeup="$(realpath "$build/wakeup-floor")"
for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "window-cpu: $tool is missing (tools/deps.sh test)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r data "$work/data"
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 2> "$work/xvfb.log" &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

# Clicks at a key's hotspot centre (client pixels), or holds it for a while.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.1; }
hold() { xdotool mousemove --window "$win" "$1" "$2" mousedown 1; sleep "$3"; xdotool mouseup 1; sleep 0.1; }

measure() {  # name, budget (% of a core over the whole run), budget of CPU per present of the
            # LCD (us, or - for none), then the keys to reach the screen
  local name=$1 budget=$2 frame_budget=$3
  shift 3
  local t0
  t0=$(date +%s%N)
  TAVRIX_TIMING="$work/timing" /usr/bin/time -f '%U %S' -o "$work/time" \
    timeout -s TERM "$secs" "$sim" --data "$work/data" &
  local pid=$!
  sleep 0.2  # not to compete with the start that is being timed
  win=
  for _ in $(seq 400); do
    win=$(xdotool search --onlyvisible --name '^TavrixMini$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.02
  done
  sleep 0.1
  "$@"
  wait "$pid" || true
  local first user sys total start
  first=$(awk '/first_frame_realtime_ns/ {print $2}' "$work/timing")
  total=$(awk '/cpu_us_total/ {print $2}' "$work/timing")
  start=$(awk '/cpu_us_to_first_frame/ {print $2}' "$work/timing")
  read -r user sys < <(tail -1 "$work/time")  # after a line on timeout's exit status
  local pct verdict=within
  pct=$(echo "($user + $sys) * 100 / $secs" | bc -l)
  [ "$(echo "$pct < $budget" | bc -l)" = 1 ] || verdict=OVER
  printf '%-16s cpu %4.2f %% of a core (time; budget %s %%: %s), %5.3f %% (rusage: %d ms to the first frame, then %5.3f %%)\n' \
    "$name" "$pct" "$budget" "$verdict" "$(echo "$total / $secs / 10000" | bc -l)" \
    $((start / 1000)) "$(echo "($total - $start) / $secs / 10000" | bc -l)"
  printf '%-16s first frame %d ms after start; timer lateness: %s\n' "" $(((first - t0) / 1000000)) \
    "$(awk '/expiries|late_us/ {printf "%s %s  ", $1, $2}' "$work/timing")"
  local frames median p90 presents present_median present_p90
  read -r frames median p90 presents present_median present_p90 < <(awk '
    /^frames / {f = $2} /^frame_cpu_us_median/ {m = $2} /^frame_cpu_us_p90/ {p = $2}
    /^lcd_presents/ {n = $2} /^present_cpu_us_median/ {pm = $2} /^present_cpu_us_p90/ {pp = $2}
    END {print f, m, p, n, pm, pp}' "$work/timing")
  verdict=
  if [ "$frame_budget" != - ]; then
    verdict="; budget $frame_budget us: within"
    [ "$(echo "$present_median <= $frame_budget" | bc -l)" = 1 ] || verdict="; budget $frame_budget us: OVER"
  fi
  printf '%-16s %d LCD presents, CPU each: median %s us, p90 %s us%s\n' "" "$presents" "$present_median" \
    "$present_p90" "$verdict"
  if [ "$presents" -gt 0 ]; then
    local wake
    read -r wake _ < <("$wakeup")
    printf '%-16s (of which no present can avoid one write waking the X server: on this machine now, a write\n' ""
    printf '%-16s waking a sleeping process costs %s us, median of 200)\n' "" "$wake"
  fi
  printf '%-16s %d frames, CPU from one to the next (wake-up, event, present): median %s us, p90 %s us\n' "" \
    "$frames" "$median" "$p90"
}

measure_floor() {  # the bare SDL window: started, painted, left alone
  /usr/bin/time -f '%U %S' -o "$work/time" timeout -s TERM "$secs" "$floor" > "$work/floor" || true
  local user sys total
  read -r user sys < <(tail -1 "$work/time")
  total=$(awk '/cpu_us_total/ {print $2}' "$work/floor")
  printf '%-16s cpu %4.2f %% of a core (time), %5.3f %% (rusage: %d ms, nearly all of it the start)\n' \
    "bare SDL window" "$(echo "($user + $sys) * 100 / $secs" | bc -l)" "$(echo "$total / $secs / 10000" | bc -l)" \
    $((total / 1000))
}

off() { :; }
modes() { hold 133 592 1.3; }
rtn() { modes; click 199 537; click 199 537; click 199 494; click 199 494; }
echo "$build, $secs s each, under Xvfb"
measure_floor
measure "instrument off" 0.1 - off
measure "Modes list" 0.1 - modes
measure "return spectrum" 0.5 50 rtn
