#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime

for preset in dev asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
