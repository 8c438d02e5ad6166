"""A Windows .exe stands alone when it imports only the system's DLLs: no
libstdc++, libgcc or winpthread DLL has to travel beside it.

Usage: standalone_exe_test.py <program.exe>
"""
import re
import sys

import pe_imports

SYSTEM = re.compile(r"(kernel32|msvcrt|user32|advapi32|shell32|ws2_32|ntdll)\.dll|api-ms-win-.*",
                    re.IGNORECASE)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    exe = sys.argv[1]
    _, imports = pe_imports.read(exe)
    dlls = sorted({dll for dll, _ in imports})
    if not dlls:
        sys.exit(f"FAIL: no imports read from {exe}")
    bad = [dll for dll in dlls if not SYSTEM.fullmatch(dll)]
    if bad:
        sys.exit(f"FAIL: {exe} needs DLLs that are not the system's: {' '.join(bad)}")
    print(f"ok: {exe} imports only {' '.join(dlls)}")


if __name__ == "__main__":
    main()
