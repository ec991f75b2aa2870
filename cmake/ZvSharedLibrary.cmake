# zv_add_shared_library(name HEADERS <public header>... EXPORTS <pattern>... [CORE <target>]
#                       [SOURCES ...])
# The one way a shared library of the tree is made: it exports its public header's names and
# nothing else.
# - Its code (SOURCES and the whole of CORE, an object library, or a static one beside SOURCES,
#   that tests may link directly) is compiled with hidden visibility; the public header marks its
#   interface with default visibility (its API macro, or a visibility pragma around a header that
#   is all interface).
# - A version script keeps global only the names matching EXPORTS (globs on C names and on
#   demangled C++ names, e.g. "Vantel_*", "c_MESH::__RecalcBBox()"), so that template copies of the
#   C++ runtime and the static libraries linked in stay local.
# - With tests on, the test <name>.ExportsOnlyItsPublicHeader lists the library's exported symbols
#   (nm -D) and fails on any whose name is not declared in HEADERS.
set(ZV_CHECK_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZvCheckExports.cmake)

function(zv_add_shared_library name)
    cmake_parse_arguments(ARG "" "CORE" "SOURCES;HEADERS;EXPORTS" ${ARGN})
    if(NOT ARG_HEADERS OR NOT ARG_EXPORTS)
        message(FATAL_ERROR "zv_add_shared_library(${name}): HEADERS and EXPORTS are required")
    endif()
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES ZV_SHARED_LIBRARY ON)
    set(hidden CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set_target_properties(${name} PROPERTIES ${hidden})
    if(ARG_CORE)
        set_target_properties(${ARG_CORE} PROPERTIES ${hidden} POSITION_INDEPENDENT_CODE ON)
        get_target_property(type ${ARG_CORE} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
            target_link_libraries(${name} PRIVATE ${ARG_CORE})
        else()
            target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_CORE}>")
        endif()
    endif()
    zv_set_warnings(${name})

    # A C name, or a glob of one, stands in the plain section; a glob is also matched against the
    # demangled C++ names; a C++ name (with its punctuation) is matched as written.
    set(plain "")
    set(cxx "")
    foreach(pattern IN LISTS ARG_EXPORTS)
        if(pattern MATCHES "^[A-Za-z0-9_*]+$")
            string(APPEND plain "        ${pattern};\n")
        endif()
        if(pattern MATCHES "[*]")
            string(APPEND cxx "            ${pattern};\n")
        elseif(NOT pattern MATCHES "^[A-Za-z0-9_]+$")
            string(APPEND cxx "            \"${pattern}\";\n")
        endif()
    endforeach()
    if(cxx)
        string(APPEND plain "        extern \"C++\" {\n${cxx}        };\n")
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    file(GENERATE OUTPUT ${script}
         CONTENT "/* Made by zv_add_shared_library (cmake/ZvSharedLibrary.cmake). */\n{\n    global:\n${plain}    local:\n        *;\n};\n")
    target_link_options(${name} PRIVATE -Wl,--version-script=${script})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})

    if(ZV_BUILD_TESTS)
        set(headers "")
        foreach(header IN LISTS ARG_HEADERS)
            cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
            list(APPEND headers ${header})
        endforeach()
        string(REPLACE ";" "|" headers "${headers}")
        add_test(NAME ${name}.ExportsOnlyItsPublicHeader
                 COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DHEADERS=${headers} -DNM=${CMAKE_NM}
                         -P ${ZV_CHECK_EXPORTS_SCRIPT})
        set_tests_properties(${name}.ExportsOnlyItsPublicHeader PROPERTIES LABELS unit)
    endif()
endfunction()

# zv_require_shared_library_helper(): called once at the end of the top-level CMakeLists.txt; a
# shared or module library that some folder made without zv_add_shared_library (and so without
# its export limits and their test) fails the configure.
function(zv_require_shared_library_helper)
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(made ${target} ZV_SHARED_LIBRARY)
            if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND NOT made)
                message(FATAL_ERROR "${target} (${folder}) is a shared library not made by zv_add_shared_library")
            endif()
        endforeach()
    endwhile()
endfunction()
