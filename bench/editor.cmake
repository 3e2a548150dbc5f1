# Editor benchmarks: filling the whole drawing, saving it as GIF and as bitmap, undo steps.
add_executable(bench_editor ${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp)
target_link_libraries(bench_editor PRIVATE virolac_editor benchmark::benchmark
                      benchmark::benchmark_main)

# The editor's check of a drawn ring, on the real window: resident memory at its peak and after.
add_executable(bench_verification_editeur ${CMAKE_CURRENT_LIST_DIR}/bench_verification_editeur.cpp)
target_include_directories(bench_verification_editeur PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures)
target_link_libraries(bench_verification_editeur PRIVATE virolac_editor Qt6::Test Qt6::Widgets
                      benchmark::benchmark)
