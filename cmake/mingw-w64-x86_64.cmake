# Cross-compiles for Windows (x86_64) with Debian's mingw-w64.
set(PWGEN_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)

# Tests run under wine64, through a launcher that keeps a cached, quiet prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-x86_64.sh)
