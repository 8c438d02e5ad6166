#!/usr/bin/env bash
# Makes the release of the commit at HEAD in build/packages: every file that
# ships (names in the README), its record
# password-generator_<version>_<arch>.buildinfo (scripts/buildinfo.sh) and
# SHA256SUMS.
#
#   scripts/release.sh
#
# It builds in a fresh clone of that commit under build/, so nothing of the
# work tree reaches the release. build/packages is replaced only once the
# new release is whole: a run that fails or is stopped leaves it as it was.
# A second run in the same clone while one is making a release is refused
# with status 2.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
[ $# -eq 0 ] || die "usage: scripts/release.sh (no arguments: it makes the release of HEAD in build/packages)"
rerun_in_clean_env "$@"

# The packages of release_lists, and all they depend on, go into the record.
scripts/deps.sh "${release_lists[@]}" record
own_repository
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain)" ] || echo "note: the work tree differs from $commit; its changes are not in this release"

# Every time stamp in the packages comes from here, and the record states it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(commit_epoch)}
# A .zip member's time is a DOS date (from 1980) and a 32-bit count of seconds
# (to 2106-02-07 06:28:15 UTC); strip-nondeterminism moves a time before
# 1980-01-01 12:01:00 UTC to that.
if ! [[ $SOURCE_DATE_EPOCH =~ ^[0-9]{1,10}$ ]] || [ "$SOURCE_DATE_EPOCH" -lt 315576060 ] ||
    [ "$SOURCE_DATE_EPOCH" -gt 4294967295 ]; then
    die "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a time a .zip holds: seconds 315576060 (1980-01-01 12:01:00 UTC) to 4294967295 (2106-02-07 06:28:15 UTC)"
fi
# CPack gives the .deb's three ar members the modes its own files get from
# the umask; everything else in the packages has modes of its own.
umask 022

mkdir -p build
# One release at a time in a clone: two would swap into one folder.
exec 9>build/release.lock
flock -n 9 || die "another scripts/release.sh is making a release in this clone; wait for it to end"
work=$(mktemp -d "$PWD/build/release.XXXXXX")
swapped=no
finish() {
    local status=$?
    rm -rf "$work"
    [ "$status" -eq 0 ] || [ "$swapped" = yes ] || echo "release.sh: no release made (status $status); $release_dir is as it was" >&2
}
trap finish EXIT
# What the build's tools write to a temporary folder goes with it.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
fresh_clone "$work/source" "$commit"
new=$work/source/$release_dir
(
    cd "$work/source"
    mkdir -p "$release_dir"
    while read -r workflow tree; do
        echo "== the $workflow package"
        cmake --workflow --preset "$workflow" || fail "the $workflow package: a step of its workflow failed (its output is above)"
        # The package presets write to build/cpack, beside CPack's work
        # folder; the release takes the packages and the bare program.
        # shellcheck disable=SC2086 # the pattern is a glob
        mv build/cpack/$shipped_pattern "$release_dir/"
        program=$(built_program "$tree")
        install -m 755 "$program" "$release_dir/$(cat "build/$tree/release-name")${program##*password-generator}"
    done < <(workflows package)
    scripts/buildinfo.sh "$commit" "${release_lists[@]}"
    # Written last: it names a release that is whole.
    cd "$release_dir"
    find . -maxdepth 1 -type f -name "$shipped_pattern" -printf '%f\n' | LC_ALL=C sort |
        xargs sha256sum >"$work/SHA256SUMS" || die "could not write $work/SHA256SUMS"
    mv "$work/SHA256SUMS" SHA256SUMS
) 9>&-

# Two renames, with Ctrl-C, HUP and TERM ignored from here on (by mv too),
# so that build/packages is always one release whole; the old one goes
# with $work.
trap '' INT HUP TERM
[ ! -e "$release_dir" ] || mv -T "$release_dir" "$work/previous"
if ! mv -T "$new" "$release_dir"; then
    [ ! -e "$work/previous" ] || mv -T "$work/previous" "$release_dir"
    die "could not move the new release to $release_dir"
fi
swapped=yes
cat "$release_dir/SHA256SUMS"
