# The generator's verdict: goodness of fit with p-values and the orbit's cycle.
add_executable(test_verdict
  test_goodness_of_fit.cpp
  test_orbit.cpp
)
target_link_libraries(test_verdict PRIVATE glimbo_stats GTest::gtest_main)
glimbo_gtests(test_verdict)
