# The main window where the system lacks what the view needs.
add_executable(test_form1_screens test_form1_screens.cpp)
target_link_libraries(test_form1_screens PRIVATE glimbo_startup Qt6::Test)
# On the suite's own screen (the no-OpenGL case skips there).
add_test(NAME ui.form1_screens COMMAND test_form1_screens)

# No usable OpenGL driver, taken away three ways: no driver files, no GL
# integration in Qt's X11 plug-in, no such renderer.
foreach(case "LIBGL_DRIVERS_PATH=/nonexistent" "QT_XCB_GL_INTEGRATION=none"
        "GALLIUM_DRIVER=nonexistent")
  string(REGEX REPLACE "=.*" "" variable "${case}")
  string(TOLOWER "${variable}" variable)
  add_test(NAME ui.form1_without_gl_${variable}
    COMMAND test_form1_screens opensWithoutViewWithoutOpenGl)
  set_tests_properties(ui.form1_without_gl_${variable} PROPERTIES
    ENVIRONMENT "GLIMBO_TEST_NO_GL=1;${case}")
endforeach()


# A screen of 16 bits per pixel, on an X server of its own managed by a
# window manager as on a user's desktop: the view draws there too.
add_test(NAME ui.form1_screen_16_bits
  COMMAND xvfb-run -a -s "-screen 0 1024x768x16"
          ${PROJECT_SOURCE_DIR}/scripts/with-openbox.sh
          $<TARGET_FILE:test_form1_screens> viewDrawsOnTheScreen)
