# declgen_generate(<target> <file>.PRO ...)
#
# Translates each declaration file with declgen at build time and lets <target> include the
# result. declgen writes NAME.C beside NAME.PRO, with the name in upper case, so every file is
# staged into a folder of the build tree, ${CMAKE_CURRENT_BINARY_DIR}/declgen/<target>, as
# NAME.PRO and translated there into NAME.C. That folder is added to the target's private include
# path, so a source of the target writes
#
#     #define far
#     #define cdecl
#     #define pascal
#     #include "SHAPES.C"
#
# (or defines the three DOS keywords away with -Dfar= -Dcdecl= -Dpascal=). The generated file is
# listed among the target's sources as a header, never compiled on its own. It is made again
# when the .PRO file changes or declgen is rebuilt, and not otherwise. Each run of the step
# translates a copy in a staging folder of its own and renames the result into place, so runs at
# the same time never disturb each other. A file that declgen does not translate (syntax error,
# lexical error, malformed flow pattern) fails the build with declgen's diagnostics under the
# file's absolute path, at the start of a line, and leaves no stale NAME.C behind.
#
# File names are taken relative to the current source directory; NAME is the file name up to its
# first full stop, upper-cased (a-z only), as declgen composes it.

set(_DECLGEN_RUN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/declgen-run.cmake")

function(declgen_generate target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "declgen_generate: ${target} is not a target")
  endif()
  if(ARGC LESS 2)
    message(FATAL_ERROR "declgen_generate(${target}): no .PRO file given")
  endif()
  if(TARGET declgen::declgen)
    set(tool declgen::declgen)
  elseif(TARGET declgen)  # used from within the declgen build itself
    set(tool declgen)
  else()
    message(FATAL_ERROR "declgen_generate: no declgen executable; call find_package(declgen)")
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/declgen/${target}")
  set(outputs "")
  foreach(file IN LISTS ARGN)
    get_filename_component(src "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(stem "${src}" NAME_WE)
    string(TOUPPER "${stem}" name)
    set(out "${dir}/${name}.C")
    if(out IN_LIST outputs)
      message(FATAL_ERROR "declgen_generate(${target}): two files give ${name}.C")
    endif()
    list(APPEND outputs "${out}")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" "-DDECLGEN=$<TARGET_FILE:${tool}>" "-DINPUT=${src}"
              "-DDIR=${dir}" "-DNAME=${name}" -P "${_DECLGEN_RUN_SCRIPT}"
      DEPENDS "${src}" ${tool} "${_DECLGEN_RUN_SCRIPT}"
      COMMENT "declgen: ${name}.C from ${file}"
      VERBATIM)
  endforeach()
  set_source_files_properties(${outputs} PROPERTIES HEADER_FILE_ONLY TRUE)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
