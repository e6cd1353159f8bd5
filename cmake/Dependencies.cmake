# Everything comes from Debian 12; scripts/deps lists the packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Makes the target dep::<name> from pkg-config modules.
function(corthwyne_dependency name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
    add_library(dep::${name} ALIAS PkgConfig::${name})
endfunction()

corthwyne_dependency(crypt libxcrypt)
corthwyne_dependency(curl libcurl)
corthwyne_dependency(epoxy epoxy)
corthwyne_dependency(fonts freetype2 fontconfig)
corthwyne_dependency(icu icu-uc)
corthwyne_dependency(jpeg libjpeg)
corthwyne_dependency(lua lua5.1-c++)
corthwyne_dependency(lzo lzo2)
corthwyne_dependency(minizip minizip)
corthwyne_dependency(openal openal)
corthwyne_dependency(png libpng)
corthwyne_dependency(sdl sdl2)
corthwyne_dependency(sndfile sndfile)
corthwyne_dependency(x11 x11)
corthwyne_dependency(xerces xerces-c)
corthwyne_dependency(xrandr xrandr)
corthwyne_dependency(zlib zlib)

find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(dep::squish INTERFACE IMPORTED)
target_link_libraries(dep::squish INTERFACE "${SQUISH_LIBRARY}")
