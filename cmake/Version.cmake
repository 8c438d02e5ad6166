# The version everything a build publishes carries (file names, the .deb,
# the manual page, the Windows README and version resource), PWGEN_VERSION:
# project()'s, unless CHANGELOG.md lists changes ("- " items) under
# "## [Unreleased]". Then the build is a snapshot of the commit, named as
# Debian names snapshots, <version>+git<YYYYMMDD>.<commit>: the commit's
# date in UTC and the first 12 hex digits of its id (git's --short varies
# in length between clones). dpkg sorts it after <version>. Sources that are
# not the top of a git clone (an export, or a copy inside another project's
# repository) name no commit: <version>+unreleased.
#
# Decided here, from the sources, so that a tree that scripts/test.sh tests
# and the fresh clone scripts/release.sh builds embed the same version.
#
# As a script it prints the version of made-up inputs:
#   cmake -DVERSION=<x.y.z> -DCHANGELOG=<file> -DSOURCE_DIR=<folder> -P Version.cmake

function(pwgen_version out version changelog source_dir)
  file(READ "${changelog}" text)
  set(${out} "${version}" PARENT_SCOPE)
  # [Unreleased] runs to the next "## " heading.
  string(FIND "\n${text}" "\n## [Unreleased]\n" at)
  if(at EQUAL -1)
    return()
  endif()
  string(SUBSTRING "${text}" ${at} -1 section)
  string(LENGTH "## [Unreleased]\n" skip)
  string(SUBSTRING "${section}" ${skip} -1 section)
  string(FIND "\n${section}" "\n## " end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  string(FIND "\n${section}" "\n- " item)
  if(item EQUAL -1)
    return()
  endif()

  find_program(PWGEN_GIT git)
  get_filename_component(source_dir "${source_dir}" REALPATH)
  set(top "")
  if(PWGEN_GIT)
    execute_process(COMMAND "${PWGEN_GIT}" rev-parse --show-toplevel
      WORKING_DIRECTORY "${source_dir}" OUTPUT_VARIABLE top ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(NOT top STREQUAL source_dir)
    message(NOTICE "${source_dir} is not the top of a git clone, so no commit names this "
                   "snapshot: CHANGELOG.md lists unreleased changes, and the version is "
                   "${version}+unreleased")
    set(${out} "${version}+unreleased" PARENT_SCOPE)
    return()
  endif()
  # The committer's date, which SOURCE_DATE_EPOCH is too, as a UTC day.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
      "${PWGEN_GIT}" log -1 --no-show-signature --format=%cd.%H --date=format-local:%Y%m%d HEAD
    WORKING_DIRECTORY "${source_dir}" OUTPUT_VARIABLE commit
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT commit MATCHES "^([0-9]+)\\.([0-9a-f]+)$")
    message(FATAL_ERROR "git log -1 in ${source_dir} gave '${commit}', not <date>.<commit>")
  endif()
  string(SUBSTRING "${CMAKE_MATCH_2}" 0 12 id)
  set(${out} "${version}+git${CMAKE_MATCH_1}.${id}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(var VERSION CHANGELOG SOURCE_DIR)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "Version.cmake: ${var} not set")
    endif()
  endforeach()
  pwgen_version(version "${VERSION}" "${CHANGELOG}" "${SOURCE_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${version}")
endif()
