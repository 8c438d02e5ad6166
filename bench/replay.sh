#!/usr/bin/env bash
# How long finding a password by replay takes. Builds bench/replay (the
# program's own main and RandGen) in the release-test tree, then with it
# takes the password of the last second of a day and of a year of start
# times and tries every second up to it, on one core.
# ALL=1 also tries all 2^32 seeds, which takes far longer: docs/security.md
# estimates how long from the time per seed of a year's search.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build tests >&2
cmake --preset release-test >/dev/null
cmake --build --preset release-test --target replay >/dev/null
replay=build/release-test/bench/replay

# try <what> <first second> <count>
try() {
    local last password
    last=$(($2 + $3 - 1))
    password=$("$replay" --show "$last")
    echo "== $1: seconds $2 to $last, looking for $password (second $last)"
    "$replay" "$password" "$2" "$3"
}

try "a day (2026-12-15 UTC)" 1797292800 86400
try "a year (2026 UTC)" 1767225600 31536000
if [ "${ALL:-0}" = 1 ]; then
    try "every seed" 0 4294967296
fi
