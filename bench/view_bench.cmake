# Frame times of the view's drawings, offscreen under an X server
# (xvfb-run -a ./bench_view).
if(GLIMBO_GUI)
  add_executable(bench_view ${CMAKE_CURRENT_SOURCE_DIR}/bench_view.cpp)
  target_link_libraries(bench_view PRIVATE glimbo_view benchmark::benchmark)
endif()
