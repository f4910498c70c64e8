# Manual pages glimbo(1) and glimbo-cli(1), made at build time by help2man
# from the programs' own --help and --version, so a page always says what
# its program's help says. The .h2m files add what help has no place for.
find_program(GLIMBO_HELP2MAN help2man)
if(NOT GLIMBO_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
  return()
endif()

function(glimbo_man_page target summary)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  set(extra ${PROJECT_SOURCE_DIR}/packaging/${target}.h2m)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    # A fixed UTF-8 locale (the help quotes the panel's Russian captions)
    # and the release date: the page does not depend on who builds it, when.
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=${GLIMBO_RELEASE_EPOCH}
            ${GLIMBO_HELP2MAN} --locale=C.UTF-8 --no-info --no-discard-stderr --section=1
            --name=${summary} --include=${extra} --output=${page}
            $<TARGET_FILE:${target}>
    # -n: no name or time stamp in the archive, so the package is reproducible.
    COMMAND gzip -9 -n -k -f ${page}
    DEPENDS ${target} ${extra}
    COMMENT "Manual page ${target}(1)"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(GLIMBO_TESTS)
    add_test(NAME package.man_page_follows_help.${target}
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPAGE=${page}
                     -P ${PROJECT_SOURCE_DIR}/tests/app/man_page_options.cmake)
  endif()
endfunction()

glimbo_man_page(glimbo-cli "run one OpenGL Glimbo computation and print its result fields")
if(TARGET glimbo)
  glimbo_man_page(glimbo "model ${GLIMBO_LAWS_AND} random quantities in an OpenGL window")
endif()
