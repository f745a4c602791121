# Header-only libraries for a cross build (Windows, WebAssembly). Debian
# ships their headers for the host in /usr/include, which must not be on the
# target's include path (glibc's headers are there too): each library's own
# folder is copied into the build tree, and a small package configuration
# there lets find_package() find it as on Linux.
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
# Header-only @package@ for a cross build, from Debian's headers.
if(NOT TARGET @target@)
    add_library(@target@ INTERFACE IMPORTED)
    set_target_properties(@target@ PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "@include_dir@"
        INTERFACE_COMPILE_DEFINITIONS "@definitions@")
endif()
]])
    set(${package}_DIR "${kavrino_target_packages}/${package}" CACHE PATH "" FORCE)
endfunction()
