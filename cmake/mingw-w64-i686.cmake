# Cross-compiles for Windows (i686, 32-bit) with Debian's mingw-w64.
set(PWGEN_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
