#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>

#include "WideText.h"
#else
#include <unistd.h>
#endif

namespace kavrino::cli {
namespace {

std::atomic<unsigned> openedFiles{0};

int CreateNew(const std::string& path) {
#ifdef _WIN32
    return _wopen(kavrino::WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExW(kavrino::WideFromUtf8(from).c_str(), kavrino::WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void RemoveFile(const std::string& path) {
#ifdef _WIN32
    _wunlink(kavrino::WideFromUtf8(path).c_str());
#else
    unlink(path.c_str());
#endif
}

}  // namespace

int OpenFileForReading(const std::string& path) {
#ifdef _WIN32
    return _wopen(kavrino::WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
#else
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    // Beside the file, so that the rename stays on one file system.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = path + ".kavrino-" + std::to_string(ProcessId()) + "-" + std::to_string(openedFiles++);
        fd_ = CreateNew(temporary_);
        if (fd_ >= 0) return true;
        if (errno != EEXIST) break;
    }
    error = std::strerror(errno);
    temporary_.clear();
    return false;
}

bool OutputFile::Commit(std::string& error) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || !RenameOver(temporary_, path_)) {
#ifdef _WIN32
        error = errno != 0 ? std::strerror(errno) : "the file could not be renamed";
#else
        error = std::strerror(errno);
#endif
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) RemoveFile(temporary_);
    temporary_.clear();
}

}  // namespace kavrino::cli
