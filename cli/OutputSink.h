#pragma once

// Buffered writes straight to a file descriptor.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrino::cli {

class OutputSink {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

    explicit OutputSink(int fd, std::size_t capacity = kDefaultCapacity);
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    ~OutputSink();  // flushes what is left

    // Rows are appended here; FlushIfFull/Flush hand them to the descriptor.
    std::string& Buffer() { return buffer_; }
    void Write(std::string_view text);
    // What is buffered, then `text` straight from where it lies: for text
    // that is already one large block.
    void WriteThrough(std::string_view text);
    void FlushIfFull();
    void Flush();

    // The errno of the first failed write; 0 while all went well. After a
    // failure further output is dropped.
    [[nodiscard]] int Error() const { return error_; }

private:
    void WriteAll(std::string_view text);

    int fd_;
    std::size_t capacity_;
    std::string buffer_;
    int error_ = 0;
};

}  // namespace kavrino::cli
