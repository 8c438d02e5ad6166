# pwgen_windows_docs(<dir> <processor>): writes LICENSE.txt and README.txt
# for a Windows archive into <dir>, with CRLF line ends, from LICENSE and
# packaging/windows/README.txt.
function(pwgen_windows_docs dir processor)
  if(processor MATCHES "^(x86_64|AMD64|amd64)$")
    set(PWGEN_WINDOWS_ARCH "64-bit (x86_64)")
    set(PWGEN_WINDOWS_SYSTEM win64)
  else()
    set(PWGEN_WINDOWS_ARCH "32-bit (i686)")
    set(PWGEN_WINDOWS_SYSTEM win32)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${dir}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
endfunction()
