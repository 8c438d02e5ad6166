# Cross-compiles for Windows (i686, 32-bit) with Debian's mingw-w64. The
# windows-x86-test preset runs its tests under 32-bit wine through
# cmake/wine-i686.sh.
set(PWGEN_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
