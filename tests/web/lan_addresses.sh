#!/usr/bin/env bash
# tools/web.sh --lan tells the addresses other machines can open, one a line, and loopback
# stays the default: run in a network namespace of its own whose interfaces have known
# addresses. Exits 77 (skipped) where no namespace can be made.
#   tests/web/lan_addresses.sh REPO
set -uo pipefail
repo=${1:?usage: $0 REPO}
web=$repo/tools/web.sh
if ! unshare -n true 2>/dev/null; then
  echo "skipped: no network namespace can be made here (unshare -n needs root)"
  exit 77
fi
# Two interfaces with an address each, loopback up: a veth pair (or a dummy where veth is
# missing).
inside='ip link set lo up &&
  { ip link add veth0 type veth peer name veth1 2>/dev/null ||
    { ip link add veth0 type dummy && ip link add veth1 type dummy; }; } &&
  ip addr add 10.11.12.13/24 dev veth0 && ip addr add 192.168.77.5/24 dev veth1 &&
  ip link set veth0 up && ip link set veth1 up'
fail=0
# [what, the commands in the namespace, the lines wanted]
check() {
  local got
  if ! got=$(unshare -n bash -c "$2" 2>&1); then
    if [[ $got == *"Operation not supported"* || $got == *"Unknown device type"* ]]; then
      echo "skipped: $1: no virtual interface can be made here: $got"
      exit 77
    fi
  fi
  # In any order: the order of the interfaces is the system's.
  if [ "$(sort <<<"$got")" != "$(sort <<<"$3")" ]; then
    printf 'FAILED: %s: printed\n%s\nnot\n%s\n' "$1" "$got" "$3"
    fail=1
  fi
}
check "--lan with two interfaces" "$inside && bash '$web' --lan --print-addresses" \
  $'http://10.11.12.13:8000/\nhttp://192.168.77.5:8000/'
check "--lan on another port" "$inside && bash '$web' --print-addresses --lan 8123" \
  $'http://10.11.12.13:8123/\nhttp://192.168.77.5:8123/'
check "the default, with the same interfaces" "$inside && bash '$web' --print-addresses" \
  'http://127.0.0.1:8000/'
check "--lan with loopback only" "ip link set lo up && bash '$web' --lan --print-addresses" ''
# A bad port is refused with one line and status 2.
out=$(bash "$web" --lan --print-addresses 0 2>&1)
status=$?
if [ $status != 2 ] || [ "$out" != "$web: port 0 is not between 1 and 65535" ]; then
  echo "FAILED: port 0: status $status, said: $out"
  fail=1
fi
[ $fail = 0 ] && echo "tools/web.sh --lan printed every address, one a line"
exit $fail
