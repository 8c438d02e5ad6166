# What the Debian package and the Windows archives share: name, vendor, and
# every time stamp from SOURCE_DATE_EPOCH or the last commit (read by cpack
# from CPackProjectConfig.cmake), so two builds of one commit give the same
# bytes. Included just before include(CPack).
find_package(Git QUIET)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The password-generator developers")
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
