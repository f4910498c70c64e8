add_executable(test_histogram
  test_histogram.cpp
  test_histogram_fast.cpp
  test_distributions.cpp
)
target_link_libraries(test_histogram PRIVATE glimbo_stats GTest::gtest_main quadmath)
glimbo_gtests(test_histogram)
