#!/bin/sh
# Runs a Windows x86_64 program under wine: wine-x86_64.sh <program.exe> [args...]
#
# The wine prefix (695 MB with Debian 12's wine 8.0; more once its 32-bit wine
# is installed too) is made once per machine in a cache outside the build tree
# and reused; remove it with
#   rm -rf "${XDG_CACHE_HOME:-$HOME/.cache}/password-generator/wine-x86_64"
# A WINEPREFIX set by the caller is used instead. Wine's own diagnostics are
# off, and making the prefix is silent unless it fails.
set -eu

: "${WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/password-generator/wine-x86_64}"
: "${WINEDEBUG:=-all}"
# No .NET or HTML engine: the prefix would offer to download them. No menu
# entries or file associations in the user's desktop settings either.
: "${WINEDLLOVERRIDES:=mscoree,mshtml,winemenubuilder.exe=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset WINEARCH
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
