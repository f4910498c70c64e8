add_executable(test_histogram
  test_histogram.cpp
  test_histogram_fast.cpp
  test_distributions.cpp
)
target_link_libraries(test_histogram PRIVATE glimbo_stats GTest::gtest_main)
# __float128's functions on x86; elsewhere long double is that format.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  target_link_libraries(test_histogram PRIVATE quadmath)
endif()
glimbo_gtests(test_histogram)
