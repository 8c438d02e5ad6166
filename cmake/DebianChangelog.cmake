# Converts CHANGELOG.md into a Debian changelog (cmake -P script).
#   -DCHANGELOG=<CHANGELOG.md> -DOUTPUT=<file> -DPACKAGE=<name>
#   -DVERSION=<project()'s version> -DMAINTAINER=<"Name <address>">
# Every "## <version> (<YYYY-MM-DD>)" heading becomes one entry and every
# "- " item under it one "  * " line; the entry's date is the heading's
# date at midnight UTC. The newest entry must be VERSION, so a release cannot
# ship with a changelog that forgot it. A "## [Unreleased]" section above the
# newest release is read by the same rules but left out: those changes are in
# no release yet, and a package that holds them is a snapshot, versioned
# VERSION+git<date>.<commit> (Version.cmake). Any other "## " line above
# the newest release is refused, so that nothing meant as a release is
# dropped as part of the introduction.
foreach(var CHANGELOG OUTPUT PACKAGE VERSION MAINTAINER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DebianChangelog.cmake: ${var} not set")
  endif()
endforeach()

# RFC 2822 date of a day, midnight UTC, as Debian's changelog wants it.
function(rfc2822_date iso out)
  if(NOT iso MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    message(FATAL_ERROR "CHANGELOG.md: bad date '${iso}' (want YYYY-MM-DD)")
  endif()
  execute_process(COMMAND date -u -R -d "${iso}"
    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

file(STRINGS "${CHANGELOG}" lines)
set(text "")
set(version "")
set(first_version "")
set(unreleased FALSE)

macro(close_entry)
  if(version)
    string(APPEND text "\n -- ${MAINTAINER}  ${date}\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line STREQUAL "## [Unreleased]")
    if(version OR unreleased)
      message(FATAL_ERROR "CHANGELOG.md: '## [Unreleased]' must come once, above the newest release")
    endif()
    set(unreleased TRUE)
  elseif(line MATCHES "^## ([0-9][^ ]*) \\(([^)]+)\\)$")
    set(unreleased FALSE)
    close_entry()
    if(version)
      string(APPEND text "\n")
    endif()
    set(version "${CMAKE_MATCH_1}")
    rfc2822_date("${CMAKE_MATCH_2}" date)
    if(NOT first_version)
      set(first_version "${version}")
    endif()
    string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "CHANGELOG.md: '${line}' is neither a release heading "
                        "'## <version> (<YYYY-MM-DD>)' nor '## [Unreleased]'")
  elseif(unreleased)
    # Checked as a release's items are, and not shipped.
    if(NOT line MATCHES "^(- .*|  [^ ].*|)$")
      message(FATAL_ERROR "CHANGELOG.md: cannot place this line of [Unreleased]: '${line}'")
    endif()
  elseif(NOT version)
    # The introduction above the first release.
  elseif(line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  ([^ ].*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md: cannot place this line of ${version}: '${line}'")
  endif()
endforeach()
close_entry()

if(NOT first_version)
  message(FATAL_ERROR "CHANGELOG.md: no release heading '## <version> (<YYYY-MM-DD>)'; "
                      "project() says ${VERSION}: add its heading")
elseif(VERSION VERSION_LESS first_version)
  message(FATAL_ERROR "CHANGELOG.md: the newest release heading is ${first_version}, newer "
                      "than project()'s ${VERSION}: set project()'s VERSION to ${first_version}, "
                      "or, if ${first_version} is not released yet, put its changes under "
                      "'## [Unreleased]'")
elseif(NOT first_version STREQUAL VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest release heading is ${first_version}, and "
                      "none is for project()'s ${VERSION}: rename '## [Unreleased]' (or add "
                      "a heading) to '## ${VERSION} (<YYYY-MM-DD>)', above ${first_version}'s")
endif()
file(WRITE "${OUTPUT}" "${text}")
