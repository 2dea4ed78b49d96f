#!/usr/bin/env bash
# Re-creates every golden reference frame (tests/golden/*.png) from its script.
# Usage: tools/rebaseline.sh [BUILD_DIR]   (default build/dev; built first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
[ -d "$build" ] || cmake --preset dev
cmake --build "$build" -j"$(nproc)" --target host_tests
TAVRIX_REBASELINE=1 "$build/tests/host_tests" --gtest_filter='Frames/Golden.*'
echo "references rewritten; look at every changed picture before committing it"
