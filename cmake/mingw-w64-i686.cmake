# Cross-compiles for Windows (i686, 32-bit) with Debian's mingw-w64. Built
# and checked, not run: this kernel cannot run 32-bit programs.
set(PWGEN_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
