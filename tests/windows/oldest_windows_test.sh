#!/bin/sh
# The oldest Windows the program runs on is Windows Vista, as the READMEs say:
# Windows loads a program only when its PE header asks for a subsystem
# version it has (Vista is 6.0) and it exports every function the program
# imports. A change that would need a newer Windows fails here instead of
# passing silently.
# Usage: oldest_windows_test.sh <mingw objdump> <program.exe> <vista_imports.txt>
set -u
objdump=$1
exe=$2
vista=$3

header=$("$objdump" -p "$exe") || exit 1
major=$(printf '%s\n' "$header" | sed -n 's/^MajorSubsystemVersion[[:space:]]*//p')
minor=$(printf '%s\n' "$header" | sed -n 's/^MinorSubsystemVersion[[:space:]]*//p')
if [ -z "$major" ] || [ -z "$minor" ]; then
    echo "FAIL: no subsystem version read from $exe"
    exit 1
fi
[ "$major" -lt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -eq 0 ]; } ||
    { echo "FAIL: $exe asks for Windows subsystem $major.$minor, newer than Vista's 6.0"; exit 1; }

# "DLL function" for each import, from the import tables objdump prints.
imports=$(printf '%s\n' "$header" | awk '
    /DLL Name:/ { dll = $3 }
    dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll, $3 }')
[ -n "$imports" ] || { echo "FAIL: no imports read from $exe"; exit 1; }

# The clock must be the 64-bit one, _time64. msvcrt's _time32, and its time
# in a 32-bit program, count seconds in 32 bits: they end at 2038-01-19
# 03:14:07 UTC and fail with -1 after it, so that every run would print the
# password of second -1, with status 0. Both are in Vista, hence this check
# before the list's.
case $header in
*"file format pei-i386"*) clock32='time _time32' ;;
*) clock32=_time32 ;;
esac
for f in $clock32; do
    if printf '%s\n' "$imports" | grep -qx "msvcrt.dll $f"; then
        echo "FAIL: $exe imports msvcrt.dll $f, a 32-bit clock that ends in January 2038;"
        echo "it must read _time64 (see CMakeLists.txt)"
        exit 1
    fi
done
newer=$(printf '%s\n' "$imports" | grep -vxF -f "$vista")
if [ -n "$newer" ]; then
    echo "FAIL: $exe imports functions not known to be in Windows Vista ($vista):"
    printf '  %s\n' "$newer"
    exit 1
fi
echo "ok: $exe asks for subsystem $major.$minor and imports $(printf '%s\n' "$imports" | wc -l) functions, all in Windows Vista"
