# Cross-compiles for Windows (x86_64) with Debian's mingw-w64.
set(PWGEN_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)

# Tests run under wine. wine64 directly: where a 32-bit loader is also
# installed, /usr/bin/wine picks it for some programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
