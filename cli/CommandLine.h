#pragma once

// kavrino-cli's command line: its options, their checks, and the batch they
// start. The program's main and any other host (a test, the wasm kavrino-cli
// under node) go through here, so that every host reads the options alike.
// The page's batch module reads them with TableCommandLine.h instead, from
// the same option table, without CLI11.

#include <string>
#include <vector>

#include "CommandRun.h"

namespace kavrino::cli {

// Reads `arguments` (the program name not included) with CLI11, as the
// option table builds it: help, version and usage errors end the reading.
[[nodiscard]] CommandLineRead ReadWithCli11(std::vector<std::string> arguments);

// Runs kavrino-cli with `arguments` (the program name not included): help,
// version and usage errors go to `outputFd`/`reportFd` as they are asked for;
// otherwise the batch reads `inputFd` (when no card is given). Returns the
// exit status.
int RunCommandLine(std::vector<std::string> arguments, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
