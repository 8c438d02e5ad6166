#!/usr/bin/env bash
# Builds the release program and bench/replay (the program's own main and
# RandGen, linked against the release build's library) into build/bench, and
# checks that the replay prints what the program prints: the README's example
# run. Used by replay.sh and clock_lag.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make >&2
mkdir -p build/bench
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
g++ -O3 -DNDEBUG -std=c++17 -Isrc -o build/bench/replay \
    bench/replay.cpp bench/replay_main.cpp build/release/src/libpwgen_support.a
[ "$(build/bench/replay --show 1)" = ZM7Hyt76CIS ] || { echo "replay disagrees with the program" >&2; exit 1; }
