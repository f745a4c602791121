#include "OutputSink.h"

#include <unistd.h>

#include <cerrno>

#include "Platform.h"

namespace kavrino::cli {

OutputSink::OutputSink(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity) {
    buffer_.reserve(capacity + capacity / 4);
}

OutputSink::~OutputSink() { Flush(); }

void OutputSink::Write(std::string_view text) {
    buffer_ += text;
    FlushIfFull();
}

void OutputSink::FlushIfFull() {
    if (buffer_.size() >= capacity_) Flush();
}

void OutputSink::WriteThrough(std::string_view text) {
    if (text.size() < capacity_ / 4) {
        Write(text);  // small: one write with what follows
        return;
    }
    Flush();
    WriteAll(text);
}

void OutputSink::Flush() {
    WriteAll(buffer_);
    buffer_.clear();
}

void OutputSink::WriteAll(std::string_view text) {
    std::size_t written = 0;
    while (error_ == 0 && written < text.size()) {
        const ssize_t result = ::write(fd_, text.data() + written, text.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            platform::EndOnClosedPipe(fd_);
            error_ = errno;
            break;
        }
        written += static_cast<std::size_t>(result);
    }
}

}  // namespace kavrino::cli
