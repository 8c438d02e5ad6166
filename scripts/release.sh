#!/usr/bin/env bash
# Makes every file a release ships into build/packages, with their SHA-256
# sums in SHA256SUMS:
#   password-generator_<version>_amd64.deb      the Debian package
#   password-generator-<version>-linux-amd64    the static Linux program
#   password-generator-<version>-win64.zip/.exe the x86_64 Windows program
#   password-generator-<version>-win32.zip/.exe the i686 (32-bit) one
# Each package is packed from the build tree its tests run in: the .deb from
# release-test, after its tests; each .zip from windows-x64 or windows-x86,
# whose tests scripts/test.sh runs under wine (this command needs no wine).
# The same commit gives the same bytes, wherever and whenever it is built.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev googletest faketime gzip dpkg-dev \
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 strip-nondeterminism

# CPack gives the .deb's three ar members the modes its own files get from
# the umask; everything else in the packages has modes of its own.
umask 022

version=$(sed -n 's/^project(password-generator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/packages
rm -f "$out"/password-generator[-_]* "$out/SHA256SUMS"

cmake --workflow --preset deb
# The Windows tests need wine and run in scripts/test.sh; here only the
# program is built (nothing when the tests' build made it already).
for preset in windows-x64 windows-x86; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" --target password-generator
    cpack --preset "$preset"
done

# The programs on their own, the very files the packages hold.
install -m 755 build/release-test/src/password-generator "$out/password-generator-$version-linux-amd64"
install -m 755 build/windows-x64/src/password-generator.exe "$out/password-generator-$version-win64.exe"
install -m 755 build/windows-x86/src/password-generator.exe "$out/password-generator-$version-win32.exe"

(
    cd "$out"
    sha256sum "password-generator_${version}_amd64.deb" "password-generator-$version-linux-amd64" \
        "password-generator-$version-win64.zip" "password-generator-$version-win64.exe" \
        "password-generator-$version-win32.zip" "password-generator-$version-win32.exe" >SHA256SUMS
    cat SHA256SUMS
)
