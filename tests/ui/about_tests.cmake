# The about window.
add_executable(test_about_box ${CMAKE_CURRENT_LIST_DIR}/test_about_box.cpp)
target_link_libraries(test_about_box PRIVATE glimbo_ui Qt6::Test)
# Needs a display: run the suite as `xvfb-run -a ctest`.
add_test(NAME ui.about_box COMMAND test_about_box)
