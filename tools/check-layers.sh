#!/usr/bin/env bash
# Checks the layering of the instrument library by its #include lines:
#   - the instrument (core, lcd, ui, modes, sim, storage) includes nothing from host/, no SDL
#     header and no libpng header: it builds and runs with the standard library alone;
#   - sim/ (the generators) and storage/ (the files) include nothing from lcd/, ui/ or modes/:
#     they fill and keep state, and never draw;
#   - ui/ (tab pages, settings pages, choosers) and modes/ (the measurement modes) include nothing
#     of each other: a chooser starts a mode, and a mode goes back to a chooser, through the screen
#     table in core/, so no circle runs between the two.
#   - of the hosts, only host/window/ knows the window: host/common/ (the headless program's
#     logic), host/skin/, host/capture/, host/scenario/ and host/web/ include nothing from
#     host/window/ and no SDL header, so the headless program, capture and scenarios never need
#     the window's code.
# Prints one line per offending include, "FILE:LINE: includes X (reason)", and exits 1 if any.
# Usage: tools/check-layers.sh [ROOT]   (default: the repository this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
bad=0
report() {  # file:line, the included name, the reason
  echo "$1: includes $2 ($3)"
  bad=1
}
# Each include line of the sources below a folder, as "FILE:LINE NAME".
includes() {
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$1" |
    sed -E 's/^([^:]*:[0-9]*):[^#]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1 \2/' || true
}
for dir in core lcd ui modes sim storage; do
  [ -d "$dir" ] || continue
  while read -r where name; do
    case $name in
      host/*) report "$where" "$name" "the instrument never includes the hosts" ;;
      SDL* | SDL2/* | png.h | libpng*/* | gif_lib.h | zlib.h | libdeflate.h | nlohmann/* | toml++/* | emscripten*) report "$where" "$name" "the instrument needs only the standard library" ;;
    esac
    case $dir/$name in
      sim/lcd/* | sim/ui/* | sim/modes/*) report "$where" "$name" "generators never draw" ;;
      storage/lcd/* | storage/ui/* | storage/modes/*) report "$where" "$name" "storage never draws" ;;
      ui/modes/*) report "$where" "$name" "pages and choosers reach the modes through the screen table" ;;
      modes/ui/*) report "$where" "$name" "modes reach the pages and choosers through the screen table" ;;
    esac
  done < <(includes "$dir")
done
for dir in host/common host/skin host/capture host/scenario host/web; do
  [ -d "$dir" ] || continue
  while read -r where name; do
    case $name in
      host/window/*) report "$where" "$name" "only the window includes the window's files" ;;
      SDL* | SDL2/*) report "$where" "$name" "only the window knows SDL" ;;
    esac
  done < <(includes "$dir")
done
exit $bad
