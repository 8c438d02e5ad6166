#!/usr/bin/env bash
# Installs the Debian packages of the lists named (scripts/packages) that are
# missing, and any package named as itself (wine32:i386). Nothing is fetched
# when all of them are already installed.
#
#   scripts/deps.sh build tests ...
set -euo pipefail
lists=$(dirname "$0")/packages

wanted=()
for name in "$@"; do
    if [[ $name == *:* ]]; then
        wanted+=("$name")
        continue
    fi
    line=$(grep -m1 "^$name:" "$lists") || {
        echo "deps.sh: no list '$name' in $lists" >&2
        exit 2
    }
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
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# apt's notes (debconf, dpkg) go to standard error even when all is well:
# shown only when the installation fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${sudo[@]}" apt-get update -qq &&
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null; } >"$log" 2>&1; then
    cat "$log" >&2
    # Another Debian release may name a package otherwise, or not have it.
    for pkg in "${missing[@]}"; do
        apt-cache show --no-all-versions "$pkg" >/dev/null 2>&1 ||
            echo "deps.sh: this machine's Debian has no package '$pkg'; change its name in $lists (or in the command that names it)" >&2
    done
    exit 1
fi
