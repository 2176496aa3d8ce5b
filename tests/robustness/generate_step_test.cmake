# The build step of declgen_generate, run as the build runs it:
#   cmake -DDECLGEN=<exe> -DSTEP=<declgen-run.sh> -DWORK=<empty dir> -DMODE=<mode> -P this
#
# MODE concurrent: the step run 2 and 16 times at once on one output, ROUNDS times each (50 by
#   default). Every run succeeds and leaves NAME.C complete; with a source that does not
#   translate, every run fails and no NAME.C is left. No staging folder stays behind.
# MODE diagnostics: what a step shows and how it ends, with a stand-in for declgen that writes
#   diagnostics as declgen does (PATH:LINE:COL: error: MESSAGE or warning: or note:, the source
#   line, a caret line) and ends with declgen's exit statuses, and with the real declgen: the
#   diagnostics under the source's absolute path at the start of a line, one closing line that
#   names the source, no line of CMake's own, warnings that fail the step only under
#   WARNINGS_AS_ERRORS (-Werror), and neither a stale NAME.C nor a stale NAME.h after a failure.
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

# The step as the custom command of declgen_generate runs it (WARNINGS_AS_ERRORS is -Werror).
macro(step_command var tool input name werror)
  set(${var} COMMAND /bin/sh "${STEP}" "${tool}" "${input}" "${out}" "${name}" step-test
                     "${out}/.stamp-${name}")
  if(${werror})
    list(APPEND ${var} -Werror)
  endif()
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
  step_command(once "${DECLGEN}" "${WORK}/src/shapes.pro" SHAPES OFF)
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
          step_command(one "${DECLGEN}" "${WORK}/src/${source}.pro" ${name} OFF)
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
  # A stand-in for declgen: the screen and standard error of declgen's outcomes, with its exit
  # statuses (0 NAME.C written, 1 an error in the source, 2 declgen could not work).
  # The name is the last argument; -Werror before it makes a warning an error, as declgen does.
  file(WRITE "${WORK}/fake-declgen" [=[#!/bin/sh
werror=no
for arg do
  [ "$arg" = -Werror ] && werror=yes
  name=$arg
done
set -- "$name"
case $FAKE in
  syntax)
    printf '\n--->SCAN\n--->PARSE\nSyntax error in d_alternative\nAt position: 27 in source\n'
    printf 'Use GOTO POSITION in prolog system to locate place\n>> Parsing aborted\n'
    printf "%s.PRO:3:6: error: expected a domain or a functor after '=', found '('\n e = (\n     ^\n" "$1" >&2
    exit 1 ;;
  lexical)
    printf '\n--->SCAN'
    printf '%s.PRO:2:3: error: comment not closed\n\t /* open\n\t ^\n' "$1" >&2
    exit 1 ;;
  missing)
    printf 'File %s not found' "$1"
    printf 'declgen: %s.PRO: No such file or directory\n' "$1" >&2
    exit 2 ;;
  nofile)
    printf '\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES\n%s.C Generated' "$1"
    exit 0 ;;
  warning|clean)
    if [ "$FAKE" = warning ] && [ $werror = yes ]; then
      printf '\n--->SCAN\n--->PARSE\n--->ASSERT'
      printf "%s.PRO:3:3: error: 'colour' declared twice [-Werror=duplicate-domain]\n  colour = red\n  ^\n" "$1" >&2
      printf "%s.PRO:2:3: note: 'colour' first declared here\n  colour = red\n  ^\n" "$1" >&2
      exit 1
    fi
    printf '\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES\n%s.C Generated' "$1"
    printf '/* generated */\n' >"$1.C"
    if [ "$FAKE" = warning ]; then
      printf "%s.PRO:3:3: warning: 'colour' declared twice\n  colour = red\n  ^\n" "$1" >&2
      printf "%s.PRO:2:3: note: 'colour' first declared here\n  colour = red\n  ^\n" "$1" >&2
    fi
    exit 0 ;;
esac
]=])
  file(CHMOD "${WORK}/fake-declgen" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE "${WORK}/src/broken.pro" "domains\n d = integer\n e = (\n")
  # Warns (a domain declared twice); its TWICE.C compiles all the same.
  file(WRITE "${WORK}/src/twice.pro" "domains\n  colour = red ; green\n  colour = red ; green\n"
             "global predicates\n  area(integer, real) - (i,o) language c\n")
  set(abs "${WORK}/src/broken.pro")
  set(fake "${WORK}/fake-declgen")

  # case | declgen | source | WARNINGS_AS_ERRORS | outcome (made, or the closing line's reason) |
  # the lines expected at the start of a line of the output ("" for none, "-" not checked)
  set(e "${abs}:3:6: error: expected a domain or a functor after '=', found '('\n e = (\n     ^\n")
  set(w "${abs}:3:3: warning: 'colour' declared twice\n  colour = red\n  ^\n${abs}:2:3: note: 'colour' first declared here\n  colour = red\n  ^\n")
  set(we "${abs}:3:3: error: 'colour' declared twice [-Werror=duplicate-domain]\n  colour = red\n  ^\n${abs}:2:3: note: 'colour' first declared here\n  colour = red\n  ^\n")
  set(cases
    "syntax|${fake}|${abs}|OFF|the source has an error|${e}"
    "lexical|${fake}|${abs}|OFF|the source has an error|${abs}:2:3: error: comment not closed\n\t /* open\n\t ^\n"
    "missing|${fake}|${abs}|OFF|declgen could not do its work|declgen: ${abs}: No such file or directory\n"
    "nofile|${fake}|${abs}|OFF|declgen wrote no BROKEN.C|--->SCAN\n"
    "clean|${fake}|${abs}|ON|made|"
    "warning|${fake}|${abs}|OFF|made|${w}"
    "warning|${fake}|${abs}|ON|declgen warned, and the warnings are errors (WARNINGS_AS_ERRORS)|${we}"
    "real|${DECLGEN}|${abs}|OFF|-|${e}")
  set(t "${WORK}/src/twice.pro")
  list(APPEND cases
    "real warning|${DECLGEN}|${t}|OFF|made|${t}:3:3: warning: "
    "real warning|${DECLGEN}|${t}|ON|declgen warned, and the warnings are errors (WARNINGS_AS_ERRORS)|${t}:3:3: error: ")
  foreach(c IN LISTS cases)
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 kind)
    list(GET parts 1 tool)
    list(GET parts 2 source)
    list(GET parts 3 werror)
    list(GET parts 4 outcome)
    list(GET parts 5 lines)
    set(kind "${kind} (WARNINGS_AS_ERRORS ${werror})")
    file(WRITE "${out}/BROKEN.C" "/* stale */\n")
    file(WRITE "${out}/BROKEN.h" "/* stale */\n")
    string(REGEX REPLACE " .*" "" fake_kind "${kind}")
    set(ENV{FAKE} ${fake_kind})
    step_command(step "${tool}" "${source}" BROKEN ${werror})
    execute_process(${step} RESULT_VARIABLE rc OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
    set(shown "\n${shown}")
    if(NOT lines STREQUAL "-")
      string(FIND "${shown}" "\n${lines}" at)
      check("${kind}: the diagnostics are not at the start of a line:\n${shown}" at GREATER -1)
    endif()
    string(FIND "${shown}" "CMake " at)
    check("${kind}: a line of CMake's own:\n${shown}" at EQUAL -1)
    string(FIND "${shown}" "declgen-run" at)
    check("${kind}: names the step's script:\n${shown}" at EQUAL -1)
    string(FIND "${shown}" "BROKEN.PRO:" at)
    check("${kind}: the staged copy's name is shown:\n${shown}" at EQUAL -1)
    if(outcome STREQUAL "made")
      check("${kind}: the step failed:\n${shown}" rc EQUAL 0)
      file(READ "${out}/BROKEN.C" got)
      check("${kind}: BROKEN.C is not the new one" NOT got STREQUAL "/* stale */\n")
      check("${kind}: no BROKEN.h" EXISTS "${out}/BROKEN.h")
      # The wrapper: its guard from the target and the name, the generated file included.
      file(STRINGS "${out}/BROKEN.h" wrapper)
      check("${kind}: BROKEN.h lacks its guard:\n${wrapper}"
            "#ifndef DECLGEN_STEP_TEST_BROKEN_H" IN_LIST wrapper)
      check("${kind}: BROKEN.h does not include BROKEN.C:\n${wrapper}"
            "#include \"BROKEN.C\"" IN_LIST wrapper)
      string(FIND "${shown}" ": error: " at)
      check("${kind}: an error is shown:\n${shown}" at EQUAL -1)
    else()
      check("${kind}: the step succeeded" NOT rc EQUAL 0)
      check("${kind}: the stale BROKEN.C stays" NOT EXISTS "${out}/BROKEN.C")
      check("${kind}: the stale BROKEN.h stays" NOT EXISTS "${out}/BROKEN.h")
      # The closing line: the source and why, once, as the last line.
      set(closing "${source}: error: BROKEN.C not made: ")
      if(NOT outcome STREQUAL "-")
        string(APPEND closing "${outcome}")
      endif()
      string(REGEX REPLACE "\n+$" "" trimmed "${shown}")
      string(FIND "${trimmed}" "\n${closing}" at)
      string(FIND "${trimmed}" "\n${source}: error:" at_last REVERSE)
      check("${kind}: no closing line '${closing}' at the end:\n${shown}"
            at GREATER -1 AND at EQUAL at_last)
      string(SUBSTRING "${trimmed}" ${at} -1 tail)
      string(FIND "${tail}" "\n" more REVERSE)
      check("${kind}: lines after the closing line:\n${shown}" more EQUAL 0)
    endif()
  endforeach()
  staging_left(left)
  check("staging folders left: ${left}" NOT left)
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} checks failed")
endif()
