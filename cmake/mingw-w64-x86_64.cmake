# Cross-compiles for Windows (x86_64) with Debian's mingw-w64.
set(PWGEN_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
