#!/usr/bin/env bash
# Builds the Debian package of the simulator and prints its path: an optimised build with
# Debian's compiler and linker flags, installed under /usr, its dependencies taken from the
# libraries it links (dpkg-shlibdeps).
# Usage: tools/package.sh [--check]
#   --check  also checks the package: lintian, which must find no error or warning; then, as
#            root, installs it with apt-get as a user would,
#            runs the installed program, validates its menu entry and AppStream file, and removes
#            it again, leaving nothing of it behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
case "$#:${1:-}" in
  0:) ;;
  1:--check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
if [ $check = 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "$0: --check needs root: it installs the package with apt-get and removes it again" >&2
  exit 2
fi
tools/deps.sh "$([ $check = 1 ] && echo package-check || echo package)" >&2
. tools/quiet.sh

build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
quietly "configuring the build" cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
quietly "the build" cmake --build --preset package -j"$(nproc)"
rm -rf "$build/out"
quietly "making the package" cpack --config "$build/CPackConfig.cmake" -B "$build/out"
debs=("$build"/out/tavrix-sim_*.deb)
deb=$root/${debs[0]}
[ $check = 0 ] && { echo "$deb"; exit 0; }

# Any error or warning fails the check (lintian's notes on running as root aside).
echo "== lintian"
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges is not recommended' >&2)

echo "== install, run and remove"
if dpkg-query -W -f='${Status}' tavrix-sim 2>/dev/null | grep -q 'install ok installed'; then
  echo "$0: tavrix-sim is installed on this machine; --check would replace and then remove it," \
    "so remove it first (apt-get remove tavrix-sim)" >&2
  exit 2
fi
tmp=$(mktemp -d)
cleanup() {
  dpkg-query -W -f='${Status}' tavrix-sim 2>/dev/null | grep -q 'install ok installed' &&
    apt-get remove -y -q tavrix-sim >/dev/null 2>&1
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "$0: the installed package: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
quietly "installing the package" apt-get install -y -q --no-install-recommends "$deb"

version=$(sed -n 's/^project(tavrix_sim VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(/usr/bin/tavrix-sim --version)" = "tavrix-sim $version" ] || fail "tavrix-sim --version is not $version"
# First start as a new user: the per-user folder is made from the factory settings, and the
# instrument's save (F4 on the tabs) lands there.
mkdir "$tmp/home"
printf 'hold power 1000\ntap f2\ntap f4\nstate %s/state.json\n' "$tmp" |
  (cd "$tmp" && env -u XDG_DATA_HOME HOME="$tmp/home" /usr/bin/tavrix-sim --headless) ||
  fail "a headless run failed"
cmp -s "$tmp/home/.local/share/tavrix-sim/serv/settings" /usr/share/tavrix-sim/serv/settings ||
  fail "no per-user settings made from the factory settings"
grep -q '"tab": "Info"' "$tmp/state.json" || fail "the key script did not reach the Info tab"
dpkg --verify tavrix-sim || fail "files of the package changed (dpkg --verify above)"
# Without a display, tavrix-sim hands over to the window program, which says there is none.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$tmp/home" /usr/bin/tavrix-sim 2>&1)
status=$?
set -e
[ $status = 2 ] && [[ $out == "tavrix-sim: no display to open the window on"* ]] ||
  fail "tavrix-sim did not reach the window program: $out"
desktop-file-validate /usr/share/applications/org.tavrix.simulator.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.tavrix.simulator.metainfo.xml >/dev/null ||
  fail "appstreamcli validate"
[ "$(man -w tavrix-sim)" = /usr/share/man/man1/tavrix-sim.1.gz ] || fail "man finds no page"

quietly "removing the package" apt-get remove -y -q tavrix-sim
left=$(ls -d /usr/bin/tavrix-sim* /usr/share/tavrix-sim /usr/share/doc/tavrix-sim 2>/dev/null || true)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "$deb: lintian clean, installed, run and removed"
