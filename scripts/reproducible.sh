#!/usr/bin/env bash
# Builds every shipped file twice from the commit at HEAD, in two folders of
# different names, one after the other and under different umasks, and
# compares them byte for byte: the Linux binary, the .deb, both Windows
# programs and both Windows archives. Times come from the last commit
# (SOURCE_DATE_EPOCH is unset for the test).
# Uncommitted changes are not part of the test: it builds from fresh clones.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make git gzip dpkg-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686

rev=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes are not tested; building $rev"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

version=$(sed -n 's/^project(password-generator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
shipped=(
    build/release/src/password-generator
    "build/packages/password-generator_${version}_amd64.deb"
    build/windows-zip/windows-x64/src/password-generator.exe
    build/windows-zip/windows-x86/src/password-generator.exe
    "build/packages/password-generator-$version-win64.zip"
    "build/packages/password-generator-$version-win32.zip"
)

# build <folder> <umask>
build() {
    git clone -q --no-checkout . "$1"
    git -C "$1" checkout -q --detach "$rev"
    if ! (
        cd "$1"
        umask "$2"
        cmake --preset release
        cmake --build --preset release
        cpack --config build/release/CPackConfig.cmake -B build/packages
        cmake --workflow --preset windows-zip
    ) >"$1.log" 2>&1; then
        cat "$1.log" >&2
        echo "FAIL: the build in $1 failed" >&2
        exit 1
    fi
}

build "$work/first" 022
sleep 1
build "$work/second-build-elsewhere" 002

status=0
for f in "${shipped[@]}"; do
    if ! [ -f "$work/first/$f" ] || ! [ -f "$work/second-build-elsewhere/$f" ]; then
        echo "FAIL: not built: $f"
        status=1
    elif cmp -s "$work/first/$f" "$work/second-build-elsewhere/$f"; then
        echo "same bytes: $f"
    else
        echo "FAIL: differs between the two builds: $f"
        status=1
    fi
done
exit $status
