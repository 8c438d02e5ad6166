#!/usr/bin/env bash
# Runs a command in a fresh clone of HEAD inside a fresh root of another
# Debian release, as a new user of that release would: how CI tests the
# releases other than the machine's own.
#
#   scripts/in-debian.sh CODENAME [COMMAND [ARG...]]
#
# CODENAME is a Debian release's (trixie for Debian 13). mmdebstrap makes
# the root from Debian's archive, with apt, git and ca-certificates, in a
# temporary folder; the commit at HEAD is cloned into /src/password-generator
# in it; COMMAND runs there (an interactive bash by default) as root, with
# the environment a login would give it and CI passed on, and the host's
# /proc, /sys and /dev mounted in a mount namespace of its own, so that
# nothing stays mounted once it ends. Then the root is removed. Needs root.
#
# Exit status: the command's; 2 when the root cannot be made.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
[ $# -ge 1 ] || die "usage: scripts/in-debian.sh CODENAME [COMMAND [ARG...]] (CODENAME: a Debian release's, such as trixie)"
[[ $1 =~ ^[a-z]+$ ]] || die "'$1' is not a Debian codename"
codename=$1
shift
[ $# -gt 0 ] || set -- bash -l
[ "$(id -u)" -eq 0 ] || die "it mounts and chroots, so it runs as root"
own_repository
rev=$(git rev-parse HEAD)
[ -z "$(git status --porcelain)" ] || echo "note: uncommitted changes are left out; the root gets $rev"

scripts/deps.sh debian-root || die "mmdebstrap could not be installed"

work=$(mktemp -d "${TMPDIR:-/var/tmp}/pwgen-$codename.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
root=$work/root
start=$(date +%s)
# Its progress lines ("I: ...") shown as they come, the rest on a failure.
# The root is thrown away, so dpkg need not sync each file it writes there.
if ! mmdebstrap --variant=apt --include=git,ca-certificates --dpkgopt=force-unsafe-io "$codename" "$root" 2>&1 |
    tee "$work/mmdebstrap.log" | sed -un '/^I: /p'; then
    cat "$work/mmdebstrap.log" >&2
    die "mmdebstrap could not make a $codename root"
fi
source=/src/password-generator
fresh_clone "$root$source" "$rev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "== $codename ($(cat "$root/etc/debian_version")), $rev: $*"

status=0
# shellcheck disable=SC2016 # expanded by the shell in the namespace
unshare --mount --propagation private bash -c '
    set -e
    root=$1 source=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs tmpfs "$root/dev/shm"
    exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}" \
        ${CI:+CI="$CI"} /bin/bash -c "cd $source && exec \"\$@\"" bash "$@"
' bash "$root" "$source" "$@" || status=$?
echo "== $codename: status $status after $(($(date +%s) - start)) s"
exit "$status"
