# Installation: the two tools, the dotline library with its header, the dotline-png library, the
# manual pages (the tools', the library calls' and the declaration file's), a CMake package
# (find_package(declgen)) with imported targets and declgen_generate(), and dotline.pc and
# dotline-png.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DECLGEN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/declgen
    CACHE STRING "Where the CMake package files of declgen are installed, relative to the prefix")
mark_as_advanced(DECLGEN_INSTALL_CMAKEDIR)

install(TARGETS declgen EXPORT declgenTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/declgen.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/declgen-pro.5
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
if(TARGET declgen-lsp)
  install(TARGETS declgen-lsp EXPORT declgenTargets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/declgen-lsp.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET dotline)
  install(TARGETS dotline dotline_shared dotline_png dotline_png_shared EXPORT declgenTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # dotline.h is the C interface, dotline-display.h the emulated display seen from C;
  # dotline/hardware.hpp gives C++ hosts the emulated machine.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/dotline/include/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(TARGETS dotline-draw EXPORT declgenTargets
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/dotline-draw.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The calls in section 3, one page for each group of them; every other call of a group is a
  # link to its page.
  set(DOTLINE_MAN3_PAGES DotlineBindHost.3 PutPixel.3 DrawLine.3 SetGraphicsReg.3 Push8Bytes.3
                         DotlineSetBytesPerRow.3 DotlineDisplayPowerOn.3 DotlineDisplayHline.3)
  set(DOTLINE_MAN3_LINKS DrawLineHooked.3:DrawLine.3 Pop8Bytes.3:Push8Bytes.3
                         DotlineBytesPerRow.3:DotlineSetBytesPerRow.3
                         DotlineDisplaySetEgaMemory.3:DotlineDisplayPowerOn.3
                         DotlineDisplayWidth.3:DotlineDisplayPowerOn.3
                         DotlineDisplayHeight.3:DotlineDisplayPowerOn.3
                         DotlineDisplayColours.3:DotlineDisplayPowerOn.3
                         DotlineDisplayPixel.3:DotlineDisplayPowerOn.3
                         DotlineDisplayWritePng.3:DotlineDisplayPowerOn.3)
  list(TRANSFORM DOTLINE_MAN3_PAGES PREPEND ${PROJECT_SOURCE_DIR}/man/ OUTPUT_VARIABLE man3_files)
  set(man3_links_dir ${PROJECT_BINARY_DIR}/man3-links)
  file(MAKE_DIRECTORY ${man3_links_dir})
  foreach(link IN LISTS DOTLINE_MAN3_LINKS)
    string(REPLACE ":" ";" link "${link}")
    list(GET link 0 name)
    list(GET link 1 page)
    file(CREATE_LINK ${page} ${man3_links_dir}/${name} SYMBOLIC)
    list(APPEND man3_files ${man3_links_dir}/${name})
  endforeach()
  install(FILES ${man3_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

  # pkg-config: paths relative to the .pc file, so that the installed tree can be moved and
  # `cmake --install --prefix` or DESTDIR give a working file.
  set(dotline_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${dotline_pc_dir}")
    set(DOTLINE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH dotline_pc_up "/root/${dotline_pc_dir}" "/root")
    string(REGEX REPLACE "/$" "" dotline_pc_up "${dotline_pc_up}")
    set(DOTLINE_PC_PREFIX "\${pcfiledir}/${dotline_pc_up}")
  endif()
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(DOTLINE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(DOTLINE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/dotline.pc.in ${PROJECT_BINARY_DIR}/dotline.pc @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/dotline-png.pc.in ${PROJECT_BINARY_DIR}/dotline-png.pc
                 @ONLY)
  # The archives by path: -ldotline would take the shared library where both are installed, and
  # pkg-config's --static only adds the private libraries.
  foreach(pc dotline-static dotline-png-static)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  endforeach()
  install(FILES ${PROJECT_BINARY_DIR}/dotline.pc ${PROJECT_BINARY_DIR}/dotline-png.pc
                ${PROJECT_BINARY_DIR}/dotline-static.pc ${PROJECT_BINARY_DIR}/dotline-png-static.pc
          DESTINATION ${dotline_pc_dir})
endif()

install(EXPORT declgenTargets NAMESPACE declgen:: FILE declgenTargets.cmake
        DESTINATION ${DECLGEN_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/declgenConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/declgenConfig.cmake
                              INSTALL_DESTINATION ${DECLGEN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/declgenConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/declgenConfig.cmake
              ${PROJECT_BINARY_DIR}/declgenConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/declgen-functions.cmake
              ${CMAKE_CURRENT_LIST_DIR}/declgen-run.sh
        DESTINATION ${DECLGEN_INSTALL_CMAKEDIR})

# The manual pages must render without a single warning from man.
if(DECLGEN_TESTS)
  set(man_pages declgen.1 declgen-pro.5)
  if(TARGET declgen-lsp)
    list(APPEND man_pages declgen-lsp.1)
  endif()
  if(TARGET dotline)
    list(APPEND man_pages dotline-draw.1 ${DOTLINE_MAN3_PAGES})
  endif()
  foreach(page IN LISTS man_pages)
    add_test(NAME man.${page}
             COMMAND bash ${PROJECT_SOURCE_DIR}/man/check-page ${PROJECT_SOURCE_DIR}/man/${page})
    set_tests_properties(man.${page} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  # The declaration file's page shows what declgen makes of its examples: exactly that.
  add_test(NAME man.declgen-pro.5.examples
           COMMAND bash ${PROJECT_SOURCE_DIR}/man/check-examples
                   ${PROJECT_SOURCE_DIR}/man/declgen-pro.5 $<TARGET_FILE:declgen>)
  # Every example of a library call's page is a C program that compiles as printed, runs, and
  # prints what the page says it prints.
  if(TARGET dotline)
    set(man_example_flags "")
    if(DECLGEN_SANITIZE)
      set(man_example_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    endif()
    foreach(page IN LISTS DOTLINE_MAN3_PAGES)
      add_test(NAME man.${page}.examples
               COMMAND bash ${PROJECT_SOURCE_DIR}/man/check-c-examples
                       ${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_C_COMPILER}
                       $<TARGET_FILE_DIR:dotline_shared> ${man_example_flags})
    endforeach()
  endif()
endif()
