# Editor benchmarks: filling the whole drawing, saving it as GIF and as bitmap, undo steps.
add_executable(bench_editor ${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp)
target_link_libraries(bench_editor PRIVATE virolac_editor benchmark::benchmark
                      benchmark::benchmark_main)
