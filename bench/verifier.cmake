# The checker's lap search on a bundled track: time and states a second.
add_executable(bench_verifier ${CMAKE_CURRENT_LIST_DIR}/bench_verifier.cpp)
target_link_libraries(bench_verifier PRIVATE virolac_verifier benchmark::benchmark
                      benchmark::benchmark_main)
target_compile_definitions(bench_verifier PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
