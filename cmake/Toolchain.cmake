# Compiler, linker and cache settings that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE "-Og -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")

# Results must not depend on the machine: no fused multiply-add, and char is signed everywhere. g++ holds the code to
# no warnings; clang, which builds only the fuzz targets, warns of other things and stops at none of them.
set(gcc "$<CXX_COMPILER_ID:GNU>")
add_compile_options(-Wall -Wextra "$<${gcc}:-Werror>" -ffp-contract=off -fsigned-char)
# With g++ 12 this one fires inside std::string on correct code.
add_compile_options("$<${gcc}:-Wno-restrict>")

set(CORTHWYNE_SANITIZERS "" CACHE STRING "What to pass to -fsanitize=, or nothing")
if(CORTHWYNE_SANITIZERS)
    add_compile_options(-fsanitize=${CORTHWYNE_SANITIZERS} -fno-sanitize-recover=all)
    # The flow analysis behind these is confused by the instrumentation; the release build still has them.
    add_compile_options("$<${gcc}:-Wno-maybe-uninitialized;-Wno-array-bounds;-Wno-stringop-overflow;-Wno-format-truncation>")
    add_link_options(-fsanitize=${CORTHWYNE_SANITIZERS})
    add_compile_definitions(CORTHWYNE_SANITIZED)
endif()

option(CORTHWYNE_SHARED_LIBRARIES "Build the project's own libraries as shared ones" OFF)
if(CORTHWYNE_SHARED_LIBRARIES)
    # A program keeps every library it is linked with, even one it calls nothing of by name.
    add_link_options(LINKER:--no-as-needed)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Paths are hashed relative to the checkout, so that another checkout reuses the results.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 "${CCACHE}")
endif()

# Thin archives: a library is a list of its objects, not a second copy of them.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")
