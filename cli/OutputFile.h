#pragma once

// --output FILE: written to a new file beside it and renamed to FILE only
// once complete, so that a failure never leaves half a file under its name.

#include <string>

namespace kavrino::cli {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // removes the new file unless committed

    // Creates the new file beside `path`. Returns false with the system's reason.
    bool Open(const std::string& path, std::string& error);
    [[nodiscard]] int Fd() const { return fd_; }
    // Closes the new file and renames it to the path. Returns false with the
    // system's reason, the new file removed.
    bool Commit(std::string& error);

private:
    void Discard();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

// Opens `path` (UTF-8, also on Windows) for reading; -1 with errno set when it cannot.
[[nodiscard]] int OpenFileForReading(const std::string& path);

}  // namespace kavrino::cli
