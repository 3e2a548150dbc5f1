add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp)
target_link_libraries(bench_engine PRIVATE virolac_engine benchmark::benchmark benchmark::benchmark_main)
