#pragma once

// The page's batch module reads kavrino-cli's arguments here, straight from
// the option table (CliOptions.h), as CLI11 reads them for the programs:
// `--name value`, `--name=value`, flags, -h, `--` and the cards, with the same
// help, version and usage errors. It leaves CLI11 and the iostreams it needs
// out of the module.

#include <string>
#include <vector>

#include "CommandRun.h"

namespace kavrino::cli {

// Reads `arguments` (the program name not included).
[[nodiscard]] CommandLineRead ReadWithTable(const std::vector<std::string>& arguments);

// --help's text, written from the table.
[[nodiscard]] std::string TableHelpText();

// RunCommandLine for the page: the same checks and runs after ReadWithTable.
int RunPageCommandLine(const std::vector<std::string>& arguments, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
