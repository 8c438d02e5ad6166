#!/bin/sh
# A Windows .exe stands alone when it imports only the system's DLLs: no
# libstdc++, libgcc or winpthread DLL has to travel beside it.
# Usage: standalone_exe_test.sh <mingw objdump> <program.exe>
set -u
objdump=$1
exe=$2

dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p') || exit 1
[ -n "$dlls" ] || { echo "FAIL: no imports read from $exe"; exit 1; }
bad=$(printf '%s\n' "$dlls" | grep -viE '^(kernel32|msvcrt|user32|advapi32|shell32|ws2_32|ntdll)\.dll$|^api-ms-win-')
if [ -n "$bad" ]; then
    echo "FAIL: $exe needs DLLs that are not the system's:"
    printf '%s\n' "$bad" | sed 's/^/  /'
    exit 1
fi
echo "ok: $exe imports only $(printf '%s\n' "$dlls" | tr '\n' ' ')"
