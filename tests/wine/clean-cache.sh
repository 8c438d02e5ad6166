#!/bin/sh
# Removes the tests' wine cache (tests/wine/env.sh's pwgen_wine_cache) and
# the folders wine's servers keep for its prefixes in the temporary folder.
#
#   sh tests/wine/clean-cache.sh
#
# A wine server keeps a folder server-<device>-<inode>, named after its
# prefix folder's device and inode numbers in hexadecimal, in a folder
# ${TMPDIR:-/tmp}/wine-XXXXXX; a prefix may have left one in more than one
# such folder. For each prefix, every server folder of its name goes, then
# the wine-XXXXXX folder that held it if that is now empty (one that still
# holds another prefix's stays until that prefix's turn); the cache goes
# last, since its prefixes give the names. It refuses, with status 2, while
# a run of scripts/test.sh holds the cache's runs.lock.
set -u
# shellcheck source=tests/wine/env.sh
. "$(dirname "$0")/env.sh"
cache=$pwgen_wine_cache
[ -d "$cache" ] || exit 0
exec 8>>"$cache/runs.lock"
flock -xn 8 || {
    echo "clean-cache.sh: a run of scripts/test.sh is using $cache; run this once it has ended" >&2
    exit 2
}
for prefix in "$cache/wine-x86_64" "$cache/wine-i686" "$cache/wine-i686-tree/prefix"; do
    [ -d "$prefix" ] || continue
    server=server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")
    for dir in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
        [ -d "$dir" ] || continue
        rm -rf "$dir" || exit 1
        rmdir "${dir%/*}" 2>/dev/null || true
    done
done
rm -rf "$cache"
