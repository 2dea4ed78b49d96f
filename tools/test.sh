#!/usr/bin/env bash
# Builds and runs every test, in a debug build and again with AddressSanitizer and
# UndefinedBehaviorSanitizer (installing what is missing first), then the web page's test in a
# real browser; as root, also the Debian package, installed and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
echo "== web"
tools/web-test.sh
if [ "$(id -u)" -eq 0 ] && dpkg-query -W -f='${db:Status-Status}' tavrix-sim 2>/dev/null | grep -qv '^not-installed$'; then
  echo "== package: skipped (tavrix-sim is installed on this machine, and the check would remove it)"
elif [ "$(id -u)" -eq 0 ]; then
  echo "== package"
  tools/package.sh --check
else
  echo "== package: skipped (installing and removing the package needs root: sudo tools/package.sh --check)"
fi
