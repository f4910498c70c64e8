add_executable(test_histogram
  test_histogram.cpp
  test_histogram_fast.cpp
  test_distributions.cpp
)
target_link_libraries(test_histogram PRIVATE glimbo_stats GTest::gtest_main)
# The reference densities' 113-bit functions (tests/support/quad_math.h):
# __float128's on x86; Boost.Multiprecision's in WebAssembly (its
# Emscripten.cmake calls the processor x86 too).
if(EMSCRIPTEN)
  target_link_libraries(test_histogram PRIVATE Boost::headers)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  target_link_libraries(test_histogram PRIVATE quadmath)
endif()
glimbo_gtests(test_histogram)
