#!/usr/bin/env bash
# Builds the web page (installing what is missing) into build/web/site and serves it with
# python3's static file server until interrupted: on 127.0.0.1, or with --lan on every network
# interface, for a room of pupils, telling each address they can open. Any static server will
# do: the page needs no server code.
#   tools/web.sh                    # http://127.0.0.1:8000/
#   tools/web.sh 8080               # another port
#   tools/web.sh --lan              # every interface; prints the addresses to open, one a line
#   tools/web.sh --build-only       # build, do not serve
#   tools/web.sh [--lan] --print-addresses [PORT]   # only the addresses, no build, no server
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
serve=1
lan=0
print=0
port=8000
usage() { echo "usage: $0 [--lan] [--build-only | --print-addresses] [PORT]" >&2; exit 2; }
for a in "$@"; do
  case $a in
    --build-only) serve=0 ;;
    --lan) lan=1 ;;
    --print-addresses) print=1 ;;
    *[!0-9]* | "") usage ;;
    *) [ "$a" -ge 1 ] && [ "$a" -le 65535 ] || { echo "$0: port $a is not between 1 and 65535" >&2; exit 2; }
       port=$a ;;
  esac
done
[ $serve = 0 ] && [ $print = 1 ] && usage

# The addresses a browser opens: 127.0.0.1, or with --lan this machine's IPv4 addresses other
# than loopback (none when it has no network).
addresses() {
  if [ $lan = 0 ]; then
    echo "http://127.0.0.1:$port/"
    return
  fi
  ip -o -4 addr show scope global 2>/dev/null | awk -v port="$port" '{
    sub(/\/.*/, "", $4)
    if ($4 !~ /^127\./ && !seen[$4]++) print "http://" $4 ":" port "/"
  }'
}
if [ $print = 1 ]; then
  addresses
  exit 0
fi

cd "$root"
tools/deps.sh web >&2
. tools/quiet.sh
quietly "the web build" cmake --preset web
quietly "the web build" cmake --build --preset web -j"$(nproc)"
site=$root/build/web/site
[ $serve = 1 ] || exit 0
if [ $lan = 0 ]; then
  echo "tools/web.sh: the simulator is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
urls=$(addresses)
if [ -z "$urls" ]; then
  echo "tools/web.sh: this machine has no network address but loopback: other machines cannot reach it;" \
    "serving on every interface anyway, port $port"
else
  echo "tools/web.sh: serving the room on every interface (Ctrl+C stops the server); pupils open one of:"
  echo "$urls"
fi
exec python3 -m http.server --bind 0.0.0.0 --directory "$site" "$port" >/dev/null
