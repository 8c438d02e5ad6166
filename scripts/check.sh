#!/usr/bin/env bash
# Quality gates: formatting, clang-tidy, cppcheck, the manual page, and what
# `cmake --install` and the packages hold. Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make clang-format clang-tidy cppcheck groff man-db dpkg-dev \
    libgtest-dev googletest faketime g++-mingw-w64-x86-64

sources=(src/*.cpp src/*.h src/*.tpp tests/*.cpp tests/*.h bench/floor.c)

echo "== clang-format"
clang-format --dry-run --Werror "${sources[@]}"

# Test helpers that are Windows programs are checked with the Windows build.
mapfile -t windows_tests < <(grep -l '^#include <windows.h>' tests/*.cpp)
mapfile -t host_tests < <(grep -L '^#include <windows.h>' tests/*.cpp)

echo "== clang-tidy"
cmake --preset dev >/dev/null  # for compile_commands.json
clang-tidy -p build/dev --quiet src/*.cpp "${host_tests[@]}"

echo "== clang-tidy (Windows x86_64)"
cmake --preset windows-x64-test >/dev/null
# clang reads mingw-w64's C and C++ headers, but not GCC's own intrinsics.
mingw_includes=()
while read -r dir; do
    mingw_includes+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <...>/,/^End of search/s/^ //p' | grep -E '/c\+\+|mingw32/include$')
clang-tidy -p build/windows-x64-test --quiet "${mingw_includes[@]}" src/*.cpp "${windows_tests[@]}"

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
cmake --install build/release --prefix "$stage" >/dev/null
for f in bin/password-generator share/man/man1/password-generator.1; do
    [ -f "$stage/$f" ] || { echo "missing after install: $f"; exit 1; }
done

echo "== Debian package"
cpack --preset deb >/dev/null
deb=(build/packages/password-generator_*_amd64.deb)
contents=$(dpkg-deb -c "${deb[0]}")
grep -q ' ./usr/bin/password-generator$' <<<"$contents"
grep -q ' ./usr/share/man/man1/password-generator.1$' <<<"$contents"
[ "$(dpkg-deb -f "${deb[0]}" Section)" = utils ]
[ -z "$(dpkg-deb -f "${deb[0]}" Depends)" ]  # a fully static binary needs nothing
echo "ok: ${deb[0]}"

echo "== Windows archive"
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 >/dev/null
cpack --preset windows-zip >/dev/null
zip=(build/packages/password-generator-*-win64.zip)
listing=$(cmake -E tar tf "${zip[0]}")
grep -q '/password-generator.exe$' <<<"$listing"
grep -q '/README.md$' <<<"$listing"
echo "ok: ${zip[0]}"
