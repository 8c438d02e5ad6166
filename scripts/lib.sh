# shellcheck shell=bash
# What the scripts of scripts/ share; each sources it after `cd` to the top
# of the clone:
#
#   . scripts/lib.sh
#
# Failures go to standard error, always: `fail` for a finding (status 1),
# `die` when the script cannot do its work (status 2), both one line
# "FAIL: ..." or "<script>: ..." after whatever the script showed first.

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

die() {
    printf '%s: %s\n' "${0##*/}" "$*" >&2
    exit 2
}

# As many build and test jobs as processors, unless the caller says otherwise.
parallel_jobs() {
    CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
    CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
    export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
}

# one_of WORD ITEM...: whether WORD is one of the ITEMs, exactly.
one_of() {
    local word=$1 item
    shift
    for item; do
        [ "$item" != "$word" ] || return 0
    done
    return 1
}

# as_root COMMAND...: runs it as root, through sudo unless we are root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# program TREE: the program build/TREE builds, by the path CMake writes to
# build/TREE/program.
program() {
    local path
    read -r path <"build/$1/program" || die "build/$1 is not configured: no build/$1/program"
    printf '%s\n' "$path"
}

# relink TREE...: deletes each tree's program, so that the next build links
# it again, against the libraries installed now: CMake does not link again
# when an installation has changed a static library such as glibc's.
relink() {
    local tree
    for tree in "$@"; do
        [ ! -f "build/$tree/program" ] || rm -f "$(program "$tree")"
    done
}

# sha256 FILE: its SHA-256 sum alone.
sha256() {
    local sum
    sum=$(sha256sum <"$1") || return 1
    printf '%s\n' "${sum%% *}"
}

# fresh_clone DIR REV: a clone of this one in DIR, REV checked out detached.
# No git setting of the system's or the user's (core.autocrlf, say) changes
# what it holds, and its first branch is named, so that git has no hint to
# give about a detached HEAD.
fresh_clone() {
    GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null \
        git -c init.defaultBranch=release clone -q --no-hardlinks --no-checkout . "$1"
    GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null \
        git -C "$1" -c advice.detachedHead=false checkout -q --detach "$2"
}

# tree_state: a sum of the work tree as it is: HEAD, and every change to it,
# committed or not, untracked files included (ignored ones, build/ among
# them, are not). Two calls give the same line while nothing has changed.
tree_state() {
    {
        git rev-parse HEAD
        git diff HEAD --binary
        git ls-files -z --others --exclude-standard | xargs -0 -r sha256sum
    } | sha256sum
}

# The release, made by scripts/release.sh: every file that ships, and
# SHA256SUMS, in build/packages, which holds nothing else.
packages=build/packages
# release_files FOLDER: the files FOLDER/SHA256SUMS lists, one a line.
release_files() {
    sed -n 's/^[0-9a-f]\{64\}  //p' "$1/SHA256SUMS"
}
# the_deb: the one .deb in build/packages.
the_deb() {
    local debs=("$packages"/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "not one .deb in $packages: ${debs[*]}"
    fi
    printf '%s\n' "${debs[0]}"
}
# build/release-tree holds tree_state as it was while release.sh made the
# release in build/packages, and only when the tree did not change meanwhile:
# a release is current when it matches the tree's state now.
release_stamp=build/release-tree
release_is_current() {
    [ -f "$release_stamp" ] && [ "$(cat "$release_stamp")" = "$(tree_state)" ]
}

# The record of a tree's tested program, build/TREE/tested-program.sha256,
# which scripts/test.sh writes once every test of the tree has passed: the
# program's sum on the first line, then a line "not run: <test> (<why>)" for
# each test ctest did not run.
tested_record() { printf 'build/%s/tested-program.sha256\n' "$1"; }
# record_tested TREE: writes TREE's record, "<test> (<why>)" lines from
# standard input.
record_tested() {
    local tree=$1 sum
    sum=$(sha256 "$(program "$tree")")
    {
        printf '%s  %s\n' "$sum" "$(program "$tree")"
        sed '/^$/d; s/^/not run: /'
    } >"$(tested_record "$tree")"
}
# tested_sum TREE: the sum the record names; status 1 when there is none.
tested_sum() {
    local record sum
    record=$(tested_record "$1")
    [ -f "$record" ] && read -r sum _ <"$record" && printf '%s\n' "$sum"
}
# not_run TREE: "<test> (<why>)" for each test of the record that did not run.
not_run() {
    sed -n 's/^not run: //p' "$(tested_record "$1")"
}
