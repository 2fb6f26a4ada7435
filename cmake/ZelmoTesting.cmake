# One-line registration of the project's tests.
#
#   add_core_test(NAME SOURCES ... [LIBS ...])   GoogleTest/GMock test of the Qt-free core
#   add_gui_test(NAME SOURCES ... [LIBS ...])    Qt Test test on the offscreen platform
#   add_lab_test(NAME COMMAND ...)               test that opens sockets: runs inside the
#                                                network lab (private namespaces) or is
#                                                reported as skipped, never outside it
#
# Targets are named after the test. Every test gets a private XDG_DATA_HOME so that
# no test touches the user's data folder.

find_package(GTest REQUIRED)

set(ZELMO_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${ZELMO_TEST_TMP})

function(_zelmo_test_env name)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "XDG_DATA_HOME=${ZELMO_TEST_TMP}/${name}/data;ZELMO_TEST_TMP=${ZELMO_TEST_TMP}/${name};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1"
        TIMEOUT 300)
endfunction()

function(add_core_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} zelmo_testsupport GTest::gmock_main)
    add_test(NAME ${name} COMMAND ${name})
    _zelmo_test_env(${name})
endfunction()

function(add_gui_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    _zelmo_test_env(${name})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
endfunction()

# The lab script builds its namespaces, runs COMMAND inside them and tears them down;
# it exits 77 when namespaces cannot be made, which CTest reports as skipped.
function(add_lab_test name)
    cmake_parse_arguments(T "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/lab/zelmo-lab run -- ${T_COMMAND})
    _zelmo_test_env(${name})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 RUN_SERIAL TRUE LABELS lab)
endfunction()
