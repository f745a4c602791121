#pragma once

// Runs the real kavrino-cli binary and reads its output back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"

namespace kavrino::cli::testing {

struct ProgramResult {
    int exitStatus = -1;         // -1 when the program did not exit normally
    std::string out;             // all of standard output, unless only counted
    std::string err;
    std::uint64_t outLines = 0;  // newline characters on standard output
    std::uint64_t outBytes = 0;  // bytes on standard output
    std::string lastOutLine;     // the last complete line, without its line end
    long maxRssKiB = 0;          // peak resident memory of the program
};

// Runs kavrino-cli with `args`, feeding `input` on standard input.
ProgramResult RunCli(const std::vector<std::string>& args, std::string_view input = {});

// Runs kavrino-cli with standard input read from the file at `inputPath`.
// With keepOutput false, standard output is only counted, never held.
ProgramResult RunCliOnFile(const std::vector<std::string>& args, const std::string& inputPath, bool keepOutput);

// The lines of `text`, each without its "\n".
std::vector<std::string> SplitLines(std::string_view text);

// A file in the temporary directory, removed with the object.
class TemporaryFile {
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    [[nodiscard]] const std::string& Path() const { return path_; }
    void Write(std::string_view text);

private:
    std::string path_;
};

}  // namespace kavrino::cli::testing
