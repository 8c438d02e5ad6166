#!/usr/bin/env bash
# Installs the Debian packages of the lists named (scripts/packages) that are
# missing, and any package named as itself (wine32:i386). Nothing is fetched
# when all of them are already installed.
#
#   scripts/deps.sh LIST|PACKAGE...
#   scripts/deps.sh --all       every list
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
lists=scripts/packages

names=("$@")
if [ "${1:-}" = --all ]; then
    mapfile -t names < <(sed -n 's/^\([a-z0-9-]*\):.*/\1/p' "$lists")
fi
wanted=()
for name in "${names[@]}"; do
    if [[ $name == *:* ]]; then
        wanted+=("$name")
        continue
    fi
    line=$(grep -m1 "^$name:" "$lists") || die "no list '$name' in $lists"
    read -ra pkgs <<<"${line#*:}"
    wanted+=("${pkgs[@]}")
done

missing=()
for pkg in "${wanted[@]}"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != installed ]; then
        [[ " ${missing[*]} " == *" $pkg "* ]] || missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt's notes (debconf, dpkg) go to standard error even when all is well:
# shown only when the installation fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { as_root apt-get update -qq &&
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null; } >"$log" 2>&1; then
    cat "$log" >&2
    # Another Debian release may name a package otherwise, or not have it.
    for pkg in "${missing[@]}"; do
        apt-cache show --no-all-versions "$pkg" >/dev/null 2>&1 ||
            echo "deps.sh: this machine's Debian has no package '$pkg'; change its name in $lists (or in the command that names it)" >&2
    done
    fail "the packages could not be installed (apt's output is above)"
fi
