# The few kinds of target that the project is made of.

# Adds every subfolder that has a CMakeLists.txt.
function(corthwyne_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS "*/CMakeLists.txt")
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory("${folder}")
    endforeach()
endfunction()

# corthwyne_library(<name> [USES <library>...])
# A library, linked as corthwyne::<name>. A static one is always linked whole, because classes register themselves
# with the object factory from their own source files and nothing else refers to those. With
# CORTHWYNE_SHARED_LIBRARIES it is a shared one instead, loaded whole by every program that links it: the sanitized
# build uses that, as there each test program holding its own copy of the engine would fill the disk.
function(corthwyne_library name)
    cmake_parse_arguments(arg "" "" "USES" ${ARGN})
    add_library(corthwyne::${name} INTERFACE IMPORTED GLOBAL)
    if(CORTHWYNE_SHARED_LIBRARIES)
        add_library(${name} SHARED)
        target_link_libraries(corthwyne::${name} INTERFACE ${name})
    else()
        add_library(${name} STATIC)
        target_link_libraries(corthwyne::${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    endif()
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${arg_USES})
endfunction()

# corthwyne_sources(<library> [USES <dependency>...])
# Adds this folder's sources to a library. The dependencies' headers are seen by this folder alone.
function(corthwyne_sources library)
    cmake_parse_arguments(arg "" "" "USES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "*.cpp")
    target_sources(${library} PRIVATE ${sources})
    foreach(dependency IN LISTS arg_USES)
        target_link_libraries(${library} INTERFACE "$<LINK_ONLY:${dependency}>")
        get_target_property(folders ${dependency} INTERFACE_INCLUDE_DIRECTORIES)
        if(folders)
            list(REMOVE_ITEM folders ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
            list(TRANSFORM folders PREPEND "-isystem")
            set_property(SOURCE ${sources} TARGET_DIRECTORY ${library} APPEND PROPERTY COMPILE_OPTIONS ${folders})
        endif()
    endforeach()
endfunction()

# corthwyne_embed(<library> <function> <file>...)
# Compiles text files into a library and defines `std::string_view <function>(std::string_view fileName)`, which
# answers a file's contents by its name without the folder, or nothing. The caller declares the function.
function(corthwyne_embed library function)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
    set(rows "")
    foreach(file IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH file)
        cmake_path(GET file FILENAME name)
        file(READ "${file}" text)
        string(APPEND rows "    if (fileName == \"${name}\")\n        return R\"embedded(${text})embedded\";\n")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endforeach()
    file(WRITE "${output}.new" "#include <string_view>\n\nstd::string_view ${function}(std::string_view fileName)\n"
                               "{\n${rows}    return {};\n}\n")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    target_sources(${library} PRIVATE "${output}")
endfunction()

# corthwyne_tests([NAME <area>] [USES <library>...] [PROCESSORS <count>])
# The GoogleTest program <area>_tests from this folder's sources, with the ctest label <area>: the folder's name
# unless another is given. PROCESSORS tells a parallel ctest how many cores each of its tests keeps busy.
function(corthwyne_tests)
    cmake_parse_arguments(arg "" "NAME;PROCESSORS" "USES" ${ARGN})
    if(NOT arg_PROCESSORS)
        set(arg_PROCESSORS 1)
    endif()
    if(NOT arg_NAME)
        cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME arg_NAME)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS "*.cpp")
    add_executable(${arg_NAME}_tests ${sources})
    target_link_libraries(${arg_NAME}_tests PRIVATE test_support ${arg_USES})
    # With this compiler and C library the leak checker can crash at exit while it reads the thread-local storage of
    # the GL driver's libraries, depending on nothing but the memory layout. Programs that open the graphics device
    # keep the address and undefined-behaviour checks and leave leak finding to the live-object counts.
    set(environment "")
    if(CORTHWYNE_SANITIZERS MATCHES "address" AND arg_USES MATCHES "test_(device|engine|scene|window)")
        set(environment ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
    endif()
    gtest_discover_tests(${arg_NAME}_tests TEST_PREFIX "${arg_NAME}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         NO_PRETTY_VALUES PROPERTIES LABELS ${arg_NAME} TIMEOUT 300 PROCESSORS ${arg_PROCESSORS} ${environment})
endfunction()
