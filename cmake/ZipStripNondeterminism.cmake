# Run by cpack after it has made the .zip archives (CPACK_POST_BUILD_SCRIPTS).
# Each member of a .zip made by CPack carries the builder's user and group ids
# and a DOS date and time in the builder's local time zone, so the bytes would
# depend on who built it and where. Debian's strip-nondeterminism, the tool
# Debian's own package builds use for this, gives every member owner 0 and
# the time from SOURCE_DATE_EPOCH (which CPackProjectConfig.cmake has set).
if(NOT CPACK_PWGEN_STRIP_NONDETERMINISM)
  message(FATAL_ERROR "strip-nondeterminism not found: the .zip archives would carry "
                      "the builder's user and time zone. Install Debian's "
                      "strip-nondeterminism package.")
endif()
set(_pwgen_timestamp "")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(_pwgen_timestamp --timestamp "$ENV{SOURCE_DATE_EPOCH}")
endif()
foreach(_pwgen_zip IN LISTS CPACK_PACKAGE_FILES)
  if(_pwgen_zip MATCHES "\\.zip$")
    execute_process(
      COMMAND "${CPACK_PWGEN_STRIP_NONDETERMINISM}" --type zip ${_pwgen_timestamp} "${_pwgen_zip}"
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
