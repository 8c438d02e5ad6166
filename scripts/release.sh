#!/usr/bin/env bash
# Makes every file a release ships, from the tested release build and both
# Windows builds, into build/packages, with their SHA-256 sums in SHA256SUMS:
#   password-generator_<version>_amd64.deb      the Debian package
#   password-generator-<version>-linux-amd64    the static Linux program
#   password-generator-<version>-win64.zip/.exe the x86_64 Windows program
#   password-generator-<version>-win32.zip/.exe the i686 (32-bit) one
# The same commit gives the same bytes, wherever and whenever it is built.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh g++ cmake make libgtest-dev faketime gzip dpkg-dev \
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 strip-nondeterminism

version=$(sed -n 's/^project(password-generator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/packages
rm -f "$out"/password-generator[-_]* "$out/SHA256SUMS"

cmake --workflow --preset deb
cmake --workflow --preset windows-zip

# The programs on their own, as the packages hold them: the Linux one is the
# tested release build's, stripped when it was linked.
install -m 755 build/release-test/src/password-generator "$out/password-generator-$version-linux-amd64"
install -m 755 build/windows-zip/windows-x64/src/password-generator.exe "$out/password-generator-$version-win64.exe"
install -m 755 build/windows-zip/windows-x86/src/password-generator.exe "$out/password-generator-$version-win32.exe"

(
    cd "$out"
    sha256sum "password-generator_${version}_amd64.deb" "password-generator-$version-linux-amd64" \
        "password-generator-$version-win64.zip" "password-generator-$version-win64.exe" \
        "password-generator-$version-win32.zip" "password-generator-$version-win32.exe" >SHA256SUMS
    cat SHA256SUMS
)
