add_executable(test_stats_core
  test_number_text.cpp
  test_c_numbers.cpp
  test_generator.cpp
  test_store.cpp
  test_scatter.cpp
  test_parallel_samples.cpp
  test_extended_narrowed.cpp
  test_workers.cpp
  recording_progress.h
  recording_panel.h
  same_results.h
)
target_link_libraries(test_stats_core PRIVATE glimbo_stats GTest::gtest_main)
glimbo_gtests(test_stats_core)

# The software extended real against the x87 unit, where there is one.
if(GLIMBO_HAS_X87)
  add_executable(test_soft_extended test_soft_extended.cpp test_soft_extended_math.cpp test_quad_text.cpp)
  target_link_libraries(test_soft_extended PRIVATE glimbo_stats GTest::gtest_main quadmath)
  glimbo_gtests(test_soft_extended)
endif()
