#!/usr/bin/env bash
# How long finding a password by replay takes. Builds bench/replay (the
# program's own main and RandGen, linked against the release build's
# library), then for a day and for a year of start times takes the password
# of the last second and tries every second up to it, on one core.
# ALL=1 also tries all 2^32 seeds: about half an hour of processor time on
# one core (32 minutes on a 2-core virtual machine, 2026-12-16; the figures
# are in docs/security.md).
set -euo pipefail
cd "$(dirname "$0")/.."

bench/build_replay.sh
work=build/bench

# try <what> <first second> <count>
try() {
    local last password
    last=$(($2 + $3 - 1))
    password=$("$work/replay" --show "$last")
    echo "== $1: seconds $2 to $last, looking for $password (second $last)"
    "$work/replay" "$password" "$2" "$3"
}

try "a day (2026-12-15 UTC)" 1797292800 86400
try "a year (2026 UTC)" 1767225600 31536000
if [ "${ALL:-0}" = 1 ]; then
    try "every seed" 0 4294967296
fi
