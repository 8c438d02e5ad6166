#!/usr/bin/env bash
# Builds the program alone, as it ships (the program preset, in build/program),
# and runs it once with the arguments given, in the clean environment
# (scripts/lib.sh) as it is built. Quiet unless the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
rerun_in_clean_env "$@"

scripts/deps.sh build
configure program
if ! log=$(cmake --build --preset program 2>&1); then
    printf '%s\n' "$log" >&2
    fail "the program did not build (the output of cmake is above)"
fi
exec "$(built_program program)" "$@"
