#!/usr/bin/env bash
# Makes every file a release ships into build/packages, with their SHA-256
# sums in SHA256SUMS: the .deb, the static Linux program on its own, and for
# each Windows build a .zip and its program on its own (names in
# docs/releasing.md). One workflow preset a package: deb, win64 and win32
# configure the trees whose tests scripts/test.sh runs and build and pack
# their programs alone, so this command needs no wine. The same commit gives
# the same bytes, wherever and whenever it is built with the same packages;
# the release's record, password-generator_<version>_<arch>.buildinfo, names
# the commit, SOURCE_DATE_EPOCH and those packages, for scripts/rebuild.sh.
#
# A release is a function of its commit and its record alone: the build sees
# nothing of the caller's environment (CFLAGS, CXXFLAGS, LDFLAGS, CC, CXX,
# CMake's CMAKE_* variables, a PATH that finds other compilers first, git's
# configuration). The script runs itself again with an environment of only
# what it names below.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --in-clean-environment ]; then
    # What may come from the caller: none of these changes a byte built.
    clean=(PATH=/usr/sbin:/usr/bin:/sbin:/bin GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null)
    for name in HOME TMPDIR SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL; do
        [ -z "${!name+set}" ] || clean+=("$name=${!name}")
    done
    # Nor does the clock: one faked by libfaketime (as reprotest's time
    # variation fakes it) still reaches the build, and with it the check
    # that the time of the build leaves no trace. Any other preload does not.
    if [[ ${LD_PRELOAD:-} =~ ^[^:\ ]*/libfaketime(MT)?\.so\.1$ ]]; then
        clean+=("LD_PRELOAD=$LD_PRELOAD")
        for name in $(compgen -e); do
            [[ $name != FAKETIME* && $name != DONT_FAKE_MONOTONIC ]] || clean+=("$name=${!name}")
        done
    fi
    exec env -i "${clean[@]}" /bin/bash "$PWD/scripts/release.sh" --in-clean-environment
fi

# The packages of these lists, and all they depend on, go into the record.
lists=(build tests mingw release)
scripts/deps.sh "${lists[@]}" record

# The commit, and whether the work tree holds more than it: checked again
# once all is built, since a change made meanwhile may have gone in.
git rev-parse --verify -q HEAD >/dev/null ||
    { echo "release.sh: not a git clone with a commit; a release records the commit it is built from" >&2; exit 1; }
tree_state() { git rev-parse HEAD && git status --porcelain; }
started=$(tree_state)
# Every time stamp in the packages comes from here (cmake/CPackProjectConfig
# would take the same commit time), and the record states it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] ||
    { echo "release.sh: SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds" >&2; exit 1; }

# CPack gives the .deb's three ar members the modes its own files get from
# the umask; everything else in the packages has modes of its own.
umask 022

out=build/packages
rm -f "$out"/password-generator[-_]* "$out/SHA256SUMS"
# Each program is linked again, against the libraries installed now, which
# the record names: a static library that an installation has changed since
# the tree was built does not make CMake link again. (Where nothing changed,
# the program comes out as the same bytes, the one the tests ran.)
for tree in release-test windows-x64 windows-x86; do
    [ ! -f "build/$tree/program" ] || rm -f "$(cat "build/$tree/program")"
done
for workflow in deb win64 win32; do
    cmake --workflow --preset "$workflow"
done
# CPack's work folder: build/packages holds only what is published.
rm -rf "$out/_CPack_Packages"

# The programs on their own, the very files the packages hold. What ships
# should be what was tested: scripts/test.sh records each of these trees'
# program once its tests have passed, with the tests that did not run.
# Packing goes on without a record, but says so, and names what did not run.
for tree in release-test windows-x64 windows-x86; do
    program=$(cat "build/$tree/program")
    install -m 755 "$program" "$out/$(cat "build/$tree/release-name")${program##*password-generator}"
    hash=$(sha256sum <"$program")
    record=build/$tree/tested-program.sha256
    tested=
    [ ! -f "$record" ] || read -r tested _ <"$record"
    if [ "${hash%% *}" != "$tested" ]; then
        echo "note: ${program#"$PWD"/} as built has no passing test run recorded (scripts/test.sh records one)"
    else
        sed -n "s|^not run: |note: ${program#"$PWD"/} passed its tests, but this one did not run: |p" "$record"
    fi
done

# The record, a Debian .buildinfo made by dpkg-genbuildinfo as for a Debian
# package build: the checksums of the files above, the build architecture,
# SOURCE_DATE_EPOCH and, in Installed-Build-Depends, the exact version of
# every package whose files the build uses: the lists installed above,
# build-essential and the essential packages, the owners of the plugins that
# binutils loads from /usr/lib/bfd-plugins whoever installed them (ar and ld
# load clang's LLVMgold too), and all that those depend on. Git-Commit is
# added; Build-Date and Build-Path are left out, so that the record too is the
# same every build.
# A build with uncommitted changes, or during which HEAD moved, is not the
# commit's: it is named <commit>-dirty, which no clone can check out.
commit=$(git rev-parse HEAD)
if [ "$(tree_state)" != "$started" ] || [ -n "$(git status --porcelain)" ]; then
    commit=$commit-dirty
    echo "note: the work tree has uncommitted changes; the record names $commit, which scripts/rebuild.sh cannot rebuild"
fi
debs=("$out"/password-generator_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "release.sh: not one .deb in $out: ${debs[*]}" >&2
    exit 1
fi
package=$(dpkg-deb -f "${debs[0]}" Package)
version=$(dpkg-deb -f "${debs[0]}" Version)
maintainer=$(dpkg-deb -f "${debs[0]}" Maintainer)
build_arch=$(dpkg --print-architecture)
record=${package}_${version}_$build_arch.buildinfo
info=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-buildinfo.XXXXXX")
trap 'rm -rf "$info"' EXIT
mkdir "$info/debian"
roots=()
for list in "${lists[@]}"; do
    read -ra pkgs <<<"$(sed -n "s/^$list://p" scripts/packages)"
    roots+=("${pkgs[@]}")
done
# Each installed package's name on a line of its own, then its files, each
# on a line that starts with a space.
# shellcheck disable=SC2016 # dpkg-query's own ${field} placeholders
files=$(dpkg-query -W -f='${binary:Package}\n${db-fsys:Files}')
for plugin in /usr/lib/bfd-plugins/*; do
    [ -e "$plugin" ] || continue
    mapfile -t pkgs < <(awk -v path=" $plugin" '!/^ / { pkg = $0 } $0 == path { print pkg }' <<<"$files")
    if [ ${#pkgs[@]} -gt 0 ]; then
        roots+=("${pkgs[@]}")
    else
        echo "note: $plugin, which binutils loads, belongs to no package: the record cannot name it"
    fi
done
depends=$(printf '%s, ' "${roots[@]}")
printf 'Source: %s\nBuild-Depends: %s\n\nPackage: %s\nArchitecture: %s\n' \
    "$package" "${depends%, }" "$package" "$build_arch" >"$info/debian/control"
printf '%s (%s) unstable; urgency=medium\n\n  * Release.\n\n -- %s  %s\n' "$package" "$version" \
    "$maintainer" "$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")" >"$info/debian/changelog"
find "$out" -maxdepth 1 -type f -name 'password-generator[-_]*' -printf '%f utils optional\n' | LC_ALL=C sort \
    >"$info/debian/files"
abs_out=$PWD/$out
(cd "$info" && env -i PATH="$PATH" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
    dpkg-genbuildinfo --build=any -u"$abs_out" -O) |
    sed -e '/^Build-Date:/d' -e '/^Build-Path:/d' -e "/^Version:/a Git-Commit: $commit" >"$out/$record.new"
mv "$out/$record.new" "$out/$record"

(
    cd "$out"
    find . -maxdepth 1 -type f -name 'password-generator[-_]*' -printf '%f\n' | LC_ALL=C sort |
        xargs sha256sum >SHA256SUMS
    cat SHA256SUMS
)
