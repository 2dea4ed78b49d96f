#!/usr/bin/env bash
# Builds the simulator (installing what is missing) and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
out=build/example
mkdir -p "$out"
cd "$out"
../release/tavrix-sim --headless --script ../../docs/example.script
echo "pictures written to $(pwd): $(ls *.png | tr '\n' ' ')"
