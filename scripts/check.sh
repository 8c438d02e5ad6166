#!/usr/bin/env bash
# Quality gates: formatting, clang-tidy, cppcheck, the manual page, what
# `cmake --install` and the release files hold, lintian on the .deb, and that
# every shipped file is the same bytes however it is built (reprotest). Fails
# on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make clang-format clang-tidy cppcheck groff man-db dpkg-dev \
    libgtest-dev googletest faketime g++-mingw-w64-x86-64 g++-mingw-w64-i686 lintian unzip git \
    strip-nondeterminism binutils

sources=(src/*.cpp src/*.h src/*.tpp tests/*.cpp tests/*.h bench/floor.c bench/*.cpp)

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}"

# Test helpers that are Windows programs are checked with the Windows build.
mapfile -t windows_tests < <(grep -l '^#include <windows.h>' tests/*.cpp)
mapfile -t host_tests < <(grep -L '^#include <windows.h>' tests/*.cpp)

# clang-tidy counts on standard error the warnings it suppressed ("N warnings
# generated.") even when it finds nothing; its output is shown only when it
# fails, and then in full. Every finding fails (WarningsAsErrors in .clang-tidy).
tidy() {
    local log
    if ! log=$(clang-tidy --quiet "$@" 2>&1); then
        printf '%s\n' "$log"
        exit 1
    fi
}

echo "== clang-tidy"
cmake --preset dev >/dev/null  # for compile_commands.json
tidy -p build/dev src/*.cpp "${host_tests[@]}"

echo "== clang-tidy (Windows x86_64)"
cmake --preset windows-x64-test >/dev/null
# clang reads mingw-w64's C and C++ headers, but not GCC's own intrinsics.
mingw_includes=()
while read -r dir; do
    mingw_includes+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...>/,/^End of search/s/^ //p' | grep -E '/c\+\+|mingw32/include$')
tidy -p build/windows-x64-test "${mingw_includes[@]}" src/*.cpp "${windows_tests[@]}"

echo "== cppcheck"
cppcheck --std=c++17 --language=c++ --enable=warning,style,performance,portability \
    --inline-suppr --error-exitcode=1 --quiet -I src --suppress=missingIncludeSystem \
    src/*.cpp tests/*.cpp

echo "== manual page"
warnings=$(groff -man -Tutf8 -ww -z man/password-generator.1 2>&1)
[ -z "$warnings" ] || { printf '%s\n' "$warnings"; exit 1; }
page=$(MANWIDTH=80 man -l man/password-generator.1)
grep -q 'EXIT STATUS' <<<"$page"

echo "== install"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
stage=build/check/install
rm -rf "$stage"
cmake --install build/release --prefix "$stage" --strip >/dev/null
for f in bin/password-generator share/man/man1/password-generator.1.gz \
    share/doc/password-generator/copyright share/doc/password-generator/changelog.gz; do
    [ -f "$stage/$f" ] || { echo "missing after install: $f"; exit 1; }
done
[ ! -e "$stage/share/lintian" ] || { echo "the lintian override is for the package only"; exit 1; }
gzip -t "$stage/share/man/man1/password-generator.1.gz"

echo "== release files"
# What a release ships, made by the release command: the .deb from the tested
# release build, both Windows archives, the bare programs and SHA256SUMS.
if ! log=$(scripts/release.sh 2>&1); then
    printf '%s\n' "$log"
    exit 1
fi
version=$(sed -n 's/^project(password-generator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/packages
(cd "$out" && sha256sum --quiet --strict -c SHA256SUMS)
[ "$(wc -l <"$out/SHA256SUMS")" -eq 6 ] || { echo "SHA256SUMS does not cover the six files"; exit 1; }
echo "ok: $out/SHA256SUMS"

# Stripped: no symbols, debug sections or compiler notes in what ships.
if readelf -S "$out/password-generator-$version-linux-amd64" | grep -E '\.(symtab|debug_|comment)'; then
    echo "the Linux program is not stripped"
    exit 1
fi
for arch in win64:x86_64 win32:i686; do
    if "${arch#*:}-w64-mingw32-objdump" -h "$out/password-generator-$version-${arch%%:*}.exe" | grep -E '\.debug_|\.stab'; then
        echo "the ${arch%%:*} program is not stripped"
        exit 1
    fi
done
# The Windows programs that ship are the very ones the tests ran, where the
# test builds are there (scripts/test.sh makes them).
for pair in windows-x64-test:windows-x64 windows-x86-test:windows-x86; do
    tested=build/${pair%%:*}/src/password-generator.exe
    shipped=build/windows-zip/${pair#*:}/src/password-generator.exe
    if [ -f "$tested" ]; then
        cmp "$tested" "$shipped" || { echo "$shipped is not the tested $tested"; exit 1; }
        echo "ok: $shipped is the tested program"
    fi
done

echo "== Debian package"
deb=$out/password-generator_${version}_amd64.deb
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/password-generator usr/share/man/man1/password-generator.1.gz \
    usr/share/doc/password-generator/copyright usr/share/doc/password-generator/changelog.gz \
    usr/share/lintian/overrides/password-generator; do
    grep -q " ./$f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Section)" = utils ]
[ -z "$(dpkg-deb -f "$deb" Depends)" ]  # a fully static binary needs nothing
# Any lintian finding fails the check, informational notes included (the
# complaint about running lintian as root goes to standard error).
findings=$(lintian --pedantic --display-info "$deb" 2>/dev/null)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    exit 1
fi
echo "ok: $deb, lintian --pedantic --display-info clean"

echo "== Windows archives"
for zip in "$out/password-generator-$version-win64.zip" "$out/password-generator-$version-win32.zip"; do
    listing=$(cmake -E tar tf "$zip")
    for f in password-generator.exe LICENSE.txt README.txt; do
        grep -qx "$f" <<<"$listing" || { echo "missing from $zip: $f"; exit 1; }
    done
    [ "$(wc -l <<<"$listing")" -eq 3 ] || { echo "$zip holds more than it should:"; echo "$listing"; exit 1; }
    # Text files for Windows: every line ends in CRLF.
    for f in LICENSE.txt README.txt; do
        lines=$(unzip -p "$zip" "$f" | wc -l)
        crlf=$(unzip -p "$zip" "$f" | grep -c $'\r$')
        [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || { echo "$zip: $f is not CRLF"; exit 1; }
    done
    echo "ok: $zip"
done

echo "== reproducible builds"
scripts/reproducible.sh
