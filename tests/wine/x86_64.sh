#!/bin/sh
# Runs a Windows x86_64 program under Debian's 64-bit wine; the tests of the
# x86_64 build use it as their emulator. Its exit status is the program's.
#
#   x86_64.sh <program.exe> [args...]
#
# The wine prefix is made once per machine in the cache (env.sh), as
# wine-x86_64, and reused; making it is silent unless it fails.
set -eu
# shellcheck source=tests/wine/env.sh
. "$(dirname "$0")/env.sh"
WINEPREFIX=$pwgen_wine_cache/wine-x86_64
export WINEPREFIX
wine=/usr/lib/wine/wine64

if [ ! -e "$WINEPREFIX/.made" ]; then
    mkdir -p "$WINEPREFIX"
    # Two tests may start at once; one makes the prefix, the other waits.
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.made" ]; then
            # wineboot runs from a directory wine can map, or it complains.
            if ! log=$(cd / && "$wine" wineboot --init 2>&1 && /usr/lib/wine/wineserver -w 2>&1); then
                printf 'making the wine prefix %s failed:\n%s\n' "$WINEPREFIX" "$log" >&2
                exit 1
            fi
            : >"$WINEPREFIX/.made"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

exec "$wine" "$@"
