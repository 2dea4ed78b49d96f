#!/usr/bin/env bash
# Builds the web page (installing what is missing) into build/web/site and serves it on
# 127.0.0.1 with python3's static file server until interrupted. Any static server will do:
# the page needs no server code.
#   tools/web.sh              # http://127.0.0.1:8000/
#   tools/web.sh 8080         # another port
#   tools/web.sh --build-only # build, do not serve
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
serve=1
port=8000
for a in "$@"; do
  case $a in
    --build-only) serve=0 ;;
    [0-9]*) port=$a ;;
    *) echo "usage: $0 [--build-only] [PORT]" >&2; exit 2 ;;
  esac
done
cd "$root"
tools/deps.sh web >&2
. tools/quiet.sh
quietly "the web build" cmake --preset web
quietly "the web build" cmake --build --preset web -j"$(nproc)"
site=$root/build/web/site
[ $serve = 1 ] || exit 0
echo "tools/web.sh: the simulator is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
