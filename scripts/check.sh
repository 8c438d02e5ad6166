#!/usr/bin/env bash
# Quality gates: formatting, clang-tidy, cppcheck, shellcheck, the manual
# page, what `cmake --install` and the release files hold, lintian on the
# .deb, and that every shipped file is the same bytes however it is built
# (reprotest). Fails on the first finding. A gate judges a tool's output only
# once the tool itself has succeeded.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make clang-format clang-tidy cppcheck shellcheck groff man-db \
    dpkg-dev libgtest-dev googletest faketime g++-mingw-w64-x86-64 g++-mingw-w64-i686 lintian \
    unzip git strip-nondeterminism binutils

fail() {
    printf 'FAIL: %s\n' "$*"
    exit 1
}

sources=(src/*.cpp src/*.h src/*.tpp tests/*.cpp tests/*.h bench/floor.c bench/*.cpp)

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}"

# Test helpers that are Windows programs are checked with the Windows build.
windows_tests=()
host_tests=()
for f in tests/*.cpp; do
    if grep -q '^#include <windows.h>' "$f"; then
        windows_tests+=("$f")
    else
        host_tests+=("$f")
    fi
done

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
cmake --preset windows-x64 >/dev/null
# clang reads mingw-w64's C and C++ headers, but not GCC's own intrinsics.
search=$(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1)
mingw_includes=()
while read -r dir; do
    mingw_includes+=("--extra-arg=-isystem$dir")
done < <(sed -n '/^#include <...>/,/^End of search/s/^ //p' <<<"$search" | grep -E '/c\+\+|mingw32/include$')
[ ${#mingw_includes[@]} -ge 2 ] || fail "mingw-w64's include directories not found in:"$'\n'"$search"
tidy -p build/windows-x64 "${mingw_includes[@]}" src/*.cpp "${windows_tests[@]}"

echo "== cppcheck"
cppcheck --std=c++17 --language=c++ --enable=warning,style,performance,portability \
    --inline-suppr --error-exitcode=1 --quiet -I src --suppress=missingIncludeSystem \
    src/*.cpp tests/*.cpp

echo "== shellcheck"
shellcheck -x -S warning scripts/*.sh tests/*.sh tests/wine/*.sh bench/*.sh bench/rss/pause .ci/run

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
sections=$(readelf -S "$out/password-generator-$version-linux-amd64")
grep -q '\.text' <<<"$sections" || fail "readelf listed no sections:"$'\n'"$sections"
! grep -E '\.(symtab|debug_|comment)' <<<"$sections" || fail "the Linux program is not stripped"
for arch in win64:x86_64 win32:i686; do
    exe=$out/password-generator-$version-${arch%%:*}.exe
    sections=$("${arch#*:}-w64-mingw32-objdump" -h "$exe")
    grep -q '\.text' <<<"$sections" || fail "objdump listed no sections of $exe:"$'\n'"$sections"
    ! grep -E '\.debug_|\.stab' <<<"$sections" || fail "$exe is not stripped"
done
echo "== Debian package"
deb=$out/password-generator_${version}_amd64.deb
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/password-generator usr/share/man/man1/password-generator.1.gz \
    usr/share/doc/password-generator/copyright usr/share/doc/password-generator/changelog.gz \
    usr/share/lintian/overrides/password-generator; do
    grep -q " ./$f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
fields=$(dpkg-deb -f "$deb" Package Section Depends)
# A fully static binary needs nothing: no Depends field.
[ "$fields" = $'Package: password-generator\nSection: utils' ] || fail "$deb's control fields:"$'\n'"$fields"
# Any lintian finding fails the check, informational notes included (the
# complaint about running lintian as root goes to standard error).
findings=$(lintian --pedantic --display-info "$deb" 2>/dev/null)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    exit 1
fi
echo "ok: $deb, lintian --pedantic --display-info clean"

echo "== Windows archives"
for arch in win64:windows-x64 win32:windows-x86; do
    zip=$out/password-generator-$version-${arch%%:*}.zip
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
    # The program of the tree whose tests scripts/test.sh runs.
    tested=build/${arch#*:}/src/password-generator.exe
    unzip -p "$zip" password-generator.exe | cmp - "$tested" || fail "$zip does not hold $tested"
    echo "ok: $zip, with $tested"
done

echo "== reproducible builds"
scripts/reproducible.sh
