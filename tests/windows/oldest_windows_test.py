"""The oldest Windows the program runs on is Windows Vista, as the READMEs
say: Windows loads a program only when its PE header asks for a subsystem
version it has (Vista is 6.0) and it exports every function the program
imports. A change that would need a newer Windows fails here instead of
passing silently.

Usage: oldest_windows_test.py <program.exe> <vista_imports.txt>
"""
import sys

import pefile

import pe_imports

VISTA = (6, 0)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe, listing = sys.argv[1:]
    pe, imports = pe_imports.read(exe)
    header = pe.OPTIONAL_HEADER
    version = (header.MajorSubsystemVersion, header.MinorSubsystemVersion)
    if version > VISTA:
        sys.exit(f"FAIL: {exe} asks for Windows subsystem {version[0]}.{version[1]}, "
                 "newer than Vista's 6.0")
    if not imports:
        sys.exit(f"FAIL: no imports read from {exe}")

    # The clock must be the 64-bit one, _time64. msvcrt's _time32, and its
    # time in a 32-bit program, count seconds in 32 bits: they end at
    # 2038-01-19 03:14:07 UTC and fail with -1 after it, so that every run
    # would print the password of second -1, with status 0. Both are in
    # Vista, hence this check before the list's.
    clock32 = ["_time32"]
    if pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        clock32.append("time")
    for name in clock32:
        if ("msvcrt.dll", name) in imports:
            sys.exit(f"FAIL: {exe} imports msvcrt.dll {name}, a 32-bit clock that ends in "
                     "January 2038; it must read _time64 (see CMakeLists.txt)")

    with open(listing, encoding="ascii") as f:
        known = {tuple(line.split()) for line in f if line.strip() and not line.startswith("#")}
    newer = [f"{dll} {name}" for dll, name in imports if (dll, name) not in known]
    if newer:
        sys.exit(f"FAIL: {exe} imports functions not known to be in Windows Vista ({listing}):\n  "
                 + "\n  ".join(newer))
    print(f"ok: {exe} asks for subsystem {version[0]}.{version[1]} and imports "
          f"{len(imports)} functions, all in Windows Vista")


if __name__ == "__main__":
    main()
