#!/usr/bin/env bash
# The layering check fails on each kind of bad include, naming the file and the include, and passes
# on the tree itself. Works on a copy of the instrument's and the hosts' folders in a temporary folder; the tree
# is never touched.
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0

# Each case: the file that gets the include, the include line, the name the report must give.
cases=(
  'core/power.cpp|#include "host/common/sim_host.h"|host/common/sim_host.h'
  'lcd/text.cpp|#include <SDL2/SDL.h>|SDL2/SDL.h'
  'modes/chart.cpp|#include <png.h>|png.h'
  'sim/refresh.cpp|#include "lcd/text.h"|lcd/text.h'
  'sim/noise.h|  #  include "modes/chart.h"|modes/chart.h'
  'storage/settings.cpp|#include "ui/pages.h"|ui/pages.h'
  'ui/choosers.cpp|#include "modes/entries.h"|modes/entries.h'
  'modes/fwd_levels.cpp|#include "ui/screens.h"|ui/screens.h'
  'host/common/script.cpp|#include "host/window/sdl_window.h"|host/window/sdl_window.h'
  'host/capture/recorder.cpp|#include <SDL2/SDL.h>|SDL2/SDL.h'
  'host/skin/bmp_file.h|#include "host/window/keyboard.h"|host/window/keyboard.h'
  'host/web/web_host.cpp|#include <SDL.h>|SDL.h'
  'storage/settings.cpp|#include <zlib.h>|zlib.h'
  'sim/plant.h|#include <toml++/toml.h>|toml++/toml.h'
  'host/scenario/scenario_file.cpp|#include "host/window/window.h"|host/window/window.h'
  'host/scenario/scenario.h|#include <SDL2/SDL.h>|SDL2/SDL.h'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line name <<<"$c"
  rm -rf "$work/tree" && mkdir "$work/tree"
  for d in core lcd ui modes sim storage host; do cp -r "$root/$d" "$work/tree/"; done
  printf '%s\n' "$line" >>"$work/tree/$file"
  if out=$("$root/tools/check-layers.sh" "$work/tree"); then
    echo "FAIL: $file with '$line' passed the check"
    fail=1
  elif ! grep -q "^$file:[0-9]*: includes $name " <<<"$out"; then
    echo "FAIL: $file with '$line': the report does not name the file and the include:"
    echo "$out"
    fail=1
  fi
done

# Includes the rules allow: the instrument's own folders and the standard library.
rm -rf "$work/tree" && mkdir "$work/tree"
for d in core lcd ui modes sim storage host; do cp -r "$root/$d" "$work/tree/"; done
printf '#include "core/device_state.h"\n#include <cstdio>\n' >>"$work/tree/sim/refresh.cpp"
printf '#include "storage/channel_plan.h"\n' >>"$work/tree/storage/settings.cpp"
printf '#include "host/capture/png_io.h"\n' >>"$work/tree/host/common/script.cpp"
printf '#include <SDL2/SDL.h>\n#include "host/common/sim_host.h"\n' >>"$work/tree/host/window/keyboard.cpp"
printf '#include "core/screen_table.h"\n#include "lcd/text.h"\n' >>"$work/tree/ui/choosers.cpp"
printf '#include "core/screen_table.h"\n#include "modes/chart.h"\n' >>"$work/tree/modes/fwd_levels.cpp"
if ! out=$("$root/tools/check-layers.sh" "$work/tree"); then
  echo "FAIL: allowed includes were refused:"
  echo "$out"
  fail=1
fi
[ $fail = 0 ] && echo "the layering check catches every planted include"
exit $fail
