add_executable(bench_engine bench_scatter.cpp)
target_link_libraries(bench_engine PRIVATE glimbo_stats benchmark::benchmark benchmark::benchmark_main)
target_sources(bench_engine PRIVATE engine_bench_histogram.cpp bench_number_text.cpp)
