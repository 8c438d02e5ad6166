#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the debug build, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# statically linked release build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime

for preset in dev asan release-test; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
