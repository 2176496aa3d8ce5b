# declgen_generate(<target> [PUBLIC|PRIVATE|INTERFACE] <file>.pro ...
#                  [OUT_VAR <var>] [WARNINGS_AS_ERRORS])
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
# compiled on their own; they are made again when the .pro file changes or declgen is rebuilt,
# and not otherwise.
#
# declgen's warnings appear in the build output under the .pro file's absolute path, at the start
# of a line (/path/to/shapes.pro:3:6: warning: ..., the source line and a caret line, and any
# note: that belongs to it), and the build goes on. With WARNINGS_AS_ERRORS a warning fails the
# build and leaves no NAME.C. A file that declgen does not translate (its exit status is not 0)
# fails the build with declgen's diagnostics under the file's absolute path and one closing line,
# /path/to/shapes.pro: error: SHAPES.C not made: <why>, and leaves no stale NAME.C behind.
#
# Each run of the step translates a copy in a staging folder of its own and renames the results
# into place, so runs at the same time never disturb each other; a run removes what interrupted
# runs left behind. File names are taken relative to the current source directory. Calls before
# this form, declgen_generate(<target> <file>.pro ...) with #include "NAME.C" and the keywords
# defined away by the target, work as before.

set(_DECLGEN_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/declgen-run.cmake")
set(_DECLGEN_RUN_SHELL "${CMAKE_CURRENT_LIST_DIR}/declgen-run.sh")

function(declgen_generate target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "declgen_generate: ${target} is not a target")
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "WARNINGS_AS_ERRORS" "OUT_VAR" "")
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
  foreach(file IN LISTS files)
    if(file MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      message(FATAL_ERROR "declgen_generate(${target}): ${file} must come right after the target")
    endif()
  endforeach()
  if(TARGET declgen::declgen)
    set(tool declgen::declgen)
  elseif(TARGET declgen)  # used from within the declgen build itself
    set(tool declgen)
  else()
    message(FATAL_ERROR "declgen_generate: no declgen executable; call find_package(declgen)")
  endif()
  set(werror OFF)
  if(arg_WARNINGS_AS_ERRORS)
    set(werror ON)
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/declgen/${target}")
  # The names of earlier calls for this target too: their files share the folder.
  get_property(names TARGET ${target} PROPERTY _DECLGEN_NAMES)
  set(outputs "")
  set(headers "")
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
    list(APPEND outputs "${out}" "${header}")
    list(APPEND headers "${header}")
    add_custom_command(
      OUTPUT "${out}" "${header}"
      COMMAND /bin/sh "${_DECLGEN_RUN_SHELL}" "${CMAKE_COMMAND}" "$<TARGET_FILE:${tool}>" "${src}"
              "${dir}" "${name}" "${target}" ${werror}
      DEPENDS "${src}" ${tool} "${_DECLGEN_RUN_SCRIPT}" "${_DECLGEN_RUN_SHELL}"
      COMMENT "declgen: ${name}.C from ${file}"
      VERBATIM)
  endforeach()
  set_property(TARGET ${target} PROPERTY _DECLGEN_NAMES "${names}")
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY TRUE)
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
