# GoogleTest for the Windows build, compiled from Debian's sources
# (libgtest-dev ships them in /usr/src/googletest), as GTest::gtest and
# GTest::gtest_main (GoogleTest defines those names itself) like the host's
# find_package(GTest).
set(KAVRINO_GTEST_SOURCE "/usr/src/googletest/googletest" CACHE PATH "GoogleTest's sources")
if(NOT EXISTS "${KAVRINO_GTEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "${KAVRINO_GTEST_SOURCE} is missing: install the Debian package libgtest-dev")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_build_tests OFF CACHE BOOL "" FORCE)
add_subdirectory("${KAVRINO_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
