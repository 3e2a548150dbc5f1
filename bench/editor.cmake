# Editor benchmarks: filling the whole drawing and saving it as GIF and as bitmap.
add_executable(bench_editor ${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp)
target_link_libraries(bench_editor PRIVATE virolac_platform_gui benchmark::benchmark
                      benchmark::benchmark_main)
