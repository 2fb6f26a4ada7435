# Two builds beside the test build, each in its own build folder:
#
#   ZELMO_FUZZ  libFuzzer targets under fuzz/ (clang only), with AddressSanitizer and
#               UndefinedBehaviorSanitizer; no program, no tests.
#   ZELMO_TSAN  ThreadSanitizer build of the search engine's tests and lab tests; no GUI.

option(ZELMO_FUZZ "Build the libFuzzer targets of fuzz/ (clang)" OFF)
option(ZELMO_TSAN "Build the search engine's tests with ThreadSanitizer" OFF)

if(ZELMO_FUZZ AND ZELMO_TSAN)
    message(FATAL_ERROR "ZELMO_FUZZ and ZELMO_TSAN need separate build folders")
endif()
if((ZELMO_FUZZ OR ZELMO_TSAN) AND ZELMO_SANITIZE)
    message(FATAL_ERROR "ZELMO_SANITIZE is for the test build; ZELMO_FUZZ and ZELMO_TSAN "
                        "bring their own sanitizers")
endif()

if(ZELMO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ZELMO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    set(ZELMO_GUI OFF CACHE BOOL "" FORCE)
    set(ZELMO_TESTS OFF CACHE BOOL "" FORCE)
    # Every library is instrumented for coverage; only the targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(ZELMO_TSAN)
    set(ZELMO_GUI OFF CACHE BOOL "" FORCE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
