#!/bin/sh
# Removes the tests' wine cache (tests/wine/env.sh's pwgen_wine_cache) and
# the folders wine's servers keep for its prefixes in the temporary folder.
#
#   sh tests/wine/clean-cache.sh
#
# The server folders go first (pwgen_remove_server_folders), since the
# prefixes give their names. It refuses, with status 2, while a run of
# scripts/test.sh holds the cache's runs.lock.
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
    pwgen_remove_server_folders "$prefix" || exit 1
done
rm -rf "$cache"
