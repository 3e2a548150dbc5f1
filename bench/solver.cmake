# The solver beside the checker's former lattice search.
add_executable(bench_solver ${CMAKE_CURRENT_LIST_DIR}/bench_solver.cpp
               ${CMAKE_CURRENT_LIST_DIR}/recherche_treillis.cpp)
target_include_directories(bench_solver PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_solver PRIVATE virolac_solver virolac_verifier benchmark::benchmark
                      benchmark::benchmark_main)
target_compile_definitions(bench_solver PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
