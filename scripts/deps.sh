#!/usr/bin/env bash
# Installs the Debian packages of the lists named (scripts/packages) that are
# missing, and any package named as itself (wine32:i386); nothing is fetched
# when all are installed. While another process holds a lock of apt's or
# dpkg's (the system's own updates on a fresh machine, say), it waits,
# saying once for which lock and process, and gives up after 600 seconds.
#
#   scripts/deps.sh LIST|PACKAGE...
#   scripts/deps.sh --all       every list
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
names=("$@")
[ "${1:-}" != --all ] || mapfile -t names < <(sed -n 's/^\([a-z0-9-]*\):.*/\1/p' scripts/packages)
wanted=$(list_packages "${names[@]}" | LC_ALL=C sort -u)
missing=()
for pkg in $wanted; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"

# The locks apt-get update and install take. apt-get update fails at once on
# a held lock, so the wait is ours; DPkg::Lock::Timeout has apt-get install
# wait too, should another process take dpkg's lock after ours has ended.
lock_wait=600
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
# lock_holder: "<lock>, held by process <pid> (<name>)" for the first lock
# held, from /proc/locks, which names a lock's file by device and inode;
# status 1 when none is.
lock_holder() {
    local lock major minor inode pid
    for lock in "${locks[@]}"; do
        read -r major minor inode < <(stat -c '%Hd %Ld %i' "$lock" 2>/dev/null) || continue
        # A waiter's line has "->" as its second field; a held lock's does not.
        pid=$(awk -v file="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
            '$2 != "->" && $6 == file { print $5; exit }' /proc/locks)
        [ -n "$pid" ] || continue
        printf '%s, held by process %s (%s)\n' "$lock" "$pid" "$(cat "/proc/$pid/comm" 2>/dev/null || echo '?')"
        return 0
    done
    return 1
}
deadline=$((SECONDS + lock_wait))
said=no
while held=$(lock_holder); do
    [ "$SECONDS" -lt "$deadline" ] || die "gave up after $lock_wait s waiting for $held; run it again once that has finished"
    [ "$said" = yes ] || echo "note: waiting up to $lock_wait s for $held"
    said=yes
    sleep 1
done
left=$((deadline - SECONDS > 0 ? deadline - SECONDS : 1))

export DEBIAN_FRONTEND=noninteractive
# apt's progress, a line a step, goes to standard output; its notes
# (debconf, dpkg) go to standard error even when all is well: shown only when
# the installation fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { as_root apt-get update -q &&
    as_root apt-get install -y -q -o DPkg::Lock::Timeout="$left" --no-install-recommends "${missing[@]}" </dev/null; } 2>"$log"; then
    cat "$log" >&2
    # Another Debian release may name a package otherwise, or not have it.
    for pkg in "${missing[@]}"; do
        apt-cache show --no-all-versions "$pkg" >/dev/null 2>&1 ||
            echo "deps.sh: this machine's Debian has no package '$pkg'; change its name in scripts/packages (or in the command that names it)" >&2
    done
    fail "the packages could not be installed (apt's output is above)"
fi
