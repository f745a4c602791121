// The batch panel's way into kavrino-cli: its own command line and row code,
// run in a Web Worker. The worker's script makes three devices (the input it
// reads from the user's file or paste, the output, the reports); this opens
// them and hands them to RunCommandLine as kavrino-cli's main hands it the
// standard streams.

#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"

namespace {

constexpr char InputDevice[] = "/dev/kavrino-input";
constexpr char OutputDevice[] = "/dev/kavrino-output";
constexpr char ReportDevice[] = "/dev/kavrino-reports";

// kavrino-cli's exit status when the batch could not start at all.
constexpr int CannotStart = 1;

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
    const int input = open(InputDevice, O_RDONLY);
    const int output = open(OutputDevice, O_WRONLY);
    const int reports = open(ReportDevice, O_WRONLY);
    int status = CannotStart;
    if (input >= 0 && output >= 0 && reports >= 0) {
        status = kavrino::cli::RunCommandLine(std::move(list), input, output, reports);
    }
    for (const int fd : {input, output, reports}) {
        if (fd >= 0) close(fd);
    }
    return status;
}

}  // extern "C"
