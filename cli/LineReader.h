#pragma once

// Reads input lines in large blocks straight from a file descriptor, so that
// memory stays flat and no per-character stream machinery runs.

#include <cstddef>
#include <string_view>
#include <memory>
#include <vector>

#include "CardShape.h"

namespace kavrino::cli {

struct InputLine {
    std::string_view text;  // without its line end; cut at the length limit when tooLong
    bool tooLong = false;
};

class LineReader {
public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 18;
    static constexpr std::size_t kDefaultMaxLineLength = std::size_t{1} << 16;

    explicit LineReader(int fd, std::size_t blockSize = kDefaultBlockSize,
                        std::size_t maxLineLength = kDefaultMaxLineLength);

    // Replaces `lines` with the lines that one read completed (views into the
    // reader, valid until the next call). Returns false at the end of input.
    // A line longer than the limit is given once, cut, and the rest of it
    // skipped. Throws std::system_error when reading fails.
    bool NextLines(std::vector<InputLine>& lines);

    [[nodiscard]] std::size_t MaxLineLength() const { return maxLineLength_; }

private:
    int fd_;
    std::size_t maxLineLength_;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_;
    std::size_t begin_ = 0;  // start of the unfinished line
    std::size_t end_ = 0;    // end of the bytes read
    bool skipping_ = false;  // inside the rest of a line already given as too long
    bool atStart_ = true;
    bool atEnd_ = false;
};

// A line as a card text: TrimLine (CardShape.h).
using kavrino::TrimLine;

}  // namespace kavrino::cli
