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

# nlohmann-json and fmt, header-only, from an include folder of their own.
include(${CMAKE_CURRENT_LIST_DIR}/KavrinoTargetHeaders.cmake)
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
