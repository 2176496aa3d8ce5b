# The build step of declgen_generate, run as the build runs it:
#   cmake -DDECLGEN=<exe> -DSTEP=<declgen-run.cmake> -DWORK=<empty dir> -DMODE=<mode> -P this
#
# MODE concurrent: the step run 2 and 16 times at once on one output, ROUNDS times each (50 by
#   default). Every run succeeds and leaves NAME.C complete; with a source that does not
#   translate, every run fails and no NAME.C is left. No staging folder stays behind.
# MODE diagnostics: what a failed step shows, with a stand-in for declgen that writes
#   diagnostics as declgen does (PATH:LINE:COL: error: MESSAGE, the source line, a caret line),
#   and with the real declgen.
cmake_policy(VERSION 3.25)
foreach(var DECLGEN STEP WORK MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
if(NOT DEFINED ROUNDS)
  set(ROUNDS 50)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
set(out "${WORK}/out")
set(failures 0)
macro(check what)
  if(NOT (${ARGN}))
    message(NOTICE "FAILED: ${what}")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

# The step as the custom command of declgen_generate runs it.
macro(step_command var input name)
  set(${var} COMMAND "${CMAKE_COMMAND}" "-DDECLGEN=${DECLGEN}" "-DINPUT=${input}" "-DDIR=${out}"
                     "-DNAME=${name}" -P "${STEP}")
endmacro()

function(staging_left var)
  file(GLOB left LIST_DIRECTORIES true "${out}/.declgen-*")
  set(${var} "${left}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "concurrent")
  # Big enough that the runs overlap: some 40 KB of C.
  set(good "global domains\n")
  set(params "")
  set(flows "")
  foreach(i RANGE 1 200)
    string(APPEND good "  d${i} = f${i}(integer, real, string) ; g${i}(d${i})\n")
    if(i GREATER 1)
      string(APPEND params ",")
      string(APPEND flows ",")
    endif()
    string(APPEND params "d${i}")
    string(APPEND flows "i")
  endforeach()
  string(APPEND good "global predicates\n  p(${params}) - (${flows}) language c\n")
  file(WRITE "${WORK}/src/shapes.pro" "${good}")
  file(WRITE "${WORK}/src/broken.pro" "domains\n d = integer\n e = (\n")

  # The C file that one run alone makes.
  step_command(once "${WORK}/src/shapes.pro" SHAPES)
  execute_process(${once} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a single run failed: ${err}")
  endif()
  file(READ "${out}/SHAPES.C" expected)
  file(SIZE "${out}/SHAPES.C" expected_size)

  foreach(source shapes broken)
    string(TOUPPER "${source}" name)
    foreach(width 2 16)
      set(spurious 0)
      set(bad_files 0)
      foreach(round RANGE 1 ${ROUNDS})
        # The commands of one execute_process run at the same time (as a pipeline).
        set(commands "")
        foreach(i RANGE 1 ${width})
          step_command(one "${WORK}/src/${source}.pro" ${name})
          list(APPEND commands ${one})
        endforeach()
        execute_process(${commands} RESULTS_VARIABLE results OUTPUT_QUIET ERROR_VARIABLE err)
        foreach(r IN LISTS results)
          if(source STREQUAL "shapes" AND NOT r STREQUAL "0")
            math(EXPR spurious "${spurious} + 1")
            message(NOTICE "round ${round} of ${width}: a run failed (${r}):\n${err}")
          elseif(source STREQUAL "broken" AND r STREQUAL "0")
            math(EXPR spurious "${spurious} + 1")
          endif()
        endforeach()
        if(source STREQUAL "shapes")
          file(READ "${out}/${name}.C" got)
          if(NOT got STREQUAL expected)
            math(EXPR bad_files "${bad_files} + 1")
          endif()
        elseif(EXISTS "${out}/${name}.C")
          math(EXPR bad_files "${bad_files} + 1")
        endif()
      endforeach()
      math(EXPR runs "${ROUNDS} * ${width}")
      message(STATUS "${source}, ${width} at once, ${ROUNDS} rounds (${runs} runs): "
                     "${spurious} runs with the wrong outcome, ${bad_files} rounds with a wrong "
                     "${name}.C")
      check("${source}, ${width} at once: ${spurious} wrong outcomes" spurious EQUAL 0)
      check("${source}, ${width} at once: ${bad_files} wrong ${name}.C" bad_files EQUAL 0)
    endforeach()
  endforeach()
  staging_left(left)
  check("staging folders left: ${left}" NOT left)

elseif(MODE STREQUAL "diagnostics")
  # A stand-in for declgen: the screen of a syntax error, the diagnostic lines on standard
  # error, the exit status of the Part.
  file(WRITE "${WORK}/fake-declgen" [=[#!/bin/sh
case $FAKE in
  syntax)
    printf '\n--->SCAN\n--->PARSE\nSyntax error in d_alternative\nAt position: 27 in source\n'
    printf 'Use GOTO POSITION in prolog system to locate place\n>> Parsing aborted\n'
    printf '%s.PRO:3:6: error: Syntax error in d_alternative\n e = (\n     ^\n' "$1" >&2
    exit 0 ;;
  lexical)
    printf '\n--->SCAN'
    printf '%s.PRO:2:3: error: comment not closed\n\t /* open\n\t ^\n' "$1" >&2
    exit 1 ;;
esac
]=])
  file(CHMOD "${WORK}/fake-declgen" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE "${WORK}/src/broken.pro" "domains\n d = integer\n e = (\n")
  set(abs "${WORK}/src/broken.pro")

  # case | declgen | the lines expected at the start of a line of the output
  set(cases
    "syntax|${WORK}/fake-declgen|${abs}:3:6: error: Syntax error in d_alternative\n e = (\n     ^\n"
    "lexical|${WORK}/fake-declgen|${abs}:2:3: error: comment not closed\n\t /* open\n\t ^\n"
    "real|${DECLGEN}|${abs}:3:6: error: Syntax error in d_alternative\n e = (\n     ^\n")
  foreach(c IN LISTS cases)
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 kind)
    list(GET parts 1 tool)
    list(GET parts 2 lines)
    file(WRITE "${out}/BROKEN.C" "/* stale */\n")
    set(ENV{FAKE} ${kind})
    execute_process(
      COMMAND "${CMAKE_COMMAND}" "-DDECLGEN=${tool}" "-DINPUT=${abs}" "-DDIR=${out}"
              "-DNAME=BROKEN" -P "${STEP}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
    set(shown "\n${shown}")
    check("${kind}: the step succeeded" NOT rc EQUAL 0)
    if(NOT lines STREQUAL "")
      string(FIND "${shown}" "\n${lines}" at)
      check("${kind}: the diagnostic is not at the start of a line:\n${shown}" at GREATER -1)
    endif()
    string(FIND "${shown}" "exit status 0" at)
    check("${kind}: says exit status 0:\n${shown}" at EQUAL -1)
    if(kind STREQUAL "lexical")
      string(FIND "${shown}" "lexical error" at)
      check("${kind}: does not name the lexical error:\n${shown}" at GREATER -1)
    elseif(kind STREQUAL "syntax")
      # (The real declgen's syntax and lexical errors share exit status 1: its diagnostic above
      # says which.)
      string(FIND "${shown}" "syntax error" at)
      check("${kind}: does not name the syntax error:\n${shown}" at GREATER -1)
    endif()
    string(FIND "${shown}" "BROKEN.PRO:" at)
    check("${kind}: the staged copy's name is shown:\n${shown}" at EQUAL -1)
    check("${kind}: the stale BROKEN.C stays" NOT EXISTS "${out}/BROKEN.C")
  endforeach()
  staging_left(left)
  check("staging folders left: ${left}" NOT left)
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} checks failed")
endif()
