# shellcheck shell=sh
# Wine's settings for the launchers and the tests that run Windows programs,
# sourced by each (POSIX sh). Sets:
#   pwgen_wine_cache  where the prefixes and the emulated 32-bit wine live,
#                     ${XDG_CACHE_HOME:-$HOME/.cache}/password-generator,
#                     outside any build tree, so every clone reuses them
#   WINEDEBUG         wine's own diagnostics off, unless the caller set it;
#                     its errors on where PWGEN_WINE_TELL is set, and then
#                     the launchers say the status a program ended with,
#                     when not 0
#   WINEDLLOVERRIDES  no .NET or HTML engine (a new prefix would offer to
#                     download them) and no menu builder, so that wine adds
#                     no menu entries or file associations to the user's
#                     desktop settings
#   DISPLAY           none, so that no wine window opens on the caller's
#                     screen; a test that needs a screen names its own in
#                     PWGEN_WINE_DISPLAY (the console-window test names its
#                     virtual one)
# and defines pwgen_wine_prefix, the one way a launcher makes its prefix, a
# prefix of its own in the cache, and sets WINEPREFIX.
WINEDEBUG=${WINEDEBUG:--all${PWGEN_WINE_TELL:+,err+all}}
WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEDEBUG WINEDLLOVERRIDES
# shellcheck disable=SC2034 # used by the scripts that source this one
pwgen_wine_cache=${XDG_CACHE_HOME:-${HOME:?}/.cache}/password-generator
# No TMPDIR: Debian 13's wine 10 aborts ("free(): invalid pointer") in every
# program while it is set. Wine's servers keep their folders in /tmp.
unset WINEARCH WINELOADER WINESERVER WINEDLLPATH WINEPREFIX DISPLAY WAYLAND_DISPLAY TMPDIR
if [ -n "${PWGEN_WINE_DISPLAY:-}" ]; then
    DISPLAY=$PWGEN_WINE_DISPLAY
    export DISPLAY
fi

# pwgen_wine_prefix <prefix> <wine loader> <wine server> [WINEARCH]
# Makes the prefix once, marked by <prefix>/.made: whoever comes first makes
# it; the others wait on <prefix>.lock. Then exports WINEPREFIX: the prefix,
# or the one a test names in PWGEN_WINE_OWN_PREFIX, made from it the first
# time. Silent unless it fails.
pwgen_wine_prefix() {
    if [ ! -e "$1/.made" ]; then
        mkdir -p "$1"
        (
            flock 9
            [ ! -e "$1/.made" ] || exit 0
            prefix=$1 arch=${4:-}
            in_prefix() { env WINEPREFIX="$prefix" ${arch:+WINEARCH="$arch"} "$@"; }
            # What a failed attempt left, and its server, go first. wineboot runs
            # from a directory wine can map, or it complains; the server writes
            # the registry out when it ends.
            in_prefix "$3" -k 9>&- 2>/dev/null || true
            find "$1" -mindepth 1 -delete
            if ! log=$(cd / && in_prefix "$2" wineboot --init 9>&- </dev/null 2>&1 && in_prefix "$3" -w 9>&- 2>&1); then
                printf 'making the wine prefix %s failed:\n%s\n' "$1" "$log" >&2
                exit 1
            fi
            : >"$1/.made"
        ) 9>"$1.lock" || return
    fi
    WINEPREFIX=${PWGEN_WINE_OWN_PREFIX:-$1}
    export WINEPREFIX
    # A prefix of a test's own has a wine server, and with it a desktop, that
    # no other run shares. Its registry is a copy, not a hard link, which the
    # server would write into; its drive C: is the shared prefix's.
    [ -e "$WINEPREFIX" ] || {
        mkdir "$WINEPREFIX" &&
            cp -a "$1"/*.reg "$1/.update-timestamp" "$1/dosdevices" "$WINEPREFIX" &&
            ln -s "$1/drive_c" "$WINEPREFIX"
    }
}

# pwgen_remove_server_folders <prefix>: removes the folders that wine servers
# of <prefix> kept, server-<device>-<inode> (the prefix folder's, in
# hexadecimal) in a /tmp/wine-XXXXXX folder, and that folder once empty (a
# prefix may have left one in more than one). Its servers must have ended.
pwgen_remove_server_folders() {
    [ -d "$1" ] || return 0
    set -- "server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")"
    for dir in /tmp/wine-*/"$1"; do
        [ -d "$dir" ] || continue
        rm -rf "$dir" || return 1
        rmdir "${dir%/*}" 2>/dev/null || true
    done
}
