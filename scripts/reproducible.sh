#!/usr/bin/env bash
# Checks that the release in build/packages (scripts/release.sh) is the same
# bytes however it is built, as a user checks a download: scripts/rebuild.sh
# rebuilds a copy of it from its record under reprotest, with all reprotest
# can vary here changed, and reprotest's diffoscope compares the rebuild
# with the release. reprotest's output goes to build/reprotest.log, and on
# a difference diffoscope's report to build/reprotest.
#
# Not varied: the user and group (reprotest switches users with `sudo -h
# localhost`, which Debian 12's sudo refuses); and where the machine cannot,
# as the notes say: the file order (no FUSE), the file system and the host
# and domain name (no mount or user namespace: not root, or in a chroot).
# The clean environment passes on HOME and a clock faked by libfaketime;
# the other variations of the environment must stop at its first step.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
[ $# -eq 0 ] || die "usage: scripts/reproducible.sh (no arguments: it checks the release in build/packages)"
rerun_in_clean_env "$@"
# Then again in a mount namespace of its own, where it can: its mounts end with it.
[ "${PWGEN_OWN_MOUNTS:-}" = $$ ] || ! unshare --mount --propagation private true 2>/dev/null ||
    exec env PWGEN_OWN_MOUNTS=$$ unshare --mount --propagation private /bin/bash "$PWD/scripts/${0##*/}"

# The release command's packages (release_lists) too, so that the build
# installs nothing under a faked clock.
scripts/deps.sh "${release_lists[@]}" rebuild reprotest
own_repository
record=$release_dir/$(release_files "$release_dir" | grep '\.buildinfo$')
commit=$(read_record "$record" commit)

report=$PWD/build/reprotest
log=$report.log
rm -rf "$report" "$log"
work=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-reprotest.XXXXXX")
# reprotest's own folders, where it copies the sources and builds them, go
# under $work/tmp, a tmpfs where it can be. Ctrl-C reaches its disorderfs
# as well, which may leave the mount behind for a moment or for good.
mkdir "$work/tmp"
clean_up() {
    local mount type
    findmnt -rn -o TARGET,FSTYPE | while read -r mount type; do
        mount=$(printf '%b' "$mount")
        [[ $mount != "$work"/* || $type != fuse* ]] || fusermount -uz "$mount"
    done
    ! mountpoint -q "$work/tmp" || umount -l "$work/tmp"
    rm -rf "$work"
}
trap clean_up EXIT
if [ "${PWGEN_OWN_MOUNTS:-}" != $$ ] || ! mount -t tmpfs pwgen-reprotest "$work/tmp" 2>/dev/null; then
    echo "note: no mount namespace of its own can be made here (not as root, or in a chroot), so the file system is not varied"
fi
fresh_clone "$work/source" "$commit"
# reprotest reads its control build as it keeps its own: the artifacts
# under source-root/, at their paths in the source, where rebuild.sh
# leaves its rebuild.
rebuilt=build/rebuild-report/release
mkdir -p "$work/control/source-root/build/rebuild-report"
cp -a "$release_dir" "$work/control/source-root/$rebuilt"
cp -a "$release_dir" "$work/download"

# Beside reprotest's own variable, the build gets what a builder's shell may
# export: compiler and linker flags and CMake's build type, none of which
# may reach the release.
vary=(--vary=-user_group
    '--vary=environment.variables+=CFLAGS=-fno-omit-frame-pointer;CXXFLAGS=-fno-omit-frame-pointer;CPPFLAGS=-DPWGEN_FROM_THE_ENVIRONMENT;LDFLAGS=-Wl\x2c-O1;CMAKE_BUILD_TYPE=Debug')
if ! [ -c /dev/fuse ] || ! command -v fusermount >/dev/null; then
    echo "note: no FUSE here, so the file order is not varied"
    vary+=(--vary=-fileordering)
fi
# reprotest sets another host and domain name in a user namespace of its
# own, which a process in a chroot may not make.
if ! unshare -r --uts true 2>/dev/null; then
    echo "note: no user namespace can be made here (in a chroot, say), so the host and domain name are not varied"
    vary+=(--vary=-domain_host)
fi
echo "Rebuilding $commit under reprotest's variations (its output goes to $log)"
# The build's steps shown as they start, then rebuild.sh's account.
if ! (cd "$work/source" && TMPDIR=$work/tmp reprotest --store-dir "$report" "${vary[@]}" \
    --control-build "$work/control" -c "scripts/rebuild.sh '$work/download'" . \
    "$rebuilt/SHA256SUMS $rebuilt/$shipped_pattern") 2>&1 | tee "$log" | sed -un '/^== \|^ok: \|^packages: /p'; then
    # rebuild.sh's account, or where it gave none, the end of reprotest's output.
    { grep -A 30 '^Rebuilding [0-9a-f]* with' "$log" || tail -n 40 "$log"; } >&2
    if ls "$report"/*.diffoscope.out >/dev/null 2>&1; then
        echo "diffoscope's report: $(ls "$report"/*.diffoscope.out)" >&2
    fi
    fail "the release in $release_dir and a build of $commit differ, or the build failed; reprotest's output is in $log"
fi
# reprotest's verdict and the sums, without its hint to vary what cannot be.
sed -n '/^No differences in/,$p' "$log" | grep -v '^However, other factors'
