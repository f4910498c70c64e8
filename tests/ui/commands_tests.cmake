# GUI tests of the commands that drive the view; they need a display
# (xvfb-run -a ctest). view_screenshots writes the two pictures in docs/.
add_executable(test_commands test_commands.cpp)
target_link_libraries(test_commands PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui_commands COMMAND test_commands)

add_executable(view_screenshots view_screenshots.cpp)
target_link_libraries(view_screenshots PRIVATE glimbo_startup Qt6::Test)
