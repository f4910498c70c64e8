# Frame times of the view's drawings, offscreen under an X server
# (xvfb-run -a ./bench_view).
if(GLIMBO_GUI)
  add_executable(bench_view ${CMAKE_CURRENT_SOURCE_DIR}/bench_view.cpp)
  target_link_libraries(bench_view PRIVATE glimbo_view benchmark::benchmark)
endif()

# The same cloud drawn as glimbo-cli's picture, without a display
# (./bench_picture, then xvfb-run -a ./bench_view in the same command).
if(TARGET glimbo_offscreen AND TARGET glimbo_picture_file)
  add_executable(bench_picture ${CMAKE_CURRENT_SOURCE_DIR}/bench_picture.cpp)
  target_link_libraries(bench_picture PRIVATE glimbo_scene glimbo_offscreen glimbo_picture_file
    benchmark::benchmark)
endif()

# "Пересчитать" in the shown window (xvfb-run -a ./bench_window; beside an
# earlier build: bench/compare_window.sh).
if(GLIMBO_GUI)
  add_executable(bench_window ${CMAKE_CURRENT_SOURCE_DIR}/bench_window.cpp)
  target_link_libraries(bench_window PRIVATE glimbo_startup Qt6::Test benchmark::benchmark)
endif()
