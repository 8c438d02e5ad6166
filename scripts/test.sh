#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the debug build, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, again built by
# clang against libc++, the statically linked release build, and the Windows
# x86_64 build under wine (the i686 build is built and checked to stand alone;
# this kernel cannot run it).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime clang libc++-dev libc++abi-dev \
    googletest g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64

for preset in dev asan clang release-test; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "== windows-x64-test"
cmake --preset windows-x64-test >/dev/null
cmake --build --preset windows-x64-test
ctest --preset windows-x64-test

echo "== windows-x86"
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86
sh tests/standalone_exe_test.sh i686-w64-mingw32-objdump build/windows-x86/src/password-generator.exe
