#!/usr/bin/env bash
# Builds the Debian package of the simulator and prints its path: an optimised build with
# Debian's compiler and linker flags, installed under /usr, its dependencies taken from the
# libraries it links (dpkg-shlibdeps).
# Usage: tools/package.sh [--check | web]
#   web      instead, the web site as one archive for any static web server or learning platform:
#            build/package/out/tavrix-sim-web-VERSION.zip and .tar.gz, the site's files at the
#            archive's top with relative paths, and prints their paths.
#   --check  also checks the package: lintian, which must find no error or warning; then, as
#            root, installs it with apt-get as a user would,
#            runs the installed program, validates its menu entry and AppStream file, and removes
#            it again, leaving nothing of it behind.
set -euo pipefail
umask 022  # the package's folders and files get the usual modes, whatever the caller's umask
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
case "$#:${1:-}" in
  0:) ;;
  1:--check) check=1 ;;
  1:web)
    tools/web.sh --build-only
    version=$(sed -n 's/^project(tavrix_sim VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    site=$root/build/web/site
    out=$root/build/package/out
    mkdir -p "$out"
    # Every file of the site, sorted, dated by the last commit.
    files=()
    while IFS= read -r f; do files+=("$f"); done < <(cd "$site" && find . -type f -printf '%P\n' | LC_ALL=C sort)
    stamp=$(TZ=UTC git log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M:%S UTC' 2>/dev/null || echo '2000-01-01 00:00:00 UTC')
    for kind in zip tar.gz; do
      archive=$out/tavrix-sim-web-$version.$kind
      rm -f "$archive"
      format=$([ $kind = zip ] && echo zip || echo gnutar)
      compress=$([ $kind = zip ] && echo cf || echo czf)
      (cd "$site" && cmake -E tar "$compress" "$archive" --format="$format" --mtime="$stamp" -- "${files[@]}")
      echo "$archive"
    done
    exit 0 ;;
  *) echo "usage: $0 [--check | web]" >&2; exit 2 ;;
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
shopt -s nullglob
debs=("$build"/out/tavrix-sim_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  echo "$0: cpack made ${#debs[@]} packages in $build/out, not one" >&2
  exit 1
fi
deb=$root/${debs[0]}
[ $check = 0 ] && { echo "$deb"; exit 0; }

# Any error or warning fails the check (lintian's notes on running as root aside).
echo "== lintian"
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges is not recommended' >&2)

echo "== install, run and remove"
# What dpkg knows of the package: "not-installed" (or nothing) when it is not on the machine.
known() { dpkg-query -W -f='${db:Status-Status}' tavrix-sim 2>/dev/null | grep -qv '^not-installed$'; }
if known; then
  echo "$0: tavrix-sim is on this machine already; --check would replace and then remove it," \
    "so remove it first (apt-get purge tavrix-sim)" >&2
  exit 2
fi
tmp=$(mktemp -d)
# Whatever happens, the package goes again, also when an install stopped half-way.
cleanup() {
  if known; then apt-get purge -y -q tavrix-sim >/dev/null 2>&1 || dpkg --purge tavrix-sim >/dev/null 2>&1; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "$0: the installed package: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
quietly "installing the package" apt-get install -y -q --no-install-recommends "$deb"

version=$(sed -n 's/^project(tavrix_sim VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(/usr/bin/tavrix-sim --version)" = "tavrix-sim $version" ] || fail "tavrix-sim --version is not $version"
# First start as a new user: the per-user folder is made from the factory settings; an edit
# (VOP 87 -> 88 on the General page) saved by F4 on the tabs lands there, and the next start
# loads it.
mkdir "$tmp/home"
user=(env -u XDG_DATA_HOME -u XDG_PICTURES_DIR HOME="$tmp/home")
mine=$tmp/home/.local/share/tavrix-sim/serv/settings
printf 'wait 10\n' | (cd "$tmp" && "${user[@]}" /usr/bin/tavrix-sim --headless) || fail "a headless run failed"
cmp -s "$mine" /usr/share/tavrix-sim/serv/settings || fail "no per-user settings made from the factory settings"
printf 'hold power 1000\ntap f2\ntap enter\ntap down\ntap enter\ntap up\ntap enter\ntap exit\ntap f4\n' |
  (cd "$tmp" && "${user[@]}" /usr/bin/tavrix-sim --headless --save) || fail "a headless run failed"
printf 'hold power 1000\nstate %s/state.json\n' "$tmp" |
  (cd "$tmp" && "${user[@]}" /usr/bin/tavrix-sim --headless) || fail "a headless run failed"
grep -q '"vopPercent": 88' "$tmp/state.json" || fail "the saved edit did not come back at the next start"
! cmp -s "$mine" /usr/share/tavrix-sim/serv/settings || fail "the edit was not saved in the per-user folder"
dpkg --verify tavrix-sim || fail "files of the package changed (dpkg --verify above)"
# Without a display, tavrix-sim hands over to the window program, which says there is none.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${user[@]}" /usr/bin/tavrix-sim 2>&1)
status=$?
set -e
[ $status = 2 ] && [[ $out == "tavrix-sim: no display to open the window on"* ]] ||
  fail "tavrix-sim did not reach the window program: $out"
desktop-file-validate /usr/share/applications/org.tavrix.simulator.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.tavrix.simulator.metainfo.xml >/dev/null ||
  fail "appstreamcli validate"
[ "$(man -w tavrix-sim)" = /usr/share/man/man1/tavrix-sim.1.gz ] || fail "man finds no page"

quietly "removing the package" apt-get remove -y -q tavrix-sim
known && fail "dpkg still knows the package after its removal"
left=$(ls -d /usr/bin/tavrix-sim* /usr/share/tavrix-sim /usr/share/doc/tavrix-sim 2>/dev/null || true)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "$deb: lintian clean, installed, run and removed"
