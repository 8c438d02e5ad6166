#!/bin/sh
# The version rule of cmake/Version.cmake, run as a script on made-up
# changelogs and sources: project()'s version while [Unreleased] lists no
# item; with items, a snapshot named by the commit's UTC date and the first
# 12 hex digits of its id in a clone, <version>+unreleased where the sources
# are not the top of one. The commit is made at 23:30 on 5 March 2024 at
# -02:00, which is 6 March in UTC, and the rule runs 5 hours behind UTC
# (TZ=ABC5), where it is still 5 March; its author date is another day.
# Usage: version_test.sh <cmake> <Version.cmake>
set -u
cmake=$1
script=$2
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp

clone=$tmp/clone
mkdir -p "$clone/sub" "$tmp/export"
(
    cd "$clone" &&
        export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null &&
        git init -q &&
        git -c user.name=Test -c user.email=test@example.org commit -q --allow-empty -m one \
            --date=2020-01-01T12:00:00+00:00 &&
        GIT_COMMITTER_DATE=2024-03-05T23:30:00-02:00 git -c user.name=Test \
            -c user.email=test@example.org commit -q --allow-empty -m two \
            --date=2020-01-02T12:00:00+00:00
) || fail "could not make the test clone in $clone"
id=$(git -C "$clone" rev-parse HEAD | cut -c1-12)

release='## 1.2.3 (2024-01-01)

- A released change.'
# Each case: its name, the sources' folder, the version expected, then the
# changelog's text.
check() {
    printf '%s\n' "$4" >"$tmp/$1.md"
    found=$(TZ=ABC5 "$cmake" -DVERSION=1.2.3 -DCHANGELOG="$tmp/$1.md" -DSOURCE_DIR="$2" \
        -P "$script" 2>"$tmp/$1.err") || { cat "$tmp/$1.err"; fail "$1: cmake -P failed"; }
    [ "$found" = "$3" ] || fail "$1: version '$found', expected '$3'"
    echo "ok: $1: $found"
}
check no-unreleased-heading "$clone" 1.2.3 "# Changelog

$release"
check unreleased-empty "$clone" 1.2.3 "# Changelog

## [Unreleased]

$release"
check item-of-a-release-only "$clone" 1.2.3 "## [Unreleased]
$release"
check unreleased-items "$clone" "1.2.3+git20240306.$id" "# Changelog

## [Unreleased]

- A change.
  Its second line.
- Another.

$release"
check unreleased-items-no-release "$clone" "1.2.3+git20240306.$id" "## [Unreleased]
- A change."
check export "$tmp/export" 1.2.3+unreleased "## [Unreleased]

- A change.

$release"
check inside-another-clone "$clone/sub" 1.2.3+unreleased "## [Unreleased]

- A change.

$release"
check export-released "$tmp/export" 1.2.3 "## [Unreleased]

$release"
