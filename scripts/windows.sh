#!/usr/bin/env bash
# Builds both Windows programs with mingw-w64:
#   build/windows-x64/src/password-generator.exe  (x86_64)
#   build/windows-x86/src/password-generator.exe  (i686, 32-bit)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh cmake make g++-mingw-w64-x86-64 g++-mingw-w64-i686

for preset in windows-x64 windows-x86; do
    if ! log=$({ cmake --preset "$preset" && cmake --build --preset "$preset"; } 2>&1); then
        printf '%s\n' "$log" >&2
        exit 1
    fi
    echo "build/$preset/src/password-generator.exe"
done
