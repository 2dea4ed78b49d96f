# Sourced by the tools: `quietly WHAT CMD...` runs CMD with its output kept aside, and shows that
# output on standard error only when CMD fails, then "<tool>: WHAT failed (its output is above)"
# and exit 1. Standard output stays the caller's own.
quietly() {
  local what=$1 log
  shift
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "$(basename "$0"): $what failed (its output is above)" >&2
    exit 1
  fi
  rm -f "$log"
}
