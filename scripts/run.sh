#!/usr/bin/env bash
# Builds the release program (the release preset, in build/release) and runs
# it once, with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

scripts/deps.sh build
# Built as scripts/check.sh builds the same tree, from its preset alone and
# in the clean environment (scripts/lib.sh); the program then runs in the
# caller's. Quiet unless something fails.
configure release
if ! log=$(in_clean_env cmake --build --preset release 2>&1); then
    printf '%s\n' "$log" >&2
    fail "the release program did not build (the output of cmake is above)"
fi
exec "$(program release)" "$@"
