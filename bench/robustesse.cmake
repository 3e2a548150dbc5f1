# Peak memory over long sessions: repeated track loads, race windows opened and closed.
add_executable(bench_memoire ${CMAKE_CURRENT_LIST_DIR}/bench_memoire.cpp)
target_compile_definitions(bench_memoire PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
target_link_libraries(bench_memoire PRIVATE virolac_race_window Qt6::Widgets benchmark::benchmark
                      benchmark::benchmark_main)
