# declgen_generate(<target> [PUBLIC|PRIVATE|INTERFACE] <file>.pro ...
#                  [OUT_VAR <var>] [WARNINGS_AS_ERRORS] [NO_CXX_CHECKS])
#
# Translates each declaration file with declgen at build time and lets <target> (and, with
# PUBLIC or INTERFACE, the targets that link it) include the result.
#
# For each file, NAME is its name up to the first full stop, upper-cased (a-z only), as declgen
# composes it. The file is staged into a folder of the build tree,
# ${CMAKE_CURRENT_BINARY_DIR}/declgen/<target>, as NAME.PRO and translated there into NAME.C,
# which stays as declgen writes it. Beside it the step writes the wrapper header NAME.h, which a
# C or C++ source includes and needs nothing else for:
#
#     #include "SHAPES.h"
#
# The wrapper
#   - begins with a comment that names the .pro it was generated from and says not to edit it;
#   - has the include guard DECLGEN_<TARGET>_<NAME>_H (upper case, every other byte as "_"), so
#     that the headers of one name of two targets do not hide each other;
#   - defines the DOS keywords far, cdecl and pascal of the prototypes away where they are not
#     defined already, and leaves them defined after it;
#   - puts extern "C" around the include for C++, so that a C++ program calls the functions
#     written in C with C linkage;
#   - includes NAME.C.
# What the wrapper cannot change: a file with a token table (a domain named tok) defines the
# array `tokens`, so only one translation unit of a program may include it; and a name that is
# a C++ keyword (a functor `new`, a domain `class`) cannot be compiled as C++. The typedef FILE of
# a declared `file` domain is the name <stdio.h> uses too: keep the two apart.
#
# The folder is added to the target's include path with the scope given, PRIVATE by default.
# PUBLIC and INTERFACE give it as a build-tree path, $<BUILD_INTERFACE:...>, so that a target
# that is exported or installed still configures (its installed form does not carry the headers).
# OUT_VAR <var> sets <var> in the caller's scope to the full paths of the wrapper headers, in the
# order of the files. The generated files are listed among the target's sources as headers, never
# compiled on their own (NAME.C marked as C, so that a C target still links as C). The step runs
# again when the .pro file changes or declgen is rebuilt, and not otherwise; its output is a stamp,
# NAME.C and NAME.h its byproducts, which it leaves as they are when their bytes come out the
# same, so that a comment edit rebuilds nothing that includes them (Ninja's restat; make compares
# their times).
#
# declgen's warnings appear in the build output under the .pro file's absolute path, at the start
# of a line (/path/to/shapes.pro:3:6: warning: ..., the source line and a caret line, and any
# note: that belongs to it), and the build goes on. With WARNINGS_AS_ERRORS declgen runs with
# -Werror: a warning fails the build. Where C++ is among the enabled languages, declgen runs with
# -Wc++-compat, unless NO_CXX_CHECKS is given. A file that declgen does not translate (its exit
# status is not 0) fails the build with declgen's diagnostics under the file's absolute path and
# one closing line, /path/to/shapes.pro: error: SHAPES.C not made: <why>, and leaves neither a
# stale NAME.C nor a stale NAME.h behind.
#
# An unknown option word, a file that does not exist and is not GENERATED, and a file name with
# ';' (which would be two list elements) fail at configure time.
#
# Each run of the step translates a copy in a staging folder of its own and renames the results
# into place, so runs at the same time never disturb each other; a run removes what interrupted
# runs left behind. File names are taken relative to the current source directory. Calls before
# this form, declgen_generate(<target> <file>.pro ...) with #include "NAME.C" and the keywords
# defined away by the target, work as before.

set(_DECLGEN_RUN_SHELL "${CMAKE_CURRENT_LIST_DIR}/declgen-run.sh")

function(declgen_generate target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "declgen_generate: ${target} is not a target")
  endif()
  # A ';' would split the path into two list elements: refused before it does.
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    if("${ARGV${i}}" MATCHES ";")
      message(FATAL_ERROR "declgen_generate(${target}): a file name with ';' cannot be used "
                          "(CMake takes it for two): ${ARGV${i}}")
    endif()
  endforeach()
  set(flags WARNINGS_AS_ERRORS NO_CXX_CHECKS)
  set(keywords PUBLIC PRIVATE INTERFACE OUT_VAR ${flags})
  cmake_parse_arguments(PARSE_ARGV 1 arg "${flags}" "OUT_VAR" "")
  set(files ${arg_UNPARSED_ARGUMENTS})
  set(scope PRIVATE)
  if(files)
    list(GET files 0 first)
    if(first MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      set(scope ${first})
      list(REMOVE_AT files 0)
    endif()
  endif()
  if(NOT files)
    message(FATAL_ERROR "declgen_generate(${target}): no .pro file given")
  endif()
  if("OUT_VAR" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "declgen_generate(${target}): OUT_VAR needs a variable name")
  endif()
  list(JOIN keywords ", " known)
  foreach(file IN LISTS files)
    if(file MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      message(FATAL_ERROR "declgen_generate(${target}): ${file} must come right after the target")
    endif()
    get_filename_component(src "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_property(generated SOURCE "${src}" PROPERTY GENERATED)
    if(NOT EXISTS "${src}" AND NOT generated)
      # A word in capitals is taken for a misspelt option.
      if(file MATCHES "^[A-Z][A-Z0-9_]*$")
        message(FATAL_ERROR "declgen_generate(${target}): unknown option ${file} "
                            "(the options are ${known})")
      endif()
      message(FATAL_ERROR "declgen_generate(${target}): ${file} does not exist "
                          "(${src}, not a GENERATED file either)")
    endif()
    if(IS_DIRECTORY "${src}")
      message(FATAL_ERROR "declgen_generate(${target}): ${file} is a directory")
    endif()
  endforeach()
  if(TARGET declgen::declgen)
    set(tool declgen::declgen)
  elseif(TARGET declgen)  # used from within the declgen build itself
    set(tool declgen)
  else()
    message(FATAL_ERROR "declgen_generate: no declgen executable; call find_package(declgen)")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  set(options "")
  # A project with C++ may include the header from C++: declgen says what C++ does not take.
  if("CXX" IN_LIST languages AND NOT arg_NO_CXX_CHECKS)
    list(APPEND options -Wc++-compat)
  endif()
  if(arg_WARNINGS_AS_ERRORS)
    list(APPEND options -Werror)
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/declgen/${target}")
  # The names of earlier calls for this target too: their files share the folder.
  get_property(names TARGET ${target} PROPERTY _DECLGEN_NAMES)
  set(outputs "")
  set(headers "")
  set(c_files "")
  foreach(file IN LISTS files)
    get_filename_component(src "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(stem "${src}" NAME_WE)
    string(TOUPPER "${stem}" name)
    if(name IN_LIST names)
      message(FATAL_ERROR "declgen_generate(${target}): two files give ${name}.C")
    endif()
    list(APPEND names "${name}")
    set(out "${dir}/${name}.C")
    set(header "${dir}/${name}.h")
    # The stamp is the step's output, NAME.C and NAME.h its byproducts: a step that leaves them
    # as they were (the same bytes) rebuilds nothing that includes them, with Ninja (restat) and
    # with make (which compares the headers' times) alike, and the stamp says the step is done.
    set(stamp "${dir}/.stamp-${name}")
    list(APPEND outputs "${out}" "${header}")
    list(APPEND headers "${header}")
    list(APPEND c_files "${out}")
    add_custom_command(
      OUTPUT "${stamp}"
      BYPRODUCTS "${out}" "${header}"
      COMMAND /bin/sh "${_DECLGEN_RUN_SHELL}" "$<TARGET_FILE:${tool}>" "${src}" "${dir}"
              "${name}" "${target}" "${stamp}" ${options}
      DEPENDS "${src}" ${tool} "${_DECLGEN_RUN_SHELL}"
      COMMENT "declgen: ${name}.C from ${file}"
      VERBATIM)
    target_sources(${target} PRIVATE "${stamp}")
  endforeach()
  set_property(TARGET ${target} PROPERTY _DECLGEN_NAMES "${names}")
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY TRUE GENERATED TRUE)
  # NAME.C is C: its capital .C must not make a C target link as C++.
  if("C" IN_LIST languages)
    set_source_files_properties(${c_files} PROPERTIES LANGUAGE C)
  endif()
  target_sources(${target} PRIVATE ${outputs})
  if(scope STREQUAL "PRIVATE")
    target_include_directories(${target} PRIVATE "${dir}")
  else()
    target_include_directories(${target} ${scope} "$<BUILD_INTERFACE:${dir}>")
  endif()
  if(arg_OUT_VAR)
    set(${arg_OUT_VAR} "${headers}" PARENT_SCOPE)
  endif()
endfunction()
