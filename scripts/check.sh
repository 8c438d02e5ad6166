#!/usr/bin/env bash
# Quality gates: formatting, clang-tidy, cppcheck, the manual page, what
# `cmake --install` and the packages hold, lintian on the .deb, and that every
# shipped file builds to the same bytes twice. Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make clang-format clang-tidy cppcheck groff man-db dpkg-dev \
    libgtest-dev googletest faketime g++-mingw-w64-x86-64 g++-mingw-w64-i686 lintian unzip git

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

echo "== Debian package"
# The package is made from the tested release tree, as the deb workflow does.
cmake --preset release-test >/dev/null
cmake --build --preset release-test >/dev/null
rm -f build/packages/password-generator_*_amd64.deb
cpack --preset deb >/dev/null
deb=(build/packages/password-generator_*_amd64.deb)
contents=$(dpkg-deb -c "${deb[0]}")
for f in usr/bin/password-generator usr/share/man/man1/password-generator.1.gz \
    usr/share/doc/password-generator/copyright usr/share/doc/password-generator/changelog.gz \
    usr/share/lintian/overrides/password-generator; do
    grep -q " ./$f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
[ "$(dpkg-deb -f "${deb[0]}" Section)" = utils ]
[ -z "$(dpkg-deb -f "${deb[0]}" Depends)" ]  # a fully static binary needs nothing
# lintian's errors and warnings fail the check (its informational notes and
# the note on running as root do not).
findings=$(lintian --pedantic "${deb[0]}" 2>/dev/null)
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    exit 1
fi
echo "ok: ${deb[0]}, lintian --pedantic clean"

echo "== Windows archives"
rm -f build/packages/password-generator-*-win*.zip
if ! log=$(cmake --workflow --preset windows-zip 2>&1); then
    printf '%s\n' "$log"
    exit 1
fi
for zip in build/packages/password-generator-*-win64.zip build/packages/password-generator-*-win32.zip; do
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
