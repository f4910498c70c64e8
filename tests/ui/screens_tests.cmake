# The main window where the system lacks what the view needs.
add_executable(test_form1_screens test_form1_screens.cpp glx_direct.cpp)
target_link_libraries(test_form1_screens PRIVATE glimbo_startup Qt6::Test)
# On the suite's own screen (the no-OpenGL case skips there).
add_test(NAME ui.form1_screens COMMAND test_form1_screens)

# No usable OpenGL driver, taken away three ways: no GL integration in Qt's
# X11 plug-in; below Qt, no driver files (Mesa 24 and older: Debian 12) and
# no such renderer (every Mesa). A way that leaves GL working on the system
# it runs on skips itself and says so.
target_link_libraries(test_form1_screens PRIVATE OpenGL::GLX X11)
foreach(case "QT_XCB_GL_INTEGRATION=none:qt" "LIBGL_DRIVERS_PATH=/nonexistent:driver"
        "GALLIUM_DRIVER=nonexistent:driver")
  string(REGEX REPLACE ":[a-z]+$" "" environment "${case}")
  string(REGEX REPLACE ".*:" "" way "${case}")
  string(REGEX REPLACE "=.*" "" variable "${environment}")
  string(TOLOWER "${variable}" variable)
  add_test(NAME ui.form1_without_gl_${variable}
    COMMAND test_form1_screens opensWithoutViewWithoutOpenGl)
  set_tests_properties(ui.form1_without_gl_${variable} PROPERTIES
    ENVIRONMENT "GLIMBO_TEST_NO_GL=${way};${environment}"
    SKIP_REGULAR_EXPRESSION "SKIP   : ")
endforeach()

# A screen of 16 bits per pixel, on an X server of its own managed by a
# window manager as on a user's desktop: the view draws there too.
add_test(NAME ui.form1_screen_16_bits
  COMMAND xvfb-run -a -s "-screen 0 1024x768x16"
          ${PROJECT_SOURCE_DIR}/scripts/with-openbox.sh
          $<TARGET_FILE:test_form1_screens> viewDrawsOnTheScreen)
