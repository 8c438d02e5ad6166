#!/usr/bin/env bash
# Makes every file a release ships into build/packages, with their SHA-256
# sums in SHA256SUMS: the .deb, the static Linux program on its own, and for
# each Windows build a .zip and its program on its own (names in
# the README). One workflow preset a package: deb, win64 and win32 configure
# the trees whose tests scripts/test.sh runs and build and pack their
# programs alone, so this command needs no wine. The same commit gives the
# same bytes, wherever and whenever it is built with the same packages; the
# release's record, password-generator_<version>_<arch>.buildinfo
# (scripts/buildinfo.sh), names the commit, SOURCE_DATE_EPOCH and those
# packages, for scripts/rebuild.sh.
#
# A release is a function of its commit and its record alone: the script
# runs in a clean environment (clean_environment, scripts/lib.sh), and the
# trees it packs are configured from their presets alone (configure). The
# record names the commit as it is only when the work tree holds that
# commit's very bytes from the first step to the last (tree_differences and
# tree_snapshot); otherwise it names <commit>-dirty and says why.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
clean_environment "$@"

# The packages of release_lists, and all they depend on, go into the record.
scripts/deps.sh "${release_lists[@]}" record

# The commit, and whether the work tree holds just its bytes: checked again
# once all is built, since a change made meanwhile, even one undone since,
# may have gone in.
own_repository
rm -f "$release_stamp"
snapshot=$(mktemp)
trap 'rm -f "$snapshot"' EXIT
tree_snapshot >"$snapshot"
# Every time stamp in the packages comes from here (cmake/CPackProjectConfig
# would take the same commit time), and the record states it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(commit_epoch)}
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds"
# A .zip member's time is a DOS date (from 1980) and a 32-bit count of seconds
# (to 2106-02-07 06:28:15 UTC); strip-nondeterminism moves a time before
# 1980-01-01 12:01:00 UTC to that. Outside these the archives would carry
# another time than the .deb, or a wrapped one.
if [ ${#SOURCE_DATE_EPOCH} -gt 10 ] || [ "$SOURCE_DATE_EPOCH" -lt 315576060 ] ||
    [ "$SOURCE_DATE_EPOCH" -gt 4294967295 ]; then
    die "SOURCE_DATE_EPOCH is $SOURCE_DATE_EPOCH, outside the times a .zip holds: seconds 315576060 (1980-01-01 12:01:00 UTC) to 4294967295 (2106-02-07 06:28:15 UTC)"
fi

# CPack gives the .deb's three ar members the modes its own files get from
# the umask; everything else in the packages has modes of its own.
umask 022

rm -f "$packages"/password-generator[-_]* "$packages/SHA256SUMS"
# Each program is linked again, against the libraries installed now, which
# the record names. (Where nothing changed, the program comes out as the
# same bytes, the one the tests ran.)
for tree in "${release_trees[@]}"; do configure "$tree"; done
relink "${release_trees[@]}"
for workflow in deb win64 win32; do
    cmake --workflow --preset "$workflow" || fail "the $workflow package: a step of its workflow failed (its output is above)"
done
for tree in "${release_trees[@]}"; do configured "$tree"; done
# CPack's work folder: build/packages holds only what is published.
rm -rf "$packages/_CPack_Packages"

# The programs on their own, the very files the packages hold. What ships
# should be what was tested: scripts/test.sh records each of these trees'
# program once its tests have passed, with the tests that did not run.
# Packing goes on without a record, but says so, and names what did not run.
for tree in "${release_trees[@]}"; do
    program=$(program "$tree")
    install -m 755 "$program" "$packages/$(cat "build/$tree/release-name")${program##*password-generator}"
    if [ "$(sha256 "$program")" != "$(tested_sum "$tree" || true)" ]; then
        echo "note: ${program#"$PWD"/} as built has no passing test run recorded (scripts/test.sh records one)"
    else
        not_run "$tree" | sed "s|^|note: ${program#"$PWD"/} passed its tests, but this one did not run: |"
    fi
done

# A build from a work tree that is not the commit's, or that changed while
# it ran, is not the commit's: the record names it <commit>-dirty, which no
# clone can check out, and the notes say why.
commit=$(head -n 1 "$snapshot")
differences=$(tree_differences)
differences+=$'\n'$(uncommitted_inputs "${release_trees[@]}")
differences=$(sed '/^$/d' <<<"$differences")
touched=$(tree_snapshot | { diff "$snapshot" - || true; } | sed -n 's/^[<>] [^\t]*\t//p' | LC_ALL=C sort -u)
[ "$(git rev-parse HEAD)" = "$commit" ] || touched+=$'\n'"HEAD, now $(git rev-parse HEAD)"
touched=$(sed '/^$/d' <<<"$touched")
if [ -n "$differences$touched" ]; then
    commit=$commit-dirty
    echo "note: the record names $commit, which scripts/rebuild.sh cannot rebuild:"
    [ -z "$differences" ] || printf '%s\n' "$differences" | sed 's/^/    /'
    [ -z "$touched" ] || printf '%s\n' "$touched" | sed 's/^/    changed while the release was built: /'
fi
scripts/buildinfo.sh "$commit" "${release_lists[@]}"

(
    cd "$packages"
    find . -maxdepth 1 -type f -name 'password-generator[-_]*' -printf '%f\n' | LC_ALL=C sort |
        xargs sha256sum >SHA256SUMS
    cat SHA256SUMS
)
# The gates that read build/packages check it only as the release of the
# tree it was made from.
[ -n "$touched" ] || tree_state >"$release_stamp"
