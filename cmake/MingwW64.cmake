# The part of the mingw-w64 toolchain files that both targets share. The
# including file sets PWGEN_MINGW_PROCESSOR (x86_64 or i686) first.
# The -posix thread variant is needed: the -win32 one has no std::mutex for
# GoogleTest.
set(PWGEN_MINGW_TRIPLET ${PWGEN_MINGW_PROCESSOR}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PWGEN_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${PWGEN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PWGEN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PWGEN_MINGW_TRIPLET}-windres)

# Each .exe stands alone: no libstdc++, libgcc or winpthread DLL beside it.
# The linker would stamp the PE header with the time of the link; without
# the stamp two builds of one commit are the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_FIND_ROOT_PATH /usr/${PWGEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
