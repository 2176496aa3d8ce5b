# Build step of declgen_generate: cmake -DDECLGEN=<exe> -DINPUT=<file> -DDIR=<dir> -DNAME=<NAME>
#   -P declgen-run.cmake
#
# Stages INPUT as DIR/NAME.PRO and runs `declgen NAME` in DIR. declgen reports a syntax error on
# its screen with exit status 0 and keeps an older NAME.C, so success is judged by the file: the
# old one is removed first and a run that does not write a new one fails the step.
foreach(var DECLGEN INPUT DIR NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "declgen-run.cmake: ${var} not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${DIR}")
file(REMOVE "${DIR}/${NAME}.C")
configure_file("${INPUT}" "${DIR}/${NAME}.PRO" COPYONLY)
# No standard input: declgen waits for a key after a syntax error only on a terminal.
execute_process(
  COMMAND "${DECLGEN}" "${NAME}"
  WORKING_DIRECTORY "${DIR}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE screen
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS "${DIR}/${NAME}.C")
  file(REMOVE "${DIR}/${NAME}.C")
  # declgen's own report, unformatted, then the reason for the failed step.
  message("${screen}\n${errors}")
  message(FATAL_ERROR "declgen did not translate ${INPUT} (exit status ${status})")
endif()
