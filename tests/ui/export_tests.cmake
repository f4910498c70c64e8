# The screenshot through the real main window; needs a display (xvfb-run -a ctest).
add_executable(test_form1_screenshot test_form1_screenshot.cpp)
target_include_directories(test_form1_screenshot PRIVATE ${PROJECT_SOURCE_DIR}/tests/export)
target_link_libraries(test_form1_screenshot PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.form1_screenshot COMMAND test_form1_screenshot)

# The screenshot's vector files under a "," locale, drawn back by
# poppler-utils, librsvg2-bin and ghostscript.
add_executable(test_form1_screenshot_comma test_form1_screenshot_comma.cpp)
target_include_directories(test_form1_screenshot_comma PRIVATE ${PROJECT_SOURCE_DIR}/tests/export)
target_link_libraries(test_form1_screenshot_comma PRIVATE glimbo_startup Qt6::Test)
add_test(NAME ui.form1_screenshot_comma COMMAND test_form1_screenshot_comma)
