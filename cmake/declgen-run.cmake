# Build step of declgen_generate: cmake -DDECLGEN=<exe> -DINPUT=<file> -DDIR=<dir> -DNAME=<NAME>
#   -P declgen-run.cmake
#
# Translates INPUT into DIR/NAME.C. Each run works in a staging folder of its own under DIR,
# with a random name and held by a lock: INPUT is copied there as NAME.PRO and `declgen NAME` runs
# there, so that runs at the same time (two builds of one tree, a build and an editor's indexer)
# never touch each other's files.
#
# declgen's exit status is 0 also after a syntax error or when its input is missing, so success
# is exit status 0, the screen's last line "NAME.C Generated" and the staged NAME.C. That file
# then replaces DIR/NAME.C by a rename, whole and at once. A run that does not translate removes
# DIR/NAME.C, so that no stale file outlives a broken source; it shows declgen's diagnostics at
# the start of a line, with the staged copy's name replaced by INPUT's absolute path (so that
# editors and build-log parsers find the place), and fails.
foreach(var DECLGEN INPUT DIR NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "declgen-run.cmake: ${var} not set")
  endif()
endforeach()
get_filename_component(input "${INPUT}" ABSOLUTE)

# The staging folder: a fresh name, and the lock to prove that no other run has it.
file(MAKE_DIRECTORY "${DIR}")
foreach(attempt RANGE 100)
  string(RANDOM LENGTH 12 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" tag)
  set(stage "${DIR}/.declgen-${NAME}-${tag}")
  if(EXISTS "${stage}")
    continue()
  endif()
  file(MAKE_DIRECTORY "${stage}")
  file(LOCK "${stage}" DIRECTORY GUARD PROCESS RESULT_VARIABLE locked TIMEOUT 0)
  if(locked EQUAL 0)
    break()
  endif()
  unset(stage)
endforeach()
if(NOT DEFINED stage)
  message(FATAL_ERROR "declgen-run.cmake: no staging folder could be made in ${DIR}")
endif()

file(COPY_FILE "${input}" "${stage}/${NAME}.PRO")
# No standard input: declgen waits for a key after a syntax error only on a terminal.
execute_process(
  COMMAND "${DECLGEN}" "${NAME}"
  WORKING_DIRECTORY "${stage}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE screen
  ERROR_VARIABLE errors)

set(done "\n${NAME}.C Generated")
string(LENGTH "${done}" done_length)
string(LENGTH "${screen}" screen_length)
set(tail "")
if(screen_length GREATER_EQUAL done_length)
  math(EXPR from "${screen_length} - ${done_length}")
  string(SUBSTRING "${screen}" ${from} -1 tail)
endif()
if(status STREQUAL "0" AND tail STREQUAL done AND EXISTS "${stage}/${NAME}.C")
  file(RENAME "${stage}/${NAME}.C" "${DIR}/${NAME}.C")
  file(REMOVE_RECURSE "${stage}")
  return()
endif()

file(REMOVE "${DIR}/${NAME}.C")
file(REMOVE_RECURSE "${stage}")

# declgen's diagnostics begin with the name of the file as it opened it: the staged copy's.
if(NOT errors STREQUAL "")
  string(REPLACE "\n${NAME}.PRO:" "\n${input}:" shown "\n${errors}")
  string(REGEX REPLACE "^\n" "" shown "${shown}")
else()
  # A declgen without diagnostics: its screen report.
  string(REGEX REPLACE "^\n+" "" shown "${screen}")
endif()
string(REGEX REPLACE "\n+$" "" shown "${shown}")
if(NOT shown STREQUAL "")
  message(NOTICE "${shown}")
endif()

if(status STREQUAL "1")
  set(why "lexical error")
elseif(status STREQUAL "0" AND screen MATCHES "Parsing aborted")
  set(why "syntax error")
elseif(status STREQUAL "0")
  set(why "declgen wrote no file")
else()
  set(why "declgen ended with: ${status}")
endif()
message(FATAL_ERROR "${NAME}.C not made from ${input}: ${why}")
