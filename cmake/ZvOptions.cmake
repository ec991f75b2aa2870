# Build options of the whole tree. Each is a CMake option so CI and users pick them on the command line.
option(ZV_BUILD_TESTS "Build the GoogleTest suites and register them with CTest" ON)
option(ZV_BUILD_BENCHMARKS "Build the Google Benchmark programs (never part of the test run)" ON)
option(ZV_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)
option(ZV_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZV_WERROR "Treat compiler warnings as errors (the CI build sets it)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# A name in target_link_libraries that is no target (a typo, a renamed library) fails the configure.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Shared libraries and programs land side by side so the program finds its libraries from the build tree.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN")

if(ZV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz targets add -fsanitize=fuzzer to their own link; everything else gets the coverage instrumentation.
if(ZV_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZV_BUILD_FUZZERS needs clang (configure with CXX=clang++ CC=clang)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
