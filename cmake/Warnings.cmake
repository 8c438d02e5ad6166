# pwgen_warnings(<target>): the warning set every target of this project uses.
function(pwgen_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor)
  if(PWGEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
