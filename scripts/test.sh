#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the debug build, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, again built by
# clang against libc++, the statically linked release build, and both Windows
# builds under wine: x86_64 (also in a console window of its own on a virtual
# X display), and the 32-bit i686 one through cmake/wine-i686.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime clang libc++-dev libc++abi-dev \
    googletest g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 \
    xvfb xdotool imagemagick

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

echo "== windows-x86-test"
# Where this kernel runs 32-bit programs, Debian's own 32-bit wine runs the
# i686 build. Elsewhere the launcher fetches the same wine and qemu-user into
# its cache (once, about a minute) and runs it under emulation.
if sh cmake/i386-probe.sh; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    scripts/deps.sh wine32:i386
fi
# The launcher keeps its own prefix and server, stopped here at the end.
x86_prefix=${XDG_CACHE_HOME:-$HOME/.cache}/password-generator/wine-i686
trap 'WINEPREFIX=$x86_prefix wineserver -k 2>/dev/null || true' EXIT
cmake --preset windows-x86-test >/dev/null
cmake --build --preset windows-x86-test
ctest --preset windows-x86-test
