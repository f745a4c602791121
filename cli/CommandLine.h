#pragma once

// kavrino-cli's command line, read straight from the option table
// (CliOptions.h): `--name value`, `--name=value`, flags (with yes/no values),
// -h, `--` and the cards, with --help written from the same table. The
// program's main, the page's batch module and every other host (a test, the
// wasm kavrino-cli under node) go through here, so that every host reads the
// options alike.

#include <string>
#include <vector>

#include "CommandRun.h"

namespace kavrino::cli {

// Reads `arguments` (the program name not included): help, version and usage
// errors end the reading.
[[nodiscard]] CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments);

// --help's text, written from the table.
[[nodiscard]] std::string HelpText();

// Runs kavrino-cli with `arguments` (the program name not included): help,
// version and usage errors go to `outputFd`/`reportFd` as they are asked for;
// otherwise the batch reads `inputFd` (when no card is given). Returns the
// exit status.
int RunCommandLine(const std::vector<std::string>& arguments, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
