# The computer drivers as the race window runs them: first turns, stops.
add_executable(bench_pilotes ${CMAKE_CURRENT_LIST_DIR}/bench_pilotes.cpp)
target_link_libraries(bench_pilotes PRIVATE virolac_race_window virolac_verifier
                      benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_pilotes PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
