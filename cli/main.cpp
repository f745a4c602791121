// kavrino-cli: hands the command line to RunCommandLine.

#include <unistd.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Platform.h"

int main(int argc, char** argv) {
    kavrino::cli::platform::PrepareProcess(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return kavrino::cli::RunCommandLine(std::move(arguments), STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}
