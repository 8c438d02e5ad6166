# Debian ships GoogleTest built for the host only. For a cross build, compile
# Debian's GoogleTest sources (package googletest) with the same toolchain,
# once, at configure time, and install them into the build tree, where
# find_package(GTest) then finds them.
set(PWGEN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
set(_gtest_prefix ${CMAKE_BINARY_DIR}/googletest)

if(NOT EXISTS ${_gtest_prefix}/lib/cmake/GTest/GTestConfig.cmake)
  message(STATUS "Building GoogleTest for ${CMAKE_SYSTEM_NAME} from ${PWGEN_GTEST_SOURCE}")
  foreach(_step
      "-S;${PWGEN_GTEST_SOURCE};-B;${_gtest_prefix}-build;-DCMAKE_BUILD_TYPE=Release;-DBUILD_GMOCK=OFF;-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCMAKE_INSTALL_PREFIX=${_gtest_prefix}"
      "--build;${_gtest_prefix}-build;--parallel;2"
      "--install;${_gtest_prefix}-build")
    execute_process(COMMAND ${CMAKE_COMMAND} ${_step}
      RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "Building GoogleTest failed:\n${_out}")
    endif()
  endforeach()
endif()

set(GTest_DIR ${_gtest_prefix}/lib/cmake/GTest CACHE PATH "" FORCE)
