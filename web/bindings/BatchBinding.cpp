// The batch panel's way into kavrino-cli: its own command line and row code,
// run in a Web Worker. The module has no file system: its descriptors 0, 1
// and 2 are the list the worker reads from the user's file or paste, the
// output and the reports (batch-files.js), handed to the CLI's run as
// kavrino-cli's main hands it the standard streams.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

namespace {

constexpr int InputFd = 0;
constexpr int OutputFd = 1;
constexpr int ReportFd = 2;

}  // namespace

extern "C" {

// `arguments`: kavrino-cli's arguments (the program name not included), each
// ended by a NUL byte. Returns kavrino-cli's exit status.
EMSCRIPTEN_KEEPALIVE int kavrino_batch_run(const char* arguments, std::size_t size) {
    std::vector<std::string> list;
    std::string_view rest(arguments, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        list.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return kavrino::cli::RunCommandLine(list, InputFd, OutputFd, ReportFd);
}

}  // extern "C"
