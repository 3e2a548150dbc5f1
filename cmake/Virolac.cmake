# Build helpers: one library a folder, and every test target registered with CTest.

# virolac_gtest(NAME SOURCES ... LIBS ...): a GoogleTest executable, each test case a CTest test.
function(virolac_gtest nom)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${nom} ${A_SOURCES})
  target_link_libraries(${nom} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${nom} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# virolac_qtest(NAME SOURCES ... LIBS ...): a Qt Test executable run on the offscreen platform.
function(virolac_qtest nom)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${nom} ${A_SOURCES})
  set_target_properties(${nom} PROPERTIES AUTOMOC ON)
  target_link_libraries(${nom} PRIVATE ${A_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${nom} COMMAND ${nom} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The windows keep records in the user's data: a folder of the build's stands for it.
  set_tests_properties(${nom} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/donnees-${nom}")
endfunction()

# virolac_library(NAME [AUTOMOC] LIBS ...): the library of one folder, made of its .cpp files
# (an interface library while the folder has none yet).
function(virolac_library nom)
  cmake_parse_arguments(A "AUTOMOC" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${nom} STATIC ${sources})
    target_include_directories(${nom} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${nom} PUBLIC ${A_LIBS})
    if(A_AUTOMOC)
      set_target_properties(${nom} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${nom} INTERFACE)
    target_include_directories(${nom} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${nom} INTERFACE ${A_LIBS})
  endif()
endfunction()
