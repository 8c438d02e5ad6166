# Run by cpack after it has made the .deb (CPACK_POST_BUILD_SCRIPTS). CPack
# adds the sizes of the folders it packs, as the file system reports them
# (4096 bytes each on ext4, less on tmpfs), into Installed-Size, so one
# commit gave other bytes on another file system. The package is unpacked
# and packed again by Debian's dpkg-deb, with the Installed-Size that
# dpkg-gencontrol computes (deb-substvars(5)) for the files it installs:
# each regular file and symbolic link in KiB rounded up, a file of several
# hard links once, anything else 1 KiB, each folder (the top one too) among
# them. DEBIAN/, which is not installed, is not counted. Owner and group are
# root's; every time stamp is SOURCE_DATE_EPOCH (CPackProjectConfig.cmake
# has set it), even one before the clock of the build.
if(NOT CPACK_PWGEN_DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb not found: install Debian's dpkg package.")
endif()
foreach(_pwgen_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _pwgen_deb MATCHES "\\.deb$")
    continue()
  endif()
  set(_pwgen_tree "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  file(REMOVE_RECURSE "${_pwgen_tree}")
  execute_process(COMMAND "${CPACK_PWGEN_DPKG_DEB}" --raw-extract "${_pwgen_deb}" "${_pwgen_tree}"
    COMMAND_ERROR_IS_FATAL ANY)
  # Its top folder is the package's "./", which CPack's archive lacks: the
  # modes of the others.
  file(CHMOD "${_pwgen_tree}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  execute_process(COMMAND find . -path ./DEBIAN -prune -o -printf "%y %s %n %i\\n"
    WORKING_DIRECTORY "${_pwgen_tree}" OUTPUT_VARIABLE _pwgen_entries COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" _pwgen_entries "${_pwgen_entries}")
  set(_pwgen_kib 0)
  set(_pwgen_inodes "")
  foreach(_pwgen_entry IN LISTS _pwgen_entries)
    # Type, size, number of links, inode.
    if(NOT _pwgen_entry MATCHES "^([a-zA-Z]) ([0-9]+) ([0-9]+) ([0-9]+)$")
      continue()
    endif()
    set(_pwgen_size ${CMAKE_MATCH_2})
    set(_pwgen_links ${CMAKE_MATCH_3})
    set(_pwgen_inode ${CMAKE_MATCH_4})
    if(NOT CMAKE_MATCH_1 MATCHES "^[fl]$")
      math(EXPR _pwgen_kib "${_pwgen_kib} + 1")
    elseif(NOT _pwgen_inode IN_LIST _pwgen_inodes)
      math(EXPR _pwgen_kib "${_pwgen_kib} + (${_pwgen_size} + 1023) / 1024")
      if(_pwgen_links GREATER 1)
        list(APPEND _pwgen_inodes ${_pwgen_inode})
      endif()
    endif()
  endforeach()

  file(READ "${_pwgen_tree}/DEBIAN/control" _pwgen_control)
  if(NOT _pwgen_control MATCHES "\nInstalled-Size: [0-9]+\n")
    message(FATAL_ERROR "${_pwgen_deb}: its control file has no Installed-Size line")
  endif()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${_pwgen_kib}\n"
    _pwgen_control "${_pwgen_control}")
  file(WRITE "${_pwgen_tree}/DEBIAN/control" "${_pwgen_control}")

  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    execute_process(COMMAND find "${_pwgen_tree}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  # Compressed with gzip, as CPack compresses it.
  execute_process(COMMAND "${CPACK_PWGEN_DPKG_DEB}" --root-owner-group -Zgzip
      --build "${_pwgen_tree}" "${_pwgen_deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${_pwgen_tree}")
endforeach()
