#!/usr/bin/env bash
# The web page in a real browser (installing what is missing): builds the page, serves it on a
# free 127.0.0.1 port, and runs tests/web/web_test.mjs in the system's Chromium against the
# headless program of the dev build (brought up to date here) and, for the speed figures, of an
# optimised build; then once more against the web archive (tools/package.sh web) unpacked into
# a temporary folder and served from there. The servers stop when the script ends.
#   tools/web-test.sh            # the test
#   tools/web-test.sh --shot F   # only the picture of the page for the README, into F
#   tools/web-test.sh --shot-scenario F   # only the picture of the scenario panel, into F
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
shot=
shot_option=
case ${1:-} in
  --shot | --shot-scenario) shot_option=$1; shot=$(realpath -m "${2:?$1 needs a file}") ;;
  "") ;;
  *) echo "usage: $0 [--shot FILE | --shot-scenario FILE]" >&2; exit 2 ;;
esac
tools/deps.sh web-test
tools/web.sh --build-only
. tools/quiet.sh
if [ -z "$shot" ]; then
  # Always the (incremental) build: an old program would be compared with the new page.
  quietly "the dev build" cmake --preset dev
  quietly "the dev build" cmake --build --preset dev -j"$(nproc)" --target tavrix-sim
  quietly "the release build" cmake --preset release
  quietly "the release build" cmake --build --preset release -j"$(nproc)" --target tavrix-sim
fi
(cd tests/web && quietly "npm ci" npm ci --no-audit --no-fund)

# A server of folder $1 on a port the system picks (its first line says which), stopped when
# the script ends; sets url.
servers=()
logs=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; wait "$s" 2>/dev/null || true; done; rm -rf "${logs[@]}"' EXIT
serve() {
  local log port=
  log=$(mktemp)
  logs+=("$log")
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$log" 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\) .*/\1/p' "$log")
    [ -n "$port" ] && break
    kill -0 "${servers[-1]}" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "tools/web-test.sh: the server did not start" >&2; cat "$log" >&2; exit 1; }
  url=http://127.0.0.1:$port/
}
serve build/web/site
if [ -n "$shot" ]; then
  node tests/web/web_test.mjs --url "$url" "$shot_option" "$shot"
  exit 0
fi
node tests/web/web_test.mjs --url "$url" --sim build/dev/tavrix-sim --sim-fast build/release/tavrix-sim \
  --data data --site build/web/site --out build/web/test-out

# The site as handed over: the web archive unpacked into a fresh folder elsewhere and served
# from there passes the page's test again (its speed aside, measured above), and a change to it
# replaces what the browser keeps offline.
zip=$(tools/package.sh web | grep '\.zip$')
unpacked=$(mktemp -d)
logs+=("$unpacked")
(cd "$unpacked" && unzip -q "$zip")
serve "$unpacked"
echo "web test: again, served from the unpacked $(basename "$zip")"
node tests/web/web_test.mjs --url "$url" --sim build/dev/tavrix-sim --sim-fast build/release/tavrix-sim \
  --data data --site "$unpacked" --out build/web/test-out-archive --speed no --site-writable yes
