# Benchmarks of the race window's work: one move redrawn and shown, a redraw, a paint.
add_executable(bench_race_window ${CMAKE_CURRENT_LIST_DIR}/bench_race_window.cpp)
target_link_libraries(bench_race_window PRIVATE virolac_race_window benchmark::benchmark
                      benchmark::benchmark_main)
