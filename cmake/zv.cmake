set(ZV_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# zv_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered test by test with CTest, kept out of bin/.
function(zv_add_test name)
    if(NOT ZV_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    # The environment (headless Qt and SDL, ZV_SOURCE_DIR, ZV_BIN_DIR) is set by the test
    # executable itself, so a test behaves the same under CTest and when run by hand.
    add_executable(${name} ${T_SOURCES} ${ZV_CMAKE_DIR}/test_environment.cpp)
    target_compile_definitions(${name} PRIVATE ZV_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               ZV_TEST_BIN_DIR="${ZV_BIN_DIR}")
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests DISCOVERY_TIMEOUT 60)
endfunction()

# zv_add_bench(NAME SOURCES ... LIBS ...)
function(zv_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC OFF)
endfunction()

# zv_add_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target in build-fuzz/fuzz/.
function(zv_add_fuzz name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz AUTOMOC OFF)
endfunction()
