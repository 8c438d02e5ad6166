# The windows-zip tree: builds both Windows programs from their presets
# (windows-x64, windows-x86) in trees of its own below this one, and packs
# one .zip per architecture: the program, LICENSE.txt and a README.txt for
# Windows users.
include(WindowsDocs)

# Preset, processor, and the archive's system name (also the component).
set(_pwgen_presets windows-x64 windows-x86)
set(_pwgen_processors x86_64 i686)
set(_pwgen_systems win64 win32)
set(_pwgen_previous "")
foreach(preset processor system IN ZIP_LISTS _pwgen_presets _pwgen_processors _pwgen_systems)
  set(tree ${CMAKE_BINARY_DIR}/${preset})
  # The outer make's job server does not reach these nested builds; they
  # run their own, with the jobs their build preset asks for.
  add_custom_target(${preset} ALL
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
            ${CMAKE_COMMAND} --preset ${preset} -B ${tree} --log-level=WARNING
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
            ${CMAKE_COMMAND} --build ${tree} --parallel 2
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Building ${preset}" VERBATIM)
  if(_pwgen_previous)
    add_dependencies(${preset} ${_pwgen_previous})  # one build at a time
  endif()
  set(_pwgen_previous ${preset})

  pwgen_windows_docs(${CMAKE_BINARY_DIR}/${system} ${processor})
  install(PROGRAMS ${tree}/src/password-generator.exe DESTINATION . COMPONENT ${system})
  install(FILES ${CMAKE_BINARY_DIR}/${system}/LICENSE.txt ${CMAKE_BINARY_DIR}/${system}/README.txt
    DESTINATION . COMPONENT ${system})
  string(TOUPPER ${system} upper)
  set(CPACK_ARCHIVE_${upper}_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${system})
  list(APPEND CPACK_COMPONENTS_ALL ${system})
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_STRIP_FILES OFF)
find_program(PWGEN_STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT PWGEN_STRIP_NONDETERMINISM)
  message(FATAL_ERROR "strip-nondeterminism not found: the .zip archives would carry "
                      "the builder's user and time zone. Install Debian's "
                      "strip-nondeterminism package.")
endif()
set(CPACK_PWGEN_STRIP_NONDETERMINISM ${PWGEN_STRIP_NONDETERMINISM})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipStripNondeterminism.cmake)
include(PackageCommon)
include(CPack)
