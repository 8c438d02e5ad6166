# GoogleTest built with this build's own toolchain. Debian's libgtest is built
# by g++ against libstdc++ for the host, which serves neither a cross build
# (mingw-w64) nor a build against another C++ library (clang with libc++).
# For those, compile Debian's GoogleTest sources (package googletest) with the
# same toolchain file, compilers and flags, once, at configure time, and
# install them into the build tree, where find_package(GTest) then finds them.
# A change of toolchain, compiler or flags builds them again.
set(PWGEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for this toolchain")
set(_gtest_prefix ${CMAKE_BINARY_DIR}/googletest)

set(_gtest_args -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF)
# CMAKE_C_COMPILER: GoogleTest's project enables C as well. It is set by a
# toolchain file or on the command line; otherwise GoogleTest finds its own.
foreach(_gtest_var CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER CMAKE_C_COMPILER CMAKE_CXX_FLAGS
                   CMAKE_EXE_LINKER_FLAGS)
  if(NOT "${${_gtest_var}}" STREQUAL "")
    list(APPEND _gtest_args "-D${_gtest_var}=${${_gtest_var}}")
  endif()
endforeach()

set(_gtest_stamp ${_gtest_prefix}/built-with.txt)
string(JOIN "\n" _gtest_key ${PWGEN_GTEST_SOURCE} ${_gtest_args})
set(_gtest_built "")
if(EXISTS ${_gtest_stamp})
  file(READ ${_gtest_stamp} _gtest_built)
endif()

if(NOT "${_gtest_built}" STREQUAL "${_gtest_key}")
  message(STATUS "Building GoogleTest from ${PWGEN_GTEST_SOURCE} with ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_FLAGS}")
  file(REMOVE_RECURSE ${_gtest_prefix} ${_gtest_prefix}-build)
  foreach(_step
      "-S;${PWGEN_GTEST_SOURCE};-B;${_gtest_prefix}-build;${_gtest_args};-DCMAKE_INSTALL_PREFIX=${_gtest_prefix}"
      "--build;${_gtest_prefix}-build;--parallel;2"
      "--install;${_gtest_prefix}-build")
    execute_process(COMMAND ${CMAKE_COMMAND} ${_step}
      RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "Building GoogleTest failed:\n${_out}")
    endif()
  endforeach()
  file(WRITE ${_gtest_stamp} "${_gtest_key}")
endif()

set(GTest_DIR ${_gtest_prefix}/lib/cmake/GTest CACHE PATH "" FORCE)
