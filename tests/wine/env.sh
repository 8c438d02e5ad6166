# shellcheck shell=sh
# Wine's settings for the launchers and the tests that run Windows programs,
# sourced by each (POSIX sh). Sets:
#   pwgen_wine_cache  where the prefixes and the emulated 32-bit wine live,
#                     ${XDG_CACHE_HOME:-$HOME/.cache}/password-generator,
#                     outside any build tree, so every clone reuses them
#   WINEDEBUG         wine's own diagnostics off, unless the caller set it
#   WINEDLLOVERRIDES  no .NET or HTML engine (a new prefix would offer to
#                     download them) and no menu builder, so that wine adds
#                     no menu entries or file associations to the user's
#                     desktop settings
# Each launcher sets WINEPREFIX itself, to a prefix of its own in the cache.
# shellcheck disable=SC2034 # used by the scripts that source this one
pwgen_wine_cache=${XDG_CACHE_HOME:-${HOME:?}/.cache}/password-generator
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEDEBUG WINEDLLOVERRIDES
unset WINEARCH WINELOADER WINESERVER WINEDLLPATH WINEPREFIX
