#!/usr/bin/env bash
# Builds the simulator (installing what is missing) and opens its window. Arguments go to
# tavrix-sim, which runs in the current folder (where screenshots go, and headless pictures):
#   tools/run.sh --scale 2
#   tools/run.sh --headless --script my.script
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
headless=0
for a in "$@"; do
  case $a in --headless | --test | --help | -h | --version) headless=1 ;; esac
done
if [ $headless = 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  echo "tools/run.sh: no display to open the window on (DISPLAY is not set);" \
    "run headless instead: tools/run.sh --headless --script FILE (README.md, Key scripts)" >&2
  exit 2
fi
cd "$root"
tools/deps.sh run >&2
# The build says nothing unless it fails: standard output is the program's alone, so that
# `tools/run.sh --headless ... > file` holds only what the program printed.
. tools/quiet.sh
quietly "the build" cmake --preset release
quietly "the build" cmake --build --preset release -j"$(nproc)"
cd "$here"
exec "$root/build/release/tavrix-sim" "$@"
