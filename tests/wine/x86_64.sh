#!/bin/sh
# Runs a Windows x86_64 program under Debian's 64-bit wine; the tests of the
# x86_64 build use it as their emulator. Its exit status is the program's.
#
#   x86_64.sh <program.exe> [args...]
#
# The wine prefix is made once per machine in the cache (env.sh), as
# wine-x86_64, and reused.
set -eu
# shellcheck source=tests/wine/env.sh
. "$(dirname "$0")/env.sh"
pwgen_wine_prefix "$pwgen_wine_cache/wine-x86_64" /usr/lib/wine/wine64 /usr/lib/wine/wineserver
# One server for all of a run's programs, kept 60 seconds after the last
# one ends (3 by default): a program that comes while the server is ending
# fails ("recvmsg: Connection reset by peer"). One already running stays.
/usr/lib/wine/wineserver -p60 2>/dev/null || true
# Without address space randomisation (setarch -R), which now and then put
# something where wine maps the shared user data, and a program failed to
# start ("failed to map the shared user data: c0000018").
[ -n "${PWGEN_WINE_TELL:-}" ] || exec setarch x86_64 -R /usr/lib/wine/wine64 "$@"
status=0
setarch x86_64 -R /usr/lib/wine/wine64 "$@" || status=$?
[ "$status" -eq 0 ] || echo "x86_64.sh: $1 ended with status $status under wine" >&2
exit "$status"
