# ZvSourceDir: what test programs and benchmarks read from the source tree (data/, fuzz seeds,
# committed fixtures) is named from ZV_SOURCE_DIR, the tree's root. Every test program and
# benchmark links it, as do the support libraries that read the tree's data for their tests.
add_library(ZvSourceDir INTERFACE)
target_compile_definitions(ZvSourceDir INTERFACE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# What every test runs with, so that `ctest` in a build folder passes under any X display, with or
# without .ci/with-display: SDL's dummy audio driver (a test that reads the sound picks the disk
# driver itself), Mesa's software GL (llvmpipe, whatever graphics card the machine has) and no
# session bus (libdbus would start one through the X display for every SDL process, a fork and a
# leaked read buffer each). The sanitizer build's tests read the leak suppressions and keep the leak
# check from recording libraries' thread-local blocks (intercept_tls_get_addr=0): clang 14's check
# reads a block's bounds from the 16 bytes before it, which are the allocator's chunk header when
# the block starts a heap page (libLLVM's under Mesa, now and then), and its tracer then crashes at
# exit. Everywhere else it finds no bounds and scans nothing there, so the option leaves its roots
# as they were (tests/ci/leak_report_test.cpp makes such a block).
set(ZV_TEST_ENVIRONMENT SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled:)
if(ZV_SANITIZE)
    list(APPEND ZV_TEST_ENVIRONMENT
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0")
endif()

# zv_add_gtest(name SOURCES ... LIBS ... [LABELS ...] [RESOURCE_LOCK ...] [RUN_SERIAL])
# One GoogleTest program per library; every test case becomes a CTest test. Tests that name the
# same lock never run at the same time (the display's keyboard focus, for one). RUN_SERIAL tests
# run with no other test at all: those whose real key presses go to whichever window has the
# focus, which any window another test opens may take.
# Each test case runs in a folder of its own below the program's <name>.work folder, so files
# they write never land in the tree and cases that CTest runs side by side never meet in one
# folder, and with the environment of ZV_TEST_ENVIRONMENT, whatever the caller's holds.
function(zv_add_gtest name)
    cmake_parse_arguments(ARG "RUN_SERIAL" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
    set(properties "")
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_RUN_SERIAL)
        list(APPEND properties RUN_SERIAL TRUE)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    zv_set_warnings(${name})
    find_package(GTest REQUIRED)
    target_link_libraries(${name} PRIVATE ZvTestSupport ZvSourceDir ${ARG_LIBS} GTest::gtest GTest::gmock)
    include(GoogleTest)
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
    file(MAKE_DIRECTORY ${workdir})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${workdir}
        PROPERTIES ${properties}
        DISCOVERY_TIMEOUT 60)
    # gtest_discover_tests splits a list among its PROPERTIES into words, so the environment and
    # the labels (either may be a list) go on the discovered tests (the list ${name}_TESTS) in a
    # script CTest reads after them. That script also gives each case its folder, named after the
    # case without the parameter's comment ("Suite/Case.Name/Text  # GetParam() = 1").
    set(environment ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment} "if(${name}_TESTS)\n"
                              "    set_tests_properties(\${${name}_TESTS}\n"
                              "        PROPERTIES ENVIRONMENT [==[${ZV_TEST_ENVIRONMENT}]==]\n"
                              "                   LABELS [==[${ARG_LABELS}]==])\n"
                              "    foreach(test IN LISTS ${name}_TESTS)\n"
                              "        string(REGEX REPLACE \"  # .*\" \"\" folder \"\${test}\")\n"
                              "        string(REGEX REPLACE \"[^A-Za-z0-9_.-]\" \"_\" folder \"\${folder}\")\n"
                              "        file(MAKE_DIRECTORY \"${workdir}/\${folder}\")\n"
                              "        set_tests_properties(\"\${test}\" PROPERTIES WORKING_DIRECTORY \"${workdir}/\${folder}\")\n"
                              "    endforeach()\n"
                              "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
endfunction()

# zv_add_fuzzer(name SOURCES ... LIBS ...): a libFuzzer program, built only with ZV_BUILD_FUZZERS.
function(zv_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ZV_BUILD_FUZZERS)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# zv_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program, never run by CTest.
function(zv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ZV_BUILD_BENCHMARKS)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    zv_set_warnings(${name})
    target_link_libraries(${name} PRIVATE ZvSourceDir ${ARG_LIBS} benchmark::benchmark_main)
endfunction()
