add_executable(bench_cli bench_cli_samples.cpp)
target_link_libraries(bench_cli PRIVATE glimbo_cli_lib benchmark::benchmark benchmark::benchmark_main)
