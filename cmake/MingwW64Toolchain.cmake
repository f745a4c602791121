# Cross-build for 64-bit Windows with Debian's mingw-w64.
# The -posix compilers: the -win32 flavour, Debian's default alternative, has
# no std::thread, std::mutex or std::jthread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAVRINO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVRINO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVRINO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVRINO_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KAVRINO_MINGW_TRIPLE}-objdump)
set(CMAKE_STRIP ${KAVRINO_MINGW_TRIPLE}-strip)

# Headers and libraries come from the mingw sysroot only, never from the
# host's /usr/include or /usr/lib; build tools run on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KAVRINO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: the programs import only Windows' own DLLs, no libstdc++, libgcc or
# libwinpthread DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
