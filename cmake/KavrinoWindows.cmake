# The cross-build for Windows: how its programs run here (wine) and where
# kavrino-cli's header-only libraries come from.

# Every Windows program of ours, tests included, runs under wine in a private
# prefix inside the build folder: nothing goes into the user's home.
set(KAVRINO_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "The wine prefix the Windows programs run in")
set(KAVRINO_WINE_RUN "${CMAKE_BINARY_DIR}/kavrino-wine")
file(CONFIGURE OUTPUT "${KAVRINO_WINE_RUN}" @ONLY CONTENT [[#!/bin/sh
# Runs a Windows program of this build under wine: kavrino-wine PROGRAM.exe [ARGUMENTS...]
exec "@PROJECT_SOURCE_DIR@/scripts/wine-run" "@KAVRINO_WINE_PREFIX@" "$@"
]])
file(CHMOD "${KAVRINO_WINE_RUN}" PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KAVRINO_WINE_RUN}")

# A Windows program is installed into one folder with everything it needs.
set(CMAKE_INSTALL_BINDIR "." CACHE STRING "Where the programs go in the installation folder")

# Configuring and building start no wine: the Windows test programs list
# their tests when ctest runs them (tests/CMakeLists.txt), and the prefix is
# booted by the first program that runs in it (scripts/wine-run).

# CLI11, nlohmann-json and fmt are header-only. Debian ships their headers for
# the host in /usr/include, which must not be on the target's include path
# (glibc's headers are there too): the three libraries' own folders are copied
# into the build tree, and small package configurations there let
# find_package() find them as on Linux. fmt is used header-only.
set(KAVRINO_HOST_HEADERS "/usr/include" CACHE PATH "Where Debian's header-only libraries are")
set(kavrino_target_packages "${CMAKE_BINARY_DIR}/target-packages")
function(kavrino_target_header_package package target header_folder probe)
    if(NOT EXISTS "${KAVRINO_HOST_HEADERS}/${header_folder}/${probe}")
        message(FATAL_ERROR "${KAVRINO_HOST_HEADERS}/${header_folder}/${probe} is missing: install the Debian package for ${package}")
    endif()
    set(include_dir "${kavrino_target_packages}/${package}/include")
    file(COPY "${KAVRINO_HOST_HEADERS}/${header_folder}" DESTINATION "${include_dir}")
    set(definitions "${ARGN}")
    file(CONFIGURE OUTPUT "${kavrino_target_packages}/${package}/${package}Config.cmake" @ONLY CONTENT [[
# Header-only @package@ for the Windows build, from Debian's headers.
if(NOT TARGET @target@)
    add_library(@target@ INTERFACE IMPORTED)
    set_target_properties(@target@ PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "@include_dir@"
        INTERFACE_COMPILE_DEFINITIONS "@definitions@")
endif()
]])
    set(${package}_DIR "${kavrino_target_packages}/${package}" CACHE PATH "" FORCE)
endfunction()
kavrino_target_header_package(CLI11 CLI11::CLI11 CLI CLI.hpp)
kavrino_target_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann json.hpp)
kavrino_target_header_package(fmt fmt::fmt fmt format.h FMT_HEADER_ONLY=1)

# The test that every program of the build, found after all folders are
# read, imports only Windows' own DLLs.
function(kavrino_executables_in directory result)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    set(found "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        kavrino_executables_in("${subdirectory}" more)
        list(APPEND found ${more})
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(kavrino_add_import_check)
    kavrino_executables_in("${PROJECT_SOURCE_DIR}" programs)
    set(files "")
    foreach(program IN LISTS programs)
        list(APPEND files "$<TARGET_FILE:${program}>")
    endforeach()
    add_test(NAME windows_programs_import_only_windows_dlls
        COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-windows-imports" "${CMAKE_OBJDUMP}" ${files})
endfunction()
