#!/bin/sh
# Runs a 32-bit Windows program under wine; the tests of the i686 build use it
# as their emulator. Its exit status is the program's; 125 when wine itself
# cannot be set up, and then standard error ends with a line "wine-i686: ..."
# that says why (when the emulated wine cannot be made, with the last line
# of i686-tree.sh, whose whole output is in the cache's wine-i686-tree.log).
#
#   i686.sh <program.exe> [args...]
#
# Which wine runs the program is decided by trying: where the kernel runs a
# tiny static i386 program (i386-probe.sh) and Debian's 32-bit wine
# (wine32:i386) answers, that wine does (the native route). Elsewhere, on
# kernels that cannot run 32-bit code at all, the same i386 wine loader runs
# under qemu user-mode emulation, from a tree made once by i686-tree.sh (the
# emulated route). Each route keeps its own 32-bit wine prefix, made once per
# machine and reused, in the cache (env.sh): wine-i686 for the native route,
# wine-i686-tree/prefix for the emulated one.
#
# Settings, from the environment:
#   PWGEN_I686_EMULATED=1    take the emulated route even where the native one
#                            runs, so that it is tested there too
#   PWGEN_I686_QEMU_FLOOR=V  the lowest qemu-user version the emulated route
#                            takes (default 10.0.2: Debian 12's own 7.2 fails
#                            on wine's fixed-address mappings, 10.0.2 works)
#   PWGEN_WINE_DISPLAY=D     the X display wine may open windows on (env.sh);
#                            the emulated wine has no X11 libraries of
#                            its own and opens one only where the
#                            machine's i386 ones stand in (i686-tree.sh)
#
# One wine server serves all runs: it is started here to stay 60 seconds after
# its last program ends, so a test run pays for wine's start-up once. While
# one run makes the emulated wine or starts a server, it holds a lock on the
# cache's wine-i686.lock, and any other waits.
#
# Standard error is passed on byte for byte, but for the four-line notice
# that the emulated wine, which has no FreeType, prints in each process that
# sets up fonts: each whole notice is dropped.
set -eu
[ $# -ge 1 ] || {
    echo "usage: $0 <program.exe> [args...]" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/env.sh
. "$here/env.sh"
cache=$pwgen_wine_cache
tree=$cache/wine-i686-tree
qemu_floor=${PWGEN_I686_QEMU_FLOOR:-10.0.2}
mkdir -p "$cache"

give_up() {
    echo "wine-i686: $*" >&2
    exit 125
}

if [ "${PWGEN_I686_EMULATED:-}" != 1 ] && sh "$here/i386-probe.sh" &&
    /usr/lib/wine/wine --version >/dev/null 2>&1; then
    loader=/usr/lib/wine/wine
    server=/usr/lib/wine/wineserver64
    [ -x "$server" ] || server=/usr/lib/wine/wineserver32
    prefix=$cache/wine-i686
else
    loader=$tree/root/usr/lib/wine/wine
    server=$tree/root/usr/lib/wine/wineserver
    prefix=$tree/prefix
    # The tree's loader must be the version of the machine's wine server, and
    # its qemu-user no older than the floor. It is made at most once, by
    # whichever run comes first; the others wait.
    tree_ready() {
        [ -x "$loader" ] &&
            grep -qx "wine32 $(dpkg-query -W -f='${Version}' wine64 2>/dev/null) i386 .*" "$tree/manifest" &&
            qemu=$(awk '$1 == "qemu-user" { print $2 }' "$tree/manifest") &&
            dpkg --compare-versions "${qemu#*:}" ge "$qemu_floor"
    }
    if ! tree_ready; then
        exec 9>"$cache/wine-i686.lock"
        flock 9
        if ! tree_ready; then
            # A server would outlive the prefix that goes with the old tree.
            [ ! -d "$prefix" ] || WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 9>&- 2>/dev/null || true
            log=$cache/wine-i686-tree.log
            sh "$here/i686-tree.sh" "$tree" "$qemu_floor" 9>&- </dev/null >"$log" 2>&1 ||
                give_up "cannot make the emulated wine in $tree: $(tail -n 1 "$log" | sed 's/^i686-tree: //'); the whole output is in $log"
        fi
        flock -u 9
        exec 9>&-
    fi
fi
pwgen_wine_prefix "$prefix" "$loader" "$server" win32 || give_up "cannot make the wine prefix $prefix"

# A server for this prefix: started here when none runs. A new server session
# starts wine's own background processes (services, the desktop), which would
# keep the caller's standard output and error open for as long as they live;
# wineboot starts them here, on the null device. Under the lock, so that no
# program starts them first.
exec 9>"$cache/wine-i686.lock"
flock 9
if "$server" -p60 9>&- 2>/dev/null; then
    "$loader" wineboot 9>&- </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-

# Without FreeType (see i686-tree.sh) wine prints a four-line notice on
# standard error in each process that sets up fonts, cmd among them. Those
# blocks are wine's, not the program's: each whole one is dropped, and every
# other byte passes as it came, a last line without a newline, NUL bytes and
# invalid UTF-8 included; the status is the program's. Standard error
# reaches the filter through a FIFO, so that standard output is never
# duplicated: the program gets it as the caller left it, closed included.
notice() {
    python3 -c '
import sys
notice = (b"Wine cannot find the FreeType font library.  To enable Wine to\n"
          b"use TrueType fonts please install a version of FreeType greater than\n"
          b"or equal to 2.0.5.\n"
          b"http://www.freetype.org\n")
sys.stdout.buffer.write(sys.stdin.buffer.read().replace(notice, b""))
' >&2
}
fifo_dir=$(mktemp -d) || give_up "cannot make a directory for the standard error FIFO"
program=
trap 'rm -rf "$fifo_dir"' EXIT
# Ctrl-C, a HUP or a TERM ends the program too: an emulated wine program can
# wait on its server without end, and sh would wait for it first.
# shellcheck disable=SC2317 # called by the traps below
stop() {
    [ -z "$program" ] || kill -KILL "$program" 2>/dev/null
    exit "$1"
}
trap 'stop 129' HUP
trap 'stop 130' INT
trap 'stop 143' TERM
mkfifo "$fifo_dir/stderr" || give_up "cannot make the standard error FIFO in $fifo_dir"
notice <"$fifo_dir/stderr" &
filter=$!
set +e
# In the background, to be waited for: its standard input passed on, as sh
# would give a background command the null device.
exec 3<&0
"$loader" "$@" <&3 3<&- 2>"$fifo_dir/stderr" &
program=$!
exec 3<&-
wait "$program"
status=$?
wait "$filter" || give_up "the filter of wine's notices on standard error failed"
[ "$status" -eq 0 ] || [ -z "${PWGEN_WINE_TELL:-}" ] || echo "i686.sh: $1 ended with status $status under wine" >&2
exit "$status"
