# GUI tests of the main window; they need a display (xvfb-run -a ctest).
foreach(name test_form1_layout test_form1_behaviour test_form1_exit)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE glimbo_startup Qt6::Test)
endforeach()
add_test(NAME ui.form1_layout COMMAND test_form1_layout)
add_test(NAME ui.form1_behaviour COMMAND test_form1_behaviour)
add_test(NAME ui.form1_exit COMMAND test_form1_exit)

# The decorations the windows declare to the window manager.
add_executable(test_desktop_decorations test_desktop_decorations.cpp)
target_link_libraries(test_desktop_decorations PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.desktop_decorations COMMAND test_desktop_decorations)

# A whole run of the real program writes nothing but the screenshot.
add_test(NAME ui.run_leaves_only_the_screenshot
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_leaves_only_the_screenshot.sh $<TARGET_FILE:glimbo>)

# The verdict beside U: tooltips and accessible descriptions against
# glimbo-cli --fit's lines for the same panel.
add_executable(test_u_verdict test_u_verdict.cpp)
target_link_libraries(test_u_verdict PRIVATE glimbo_startup glimbo_cli_lib Qt6::Test)
add_test(NAME ui.u_verdict COMMAND test_u_verdict)
add_test(NAME ui.wayland_u_verdict COMMAND test_u_verdict)
set_tests_properties(ui.wayland_u_verdict PROPERTIES LABELS wayland)

# The same read through AT-SPI, as a screen reader reads it, on a private
# session bus (at-spi2-core, python3-pyatspi and Debian's own python3).
add_test(NAME ui.u_verdict_read_aloud
  COMMAND dbus-run-session -- /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/verdict_read_aloud.py
          $<TARGET_FILE:glimbo> $<TARGET_FILE:glimbo-cli>)
