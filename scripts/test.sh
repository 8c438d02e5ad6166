#!/usr/bin/env bash
# Builds and runs every test, warnings as errors: the debug build, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, again built by
# clang against libc++, the statically linked release build, and both Windows
# builds under wine: x86_64, and the 32-bit i686 one through tests/wine/i686.sh,
# by both of its routes where this kernel runs 32-bit programs. Each Windows
# build is also run in a console window of its own on a virtual X display;
# ctest reports that test skipped where the wine cannot open a window (the
# emulated 32-bit one, on a kernel that cannot run 32-bit programs). The Windows builds are the ones scripts/release.sh
# packs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime clang libc++-dev libc++abi-dev \
    googletest g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 \
    xvfb xdotool imagemagick python3-pefile

# tests/wine/i686.sh runs the i686 build by one of two routes: Debian's own
# 32-bit wine where this kernel runs 32-bit programs (the native route), or
# the same wine under qemu-user's emulation, fetched into the cache once
# (about a minute). Where the kernel runs 32-bit programs, the Windows tests
# run by the emulated route too (PWGEN_I686_EMULATED=1), so that neither
# route breaks unseen. Each route keeps its own prefix and server, stopped
# here at the end.
# shellcheck source=tests/wine/env.sh
. tests/wine/env.sh
stop_servers() {
    for prefix in "$pwgen_wine_cache/wine-i686" "$pwgen_wine_cache/wine-i686-tree/prefix"; do
        [ ! -d "$prefix" ] || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
}
trap stop_servers EXIT
if sh tests/wine/i386-probe.sh; then
    native=yes
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    scripts/deps.sh wine32:i386
else
    native=no
fi

for preset in dev asan clang release-test windows-x64 windows-x86; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    if [ "$preset" != windows-x86 ]; then
        ctest --preset "$preset"
    elif [ "$native" = yes ]; then
        echo "== windows-x86, native route: Debian's 32-bit wine"
        ctest --preset windows-x86
        echo "== windows-x86, emulated route (PWGEN_I686_EMULATED=1): the Windows tests"
        PWGEN_I686_EMULATED=1 ctest --preset windows-x86 -R '^windows:'
    else
        echo "note: this kernel cannot run 32-bit programs, so the native route (Debian's 32-bit wine) cannot run here; the emulated route runs the tests"
        ctest --preset windows-x86
    fi
done
