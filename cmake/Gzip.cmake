# Compresses INPUT into OUTPUT with `gzip -9n` (cmake -P script): the best
# compression, and no file name or time in the header, so the same input
# always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9n -c "${INPUT}"
  OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip -9n ${INPUT} failed: ${rc}")
endif()
