#!/usr/bin/env bash
# Installs the Debian packages the build needs, where missing.
# Usage: tools/deps.sh run|test|fuzz|web|web-test|package|package-check
#   run: build and run the simulator; test: also the test tools; fuzz: the libFuzzer build (clang
#   with its sanitizer and fuzzer runtimes; no SDL, no test tools); web: the web page (emscripten,
#   and python3 to serve it); web-test: also the browser and Node.js with npm for its test
# As root it installs with apt-get; otherwise it prints the packages to install and fails.
set -euo pipefail
mode=${1:-run}
case $mode in
  run) packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev nlohmann-json3-dev libtomlplusplus-dev libdeflate-dev) ;;
  test) packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev nlohmann-json3-dev libtomlplusplus-dev libdeflate-dev libgtest-dev libbenchmark-dev xvfb xdotool x11-apps python3-pil
                  desktop-file-utils appstream) ;;
  fuzz) packages=(clang libclang-rt-14-dev make cmake pkg-config libpng-dev nlohmann-json3-dev libtomlplusplus-dev libdeflate-dev) ;;
  web) packages=(emscripten node-acorn make cmake python3 nlohmann-json3-dev libtomlplusplus-dev) ;;
  web-test) packages=(emscripten node-acorn make cmake python3 nlohmann-json3-dev libtomlplusplus-dev chromium) ;;
  package) packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev nlohmann-json3-dev libtomlplusplus-dev libdeflate-dev dpkg-dev file) ;;
  package-check) packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev nlohmann-json3-dev libtomlplusplus-dev libdeflate-dev dpkg-dev file lintian
                           desktop-file-utils appstream man-db) ;;
  *) echo "usage: $0 run|test|fuzz|web|web-test|package|package-check" >&2; exit 2 ;;
esac
# Node.js and npm from Debian only where none are on the PATH (a machine may have its own).
case $mode in
  web | web-test) command -v node >/dev/null || packages+=(nodejs) ;;
esac
[ "$mode" = web-test ] && { command -v npm >/dev/null || packages+=(npm); }
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
