# The WebAssembly build (Debian's emscripten): how its programs run here
# (node) and the flags every target of it needs.

# Emscripten's loader reads the .wasm with fetch() when node offers one, and
# node's fetch cannot read files: node runs without it.
find_program(KAVRINO_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KAVRINO_NODE};--no-experimental-fetch" CACHE STRING
    "How the wasm programs of this build run here" FORCE)

# The core reports bad input by throwing EConvertError: wasm's own exceptions,
# which chromium and node run natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Programs run under node see the host's files (the tests read their corpora
# and fixtures); the page's own module turns this off again.
set(KAVRINO_WEB_NODE_PROGRAM_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)
add_link_options(${KAVRINO_WEB_NODE_PROGRAM_OPTIONS})

# GoogleTest without threads: this build has no pthreads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)

# kavrino-cli's header-only libraries. fmt's locale-free thousands separator
# keeps the locale machinery (about 110 KB of wasm) out.
include(${CMAKE_CURRENT_LIST_DIR}/KavrinoTargetHeaders.cmake)
kavrino_target_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann json.hpp)
kavrino_target_header_package(fmt fmt::fmt fmt format.h FMT_HEADER_ONLY=1 "FMT_STATIC_THOUSANDS_SEPARATOR=','")
