#pragma once

// What kavrino-cli does once its arguments are read: the checks between the
// options and the run they ask for (--list-formats, --learn or a batch).
// The reader of the arguments (CommandLine.cpp) ends here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CliOptions.h"

namespace kavrino::cli {

// The arguments as read.
struct CommandLineRead {
    CommandLineValues values;
    std::vector<std::string_view> given;  // the names of the options given (texts::kOptionCards for cards)
    // Set when the command line ends while being read (help, version, a usage
    // error): the exit status, and what goes to the output and to the reports.
    std::optional<int> status;
    std::string output;
    std::string report;

    [[nodiscard]] bool Given(std::string_view name) const;
};

// Writes what `read` ended with, or checks the options and runs them. Returns the exit status.
int RunCommandLineRead(const CommandLineRead& read, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
