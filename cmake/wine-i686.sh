#!/bin/sh
# Runs a 32-bit Windows program under wine; the tests of the i686 build use it
# as their emulator. Its exit status is the program's (125 when wine itself
# cannot be set up).
#
#   wine-i686.sh <program.exe> [args...]
#
# The 32-bit wine prefix is made once per machine, in
# ${XDG_CACHE_HOME:-$HOME/.cache}/password-generator/wine-i686, and reused.
# Which wine runs the program is decided by trying: where the kernel runs a
# tiny static i386 program (i386-probe.sh) and Debian's 32-bit wine
# (wine32:i386) answers, that wine does. Elsewhere, on kernels that cannot run
# 32-bit code at all, the same i386 wine loader runs under qemu user-mode
# emulation, from a tree made once beside the prefix by wine-i686-tree.sh.
#
# One wine server serves all runs: it is started here to stay 60 seconds after
# its last program ends, so a test run pays for wine's start-up once.
set -eu
[ $# -ge 1 ] || {
    echo "usage: $0 <program.exe> [args...]" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
cache=${XDG_CACHE_HOME:-${HOME:?}/.cache}/password-generator
prefix=$cache/wine-i686
tree=$cache/wine-i686-tree
mkdir -p "$cache"

fail() {
    echo "wine-i686: $*" >&2
    exit 125
}

# Quiet, no Mono or Gecko installer, a console and no display.
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY WINEARCH WINELOADER WINESERVER WINEDLLPATH

if sh "$here/i386-probe.sh" && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    loader=/usr/lib/wine/wine
    server=/usr/lib/wine/wineserver64
    [ -x "$server" ] || server=/usr/lib/wine/wineserver32
    tree_ready() { true; }
else
    loader=$tree/root/usr/lib/wine/wine
    server=$tree/root/usr/lib/wine/wineserver
    # The tree's loader must be the version of the machine's wine server.
    tree_ready() {
        [ -x "$loader" ] &&
            grep -qx "wine32 $(dpkg-query -W -f='${Version}' wine64 2>/dev/null) i386 .*" "$tree/manifest"
    }
fi

# Both are made at most once, by whichever run comes first; the others wait.
if ! tree_ready || [ ! -e "$prefix/.complete" ]; then
    exec 9>"$cache/wine-i686.lock"
    flock 9
    if ! tree_ready; then
        sh "$here/wine-i686-tree.sh" "$tree" 9>&- </dev/null >"$cache/wine-i686-tree.log" 2>&1 ||
            fail "cannot make the emulated wine in $tree; the output is in $cache/wine-i686-tree.log"
        rm -rf "$prefix"
    fi
    if [ ! -e "$prefix/.complete" ]; then
        rm -rf "$prefix"
        WINEARCH=win32 "$loader" wineboot --init 9>&- </dev/null >"$cache/wine-i686.log" 2>&1 ||
            fail "wineboot --init failed for $prefix; its output is in $cache/wine-i686.log"
        # The server writes the registry out when it ends.
        "$server" -w 9>&-
        touch "$prefix/.complete"
    fi
    flock -u 9
    exec 9>&-
fi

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

# Without FreeType (see wine-i686-tree.sh) wine prints a four-line notice on
# standard error in each process that sets up fonts, cmd among them. Those
# lines are wine's, not the program's: they are dropped, the rest passes, and
# the status is the program's.
notice() {
    grep --line-buffered -v -x -F \
        -e 'Wine cannot find the FreeType font library.  To enable Wine to' \
        -e 'use TrueType fonts please install a version of FreeType greater than' \
        -e 'or equal to 2.0.5.' \
        -e 'http://www.freetype.org' >&2 || true
}
set +e
{ status=$({ { "$loader" "$@" 3>&- 4>&-; echo $? >&4; } 2>&1 1>&3 3>&- | notice; } 4>&1); } 3>&1
exit "$status"
