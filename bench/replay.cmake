# Benchmarks of a race's start as the race window does it: the track loaded alone, and read
# once with its footprint taken, as a replay needs it; and the animated GIF of long races.
add_executable(bench_replay ${CMAKE_CURRENT_LIST_DIR}/bench_replay.cpp)
target_link_libraries(bench_replay PRIVATE virolac_rejeu_programme benchmark::benchmark
                      benchmark::benchmark_main)
target_compile_definitions(bench_replay PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
