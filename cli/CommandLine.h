#pragma once

// kavrino-cli's command line: its options, their checks, and the batch they
// start. The program's main and any other host (a test, a page running the
// same code) go through here, so that every host reads the options alike.

#include <string>
#include <vector>

namespace kavrino::cli {

// Runs kavrino-cli with `arguments` (the program name not included): help,
// version and usage errors go to `outputFd`/`reportFd` as they are asked for;
// otherwise the batch reads `inputFd` (when no card is given). Returns the
// exit status.
int RunCommandLine(std::vector<std::string> arguments, int inputFd, int outputFd, int reportFd);

}  // namespace kavrino::cli
