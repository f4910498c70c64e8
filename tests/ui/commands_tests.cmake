# GUI tests of the commands that drive the view; they need a display
# (xvfb-run -a ctest). view_screenshots writes the two pictures in docs/.
add_executable(test_commands test_commands.cpp)
target_link_libraries(test_commands PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.commands COMMAND test_commands)

add_executable(view_screenshots view_screenshots.cpp)
target_link_libraries(view_screenshots PRIVATE glimbo_startup Qt6::Test)

# The real window at the screen's scale; the suite runs it once more with
# QT_SCALE_FACTOR=2 (label "scaled").
add_executable(test_real_window test_real_window.cpp)
target_include_directories(test_real_window PRIVATE ${PROJECT_SOURCE_DIR}/tests/export)
target_link_libraries(test_real_window PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.real_window COMMAND test_real_window)
set_tests_properties(ui.real_window PROPERTIES LABELS scaled)

# "Пересчитать" in the background: the progress window, the stop, the
# repaint while it runs, closing during a run, and the published results.
# Also at scale 2 (label "scaled"); on sway (label "wayland") without the
# X server's pixels.
add_executable(test_recalculation test_recalculation.cpp)
target_link_libraries(test_recalculation PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.recalculation COMMAND test_recalculation)
set_tests_properties(ui.recalculation PROPERTIES LABELS scaled)
add_test(NAME ui.wayland_recalculation COMMAND test_recalculation)
set_tests_properties(ui.wayland_recalculation PROPERTIES LABELS wayland)
