#!/usr/bin/env bash
# Regenerates the data files of data/serv (the three channel plans and the factory settings)
# from their readable sources in tools/, with the tools built in BUILD_DIR.
# Usage: tools/regen-data.sh BUILD_DIR [OUT_DIR]   (OUT_DIR default: data/serv of this checkout)
# Exits non-zero as soon as a tool fails.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=${2:-$root/data/serv}
for tool in mkplan mksettings; do
  if [ ! -x "$build/$tool" ]; then
    echo "$0: $build/$tool not found; build the $tool target first" >&2
    exit 1
  fi
done
mkdir -p "$out"
for plan in NTSC PAL_BG PAL_DK; do
  "$build/mkplan" "$root/tools/plans/$plan.txt" "$out/$plan"
done
"$build/mksettings" "$root/tools/factory_settings.txt" "$out/settings"
