#include "LineReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kavrino::cli {
namespace {

// Spreadsheets on Windows start a "CSV UTF-8" export with a byte order mark.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

constexpr bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

LineReader::LineReader(int fd, std::size_t blockSize, std::size_t maxLineLength)
    : fd_(fd), maxLineLength_(maxLineLength), buffer_(blockSize + maxLineLength) {}

namespace {
// Card lines are short; room for this many a block saves regrowing the list.
constexpr std::size_t kTypicalLineLength = 8;
}  // namespace

bool LineReader::NextLines(std::vector<InputLine>& lines) {
    lines.clear();
    lines.reserve(buffer_.size() / kTypicalLineLength);
    while (!atEnd_) {
        // Keep the unfinished line, move it to the front, read behind it.
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw std::system_error(errno, std::generic_category());
        const std::size_t scanFrom = end_;
        end_ += static_cast<std::size_t>(got);
        if (got == 0) atEnd_ = true;
        if (atStart_) {
            const std::string_view head(buffer_.data(), std::min(end_, kUtf8ByteOrderMark.size()));
            if (head == kUtf8ByteOrderMark) {
                begin_ = kUtf8ByteOrderMark.size();
            } else if (!atEnd_ && kUtf8ByteOrderMark.starts_with(head)) {
                continue;  // too few bytes yet to tell
            }
            atStart_ = false;
        }

        std::size_t at = std::max(scanFrom, begin_);
        while (true) {
            const void* found = std::memchr(buffer_.data() + at, '\n', end_ - at);
            if (found == nullptr) break;
            const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
            if (!skipping_) {
                const std::size_t length = newline - begin_;
                const bool tooLong = length > maxLineLength_;
                lines.push_back({std::string_view(buffer_.data() + begin_, tooLong ? maxLineLength_ : length), tooLong});
            }
            skipping_ = false;
            begin_ = at = newline + 1;
        }
        const std::size_t unfinished = end_ - begin_;
        if (skipping_) {
            begin_ = end_;  // the rest of an over-long line goes unread
        } else if (unfinished > maxLineLength_) {
            lines.push_back({std::string_view(buffer_.data() + begin_, maxLineLength_), true});
            skipping_ = true;
            begin_ = end_;
        } else if (atEnd_ && unfinished > 0) {
            lines.push_back({std::string_view(buffer_.data() + begin_, unfinished), false});
            begin_ = end_;
        }
        if (!lines.empty()) return true;
    }
    return false;
}

std::string_view TrimLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && IsBlankOrTab(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlankOrTab(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace kavrino::cli
