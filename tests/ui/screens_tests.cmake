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

