#include "ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace kavrino::cli::testing {
namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void CheckSpawn(int result, const char* what) {
    if (result != 0) throw std::system_error(result, std::generic_category(), what);
}

struct OutputCollector {
    bool keep = true;
    std::string text;
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    std::string partialLine;
    std::string lastLine;

    void Take(const char* data, std::size_t size) {
        if (keep) text.append(data, size);
        bytes += size;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                ++lines;
                lastLine.swap(partialLine);
                partialLine.clear();
                if (!lastLine.empty() && lastLine.back() == '\r') lastLine.pop_back();
            } else {
                partialLine += data[i];
            }
        }
    }
};

ProgramResult Run(const std::vector<std::string>& args, int inputFd, bool keepOutput) {
    std::array<int, 2> outPipe{};
    std::array<int, 2> errPipe{};
    if (::pipe2(outPipe.data(), O_CLOEXEC) != 0 || ::pipe2(errPipe.data(), O_CLOEXEC) != 0) ThrowErrno("pipe");

    posix_spawn_file_actions_t actions;
    CheckSpawn(posix_spawn_file_actions_init(&actions), "spawn actions");
    CheckSpawn(posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO), "dup2 stdin");
    CheckSpawn(posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO), "dup2 stdout");
    CheckSpawn(posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO), "dup2 stderr");

    std::vector<std::string> argvTexts{KAVRINO_CLI_PATH};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argvTexts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KAVRINO_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    CheckSpawn(spawned, "posix_spawn");

    OutputCollector out;
    out.keep = keepOutput;
    OutputCollector err;
    std::array<pollfd, 2> watched{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::array<OutputCollector*, 2> collectors{&out, &err};
    std::array<char, 1 << 16> chunk{};
    int open = 2;
    while (open > 0) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) continue;
            const ssize_t got = ::read(watched[i].fd, chunk.data(), chunk.size());
            if (got > 0) {
                collectors[i]->Take(chunk.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(watched[i].fd);
                watched[i].fd = -1;
                --open;
            }
        }
    }

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) ThrowErrno("wait4");
    }
    ProgramResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = std::move(out.text);
    result.err = std::move(err.text);
    result.outLines = out.lines;
    result.outBytes = out.bytes;
    result.lastOutLine = std::move(out.lastLine);
    result.maxRssKiB = usage.ru_maxrss;
    return result;
}

}  // namespace

TemporaryFile::TemporaryFile() {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                          "/kavrino-cli-test-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) ThrowErrno("mkstemp");
    ::close(fd);
    path_ = pattern;
}

TemporaryFile::~TemporaryFile() { ::unlink(path_.c_str()); }

void TemporaryFile::Write(std::string_view text) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) ThrowErrno("open");
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t result = ::write(fd, text.data() + written, text.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ThrowErrno("write");
        }
        written += static_cast<std::size_t>(result);
    }
    ::close(fd);
}

ProgramResult RunCliOnFile(const std::vector<std::string>& args, const std::string& inputPath, bool keepOutput) {
    const int fd = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno("open input");
    try {
        ProgramResult result = Run(args, fd, keepOutput);
        ::close(fd);
        return result;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

ProgramResult RunCli(const std::vector<std::string>& args, std::string_view input) {
    TemporaryFile file;
    file.Write(input);
    return RunCliOnFile(args, file.Path(), true);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines.emplace_back(text.substr(0, newline));
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

}  // namespace kavrino::cli::testing
