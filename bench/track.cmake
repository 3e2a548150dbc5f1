# Track loading benchmarks: a whole track with its two images, and very large track files.
add_executable(bench_track ${CMAKE_CURRENT_LIST_DIR}/bench_track.cpp
                           ${CMAKE_SOURCE_DIR}/tests/fixtures/FabriqueImages.cpp)
target_include_directories(bench_track PRIVATE ${CMAKE_SOURCE_DIR}/tests/fixtures)
target_link_libraries(bench_track PRIVATE virolac_track GIF::GIF benchmark::benchmark
                      benchmark::benchmark_main)
