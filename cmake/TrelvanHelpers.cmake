# trelvan_add_gtest(NAME SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest executable and registers its cases with ctest.
function(trelvan_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TRELVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TRELVAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()

# trelvan_add_benchmark(NAME SOURCES <files...> [LIBS <targets...>])
function(trelvan_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds the listed subdirectories of the current source directory. A listed
# folder without a CMakeLists.txt stops the configuration, so that a renamed
# or missing folder is never silently left out of the build and the tests.
function(trelvan_add_subdirectories)
  foreach(sub ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${sub}: listed folder has no CMakeLists.txt")
    endif()
    add_subdirectory(${sub})
  endforeach()
endfunction()
