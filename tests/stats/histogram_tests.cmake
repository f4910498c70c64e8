add_executable(test_histogram
  test_histogram.cpp
  test_histogram_fast.cpp
  test_histogram_cli.cpp
)
target_link_libraries(test_histogram PRIVATE glimbo_stats glimbo_cli_lib GTest::gtest_main)
target_compile_definitions(test_histogram PRIVATE GLIMBO_CLI_PATH="$<TARGET_FILE:glimbo-cli>")
add_dependencies(test_histogram glimbo-cli)
include(GoogleTest)
gtest_discover_tests(test_histogram DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
