# Build step of declgen_generate, run through declgen-run.sh:
#
#   sh declgen-run.sh <cmake> -DDECLGEN=<exe> -DINPUT=<file> -DDIR=<dir> -DNAME=<NAME>
#      -DTARGET=<target> [-DWARNINGS_AS_ERRORS=ON]
#
# which runs this script with `cmake -P` and ends with the verdict this script prints on standard
# output. A -P script cannot end with a failure status without a "CMake Error at" line that sends
# an IDE into this file, so this script always ends with status 0 and leaves the status to
# declgen-run.sh; only a fault of the step itself (a variable not set) ends it with an error.
#
# Translates INPUT into DIR/NAME.C and writes the wrapper DIR/NAME.h beside it. Each run works in
# a staging folder of its own under DIR, DIR/.declgen-NAME-<tag>, held by a lock (DIR/...-<tag>/
# cmake.lock) from before anything is put in it: INPUT is copied there as NAME.PRO and
# `declgen NAME` runs there, so that runs at the same time (two builds of one tree, a build and an
# editor's indexer) never touch each other's files. A run that was killed holds no lock, so each
# run first removes the staging folders of NAME whose lock it can take at once; a run in progress
# holds its lock and is never disturbed.
#
# Success is declgen's exit status 0 with the staged NAME.C present, and no warning when
# WARNINGS_AS_ERRORS is on. The staged NAME.C and NAME.h then replace DIR's by renames, whole and
# at once. declgen's standard error (its warnings and errors, three lines each) is shown at the
# start of a line with the staged copy's name replaced by INPUT's absolute path, so that editors
# and build-log parsers find the place. A run that does not translate also removes DIR/NAME.C, so
# that no stale file outlives a broken source, and ends with one line that names INPUT and says
# why.
foreach(var DECLGEN INPUT DIR NAME TARGET)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "declgen-run.cmake: ${var} not set")
  endif()
endforeach()
get_filename_component(input "${INPUT}" ABSOLUTE)
set(verdict_made "declgen-run: made")

# Ends the run as failed: what declgen said, the closing line, the verdict.
macro(_declgen_fail why)
  file(REMOVE "${DIR}/${NAME}.C")
  if(DEFINED stage)
    file(REMOVE_RECURSE "${stage}")
  endif()
  if(NOT shown STREQUAL "")
    message(NOTICE "${shown}")
  endif()
  message(NOTICE "${input}: error: ${NAME}.C not made: ${why}")
  message(STATUS "declgen-run: failed")
  return()
endmacro()
set(shown "")

# Removes the staging folder `dir` if its lock can be taken at once: its run has ended. (The lock
# goes with the function; releasing it by name would make the folder again.)
function(_declgen_remove_if_free dir)
  file(LOCK "${dir}" DIRECTORY GUARD FUNCTION RESULT_VARIABLE locked TIMEOUT 0)
  if(locked EQUAL 0)
    file(REMOVE_RECURSE "${dir}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${DIR}")
if(NOT IS_DIRECTORY "${DIR}")
  _declgen_fail("the folder ${DIR} cannot be made")
endif()

# Staging folders of NAME that runs ended by a signal left behind: .declgen-NAME- and a tag of 12.
set(prefix ".declgen-${NAME}-")
string(LENGTH "${prefix}" prefix_length)
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${DIR}" "${DIR}/.declgen-*")
foreach(entry IN LISTS entries)
  string(LENGTH "${entry}" entry_length)
  math(EXPR tag_length "${entry_length} - ${prefix_length}")
  if(NOT tag_length EQUAL 12 OR NOT IS_DIRECTORY "${DIR}/${entry}")
    continue()
  endif()
  string(SUBSTRING "${entry}" 0 ${prefix_length} head)
  string(SUBSTRING "${entry}" ${prefix_length} -1 tag)
  if(head STREQUAL prefix AND tag MATCHES "^[a-z0-9]+$")
    _declgen_remove_if_free("${DIR}/${entry}")
  endif()
endforeach()

# The staging folder: a fresh name, and the lock to prove that no other run has it. Taking the
# lock makes the folder.
foreach(attempt RANGE 100)
  string(RANDOM LENGTH 12 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" tag)
  set(stage "${DIR}/${prefix}${tag}")
  if(EXISTS "${stage}")
    unset(stage)
    continue()
  endif()
  file(LOCK "${stage}" DIRECTORY GUARD PROCESS RESULT_VARIABLE locked TIMEOUT 0)
  if(locked EQUAL 0 AND IS_DIRECTORY "${stage}")
    break()
  endif()
  unset(stage)
endforeach()
if(NOT DEFINED stage)
  _declgen_fail("no staging folder could be made in ${DIR}")
endif()

file(COPY_FILE "${input}" "${stage}/${NAME}.PRO" RESULT copied)
if(NOT copied EQUAL 0)
  _declgen_fail("it cannot be read: ${copied}")
endif()
# No standard input: declgen waits for a key after a syntax error only on a terminal.
execute_process(
  COMMAND "${DECLGEN}" "${NAME}"
  WORKING_DIRECTORY "${stage}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE screen
  ERROR_VARIABLE errors)

# declgen's diagnostics begin with the name of the file as it opened it, the staged copy's, and
# its one-line messages name it after "declgen: ". Both get INPUT's absolute path. (The name is
# matched as a regular expression: its special characters are escaped; the path goes in after.)
string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" name_pattern "${NAME}")
string(ASCII 1 mark)
string(REGEX REPLACE "\n${name_pattern}\\.PRO:([0-9]+:[0-9]+: )" "\n${mark}:\\1" shown
       "\n${errors}")
string(REGEX REPLACE "\ndeclgen: ${name_pattern}\\.PRO: " "\ndeclgen: ${mark}: " shown
       "${shown}")
string(REGEX MATCH "\n${mark}:[0-9]+:[0-9]+: warning: " warned "${shown}")
string(REPLACE "${mark}" "${input}" shown "${shown}")
string(REGEX REPLACE "^\n" "" shown "${shown}")
string(REGEX REPLACE "\n+$" "" shown "${shown}")

if(status STREQUAL "0" AND EXISTS "${stage}/${NAME}.C")
  if(WARNINGS_AS_ERRORS AND NOT warned STREQUAL "")
    _declgen_fail("declgen warned, and the warnings are errors (WARNINGS_AS_ERRORS)")
  endif()
  # The wrapper that sources include: NAME.C as C, with the DOS keywords defined away.
  string(TOUPPER "DECLGEN_${TARGET}_${NAME}_H" guard)
  string(REGEX REPLACE "[^A-Z0-9_]" "_" guard "${guard}")
  file(WRITE "${stage}/${NAME}.h" "\
/* Generated by declgen_generate from ${input}: do not edit.
 * It includes ${NAME}.C, which declgen wrote from the same file. */
#ifndef ${guard}
#define ${guard}

/* The prototypes of ${NAME}.C carry the DOS keywords far, cdecl and pascal. */
#ifndef far
#define far
#endif
#ifndef cdecl
#define cdecl
#endif
#ifndef pascal
#define pascal
#endif

#ifdef __cplusplus
extern \"C\" {
#endif

#include \"${NAME}.C\"

#ifdef __cplusplus
}
#endif

#endif
")
  file(RENAME "${stage}/${NAME}.h" "${DIR}/${NAME}.h")
  file(RENAME "${stage}/${NAME}.C" "${DIR}/${NAME}.C")
  file(REMOVE_RECURSE "${stage}")
  # The warnings, if any.
  if(NOT shown STREQUAL "")
    message(NOTICE "${shown}")
  endif()
  message(STATUS "${verdict_made}")
  return()
endif()

if(shown STREQUAL "")
  # A declgen without diagnostics: its screen report.
  string(REGEX REPLACE "^\n+" "" shown "${screen}")
  string(REGEX REPLACE "\n+$" "" shown "${shown}")
endif()
if(status STREQUAL "0")
  set(why "declgen wrote no ${NAME}.C")
elseif(status STREQUAL "1")
  set(why "the source has an error")
elseif(status STREQUAL "2")
  set(why "declgen could not do its work")
else()
  set(why "declgen ended with: ${status}")
endif()
_declgen_fail("${why}")
