# Install rules and packages: the Debian package from the release build, a
# .zip archive from each Windows build. Every time stamp in a package comes
# from SOURCE_DATE_EPOCH, or else HEAD's commit (CPackProjectConfig.cmake.in),
# so two builds of one commit give the same bytes.
include(GNUInstallDirs)

# cpack and cmake --install pack what the build made, and build nothing
# more (the tests' own programs need not be built for a package).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PWGEN_VERSION})
set(CPACK_PACKAGE_VENDOR "${PWGEN_COPYRIGHT_HOLDER}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake.in
  ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
# Directories the install creates get these modes whatever the umask, so the
# packages come out the same on every machine.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # What a Windows user gets: the program, the licence and a README of its
  # own, side by side, with CRLF line ends, in
  # password-generator-<version>-win64.zip (x86_64) or -win32.zip (i686).
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(PWGEN_WINDOWS_ARCH "64-bit (x86_64)")
    set(PWGEN_WINDOWS_SYSTEM win64)
  else()
    set(PWGEN_WINDOWS_ARCH "32-bit (i686)")
    set(PWGEN_WINDOWS_SYSTEM win32)
  endif()
  set(docs ${CMAKE_BINARY_DIR}/windows-docs)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${docs}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${docs}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS password-generator RUNTIME DESTINATION .)
  install(FILES ${docs}/LICENSE.txt ${docs}/README.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PWGEN_VERSION}-${PWGEN_WINDOWS_SYSTEM})
  # The name of what this tree ships, for scripts/release.sh.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/release-name CONTENT "${CPACK_PACKAGE_FILE_NAME}\n")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  find_program(PWGEN_STRIP_NONDETERMINISM strip-nondeterminism)
  set(CPACK_PWGEN_STRIP_NONDETERMINISM ${PWGEN_STRIP_NONDETERMINISM})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipStripNondeterminism.cmake)
  include(CPack)
  return()
endif()

# The maintainer of the Debian package and of its changelog entries, "Name
# <address>". It is part of the package's bytes, so it lives here, in the
# commit, and not in a cache setting that a rebuild could not know.
set(PWGEN_DEB_MAINTAINER "The password-generator developers <password-generator@example.org>")
find_program(PWGEN_GZIP gzip REQUIRED)

# Documents, made at build time: the manual page and the Debian changelog
# compressed with gzip -9n (no name, no time: the same bytes every build),
# and the licence as a machine-readable Debian copyright file.
set(doc ${CMAKE_BINARY_DIR}/doc)
file(CONFIGURE OUTPUT ${doc}/maintainer.txt CONTENT "${PWGEN_DEB_MAINTAINER}\n")
# The manual page carries the build's version (PWGEN_VERSION) and the date
# of the newest release heading of CHANGELOG.md, "## <version> (<YYYY-MM-DD>)".
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md PWGEN_RELEASE_DATE
  REGEX "^## [0-9][^ ]* \\([0-9-]+\\)$" LIMIT_COUNT 1)
if(NOT PWGEN_RELEASE_DATE MATCHES "\\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## <version> (<YYYY-MM-DD>)\"")
endif()
set(PWGEN_RELEASE_DATE ${CMAKE_MATCH_1})
configure_file(${PROJECT_SOURCE_DIR}/man/password-generator.1.in ${doc}/password-generator.1 @ONLY)
# gzip -k keeps the input and writes <input>.gz beside it; -f overwrites it.
add_custom_command(OUTPUT ${doc}/password-generator.1.gz
  COMMAND ${PWGEN_GZIP} -9nkf ${doc}/password-generator.1
  DEPENDS ${doc}/password-generator.1
  COMMENT "Compressing the manual page" VERBATIM)
add_custom_command(OUTPUT ${doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${doc}/changelog -DPACKAGE=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION}
          -DMAINTAINER=${PWGEN_DEB_MAINTAINER}
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${PWGEN_GZIP} -9nkf ${doc}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${doc}/maintainer.txt
          ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Making the Debian changelog from CHANGELOG.md" VERBATIM)
add_custom_target(docs ALL DEPENDS ${doc}/password-generator.1.gz ${doc}/changelog.gz)

# The copyright file in the Debian machine-readable format (DEP-5): the MIT
# licence, which Debian calls Expat, with its text from LICENSE.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${doc}/LICENSE COPYONLY)
# The licence text is what follows LICENSE's copyright line and the blank line
# after it. In the copyright file each of its lines is indented by one blank,
# and an empty line is written " .".
file(READ ${doc}/LICENSE licence)
string(FIND "${licence}" "${PWGEN_COPYRIGHT}\n\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "LICENSE has no blank line after \"${PWGEN_COPYRIGHT}\"")
endif()
string(LENGTH "${PWGEN_COPYRIGHT}\n\n" skip)
math(EXPR at "${at} + ${skip}")
string(SUBSTRING "${licence}" ${at} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
string(CONCAT copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n\n"
  "Files: *\n"
  "Copyright: ${PWGEN_COPYRIGHT_YEARS_HOLDER}\n"
  "License: Expat\n"
  " ${licence}\n")
file(CONFIGURE OUTPUT ${doc}/copyright CONTENT "${copyright}" @ONLY)

install(TARGETS password-generator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${doc}/password-generator.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the package carries the lintian override: CPack installs this
# component as well (CPACK_INSTALL_CMAKE_PROJECTS below); a plain install
# leaves it out.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${PROJECT_NAME}
  COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PACKAGE_CONTACT "${PWGEN_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints one random password of letters and three digits")
# Debian's extended description: lines of at most 80 columns.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A small console program that prints one password of 6 to 16 characters,"
  "letters of random case and exactly three digits, then hands the command"
  "pause to the command interpreter."
  "."
  "The password depends only on the clock second the program reads after"
  "printing its first three lines, so anyone who knows roughly when it was"
  "made can recompute it: for throwaway and low-stakes use, not for real"
  "accounts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# password-generator_<version>_<architecture>.deb, the architecture dpkg's.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PWGEN_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PWGEN_DEB_ARCH})
# The name of the bare program this tree ships beside the .deb, for
# scripts/release.sh.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/release-name
  CONTENT "${PROJECT_NAME}-${PWGEN_VERSION}-linux-${PWGEN_DEB_ARCH}\n")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binary itself: none for a fully static one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed-Size as Debian counts it, whatever the file system.
find_program(PWGEN_DPKG_DEB dpkg-deb REQUIRED)
set(CPACK_PWGEN_DPKG_DEB ${PWGEN_DPKG_DEB})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebRepack.cmake)
include(CPack)
