# The solver beside the exhaustive search of the tests and the checker's former lattice search.
if(NOT TARGET virolac_fixtures_solveur)
  include(${CMAKE_SOURCE_DIR}/tests/fixtures/solveur.cmake)
endif()
add_executable(bench_solver ${CMAKE_CURRENT_LIST_DIR}/bench_solver.cpp
               ${CMAKE_CURRENT_LIST_DIR}/recherche_treillis.cpp)
target_include_directories(bench_solver PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_solver PRIVATE virolac_solver virolac_verifier virolac_fixtures_solveur
                      benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_solver PRIVATE VIROLAC_PISTES="${CMAKE_SOURCE_DIR}/tracks")
