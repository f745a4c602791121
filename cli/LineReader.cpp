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

}  // namespace

LineReader::LineReader(int fd, std::size_t blockSize, std::size_t maxLineLength)
    : fd_(fd),
      maxLineLength_(maxLineLength),
      // Not zero-filled: only bytes read are ever looked at, and a short
      // input touches only the pages it fills.
      buffer_(new char[blockSize + maxLineLength]),
      bufferSize_(blockSize + maxLineLength) {}

namespace {
// Room for this many lines from the start: a short input (a few cards typed
// or pasted) allocates little, and a long list grows the list a few times
// only, since it is kept from one block to the next.
constexpr std::size_t kFirstLineRoom = 1024;
}  // namespace

bool LineReader::NextLines(std::vector<InputLine>& lines) {
    lines.clear();
    lines.reserve(kFirstLineRoom);
    while (!atEnd_) {
        // Keep the unfinished line, move it to the front, read behind it.
        if (begin_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.get() + end_, bufferSize_ - end_);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw std::system_error(errno, std::generic_category());
        const std::size_t scanFrom = end_;
        end_ += static_cast<std::size_t>(got);
        if (got == 0) atEnd_ = true;
        if (atStart_) {
            const std::string_view head(buffer_.get(), std::min(end_, kUtf8ByteOrderMark.size()));
            if (head == kUtf8ByteOrderMark) {
                begin_ = kUtf8ByteOrderMark.size();
            } else if (!atEnd_ && kUtf8ByteOrderMark.starts_with(head)) {
                continue;  // too few bytes yet to tell
            }
            atStart_ = false;
        }

        std::size_t at = std::max(scanFrom, begin_);
        while (true) {
            const void* found = std::memchr(buffer_.get() + at, '\n', end_ - at);
            if (found == nullptr) break;
            const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
            if (!skipping_) {
                const std::size_t length = newline - begin_;
                const bool tooLong = length > maxLineLength_;
                lines.push_back({std::string_view(buffer_.get() + begin_, tooLong ? maxLineLength_ : length), tooLong});
            }
            skipping_ = false;
            begin_ = at = newline + 1;
        }
        const std::size_t unfinished = end_ - begin_;
        if (skipping_) {
            begin_ = end_;  // the rest of an over-long line goes unread
        } else if (unfinished > maxLineLength_) {
            lines.push_back({std::string_view(buffer_.get() + begin_, maxLineLength_), true});
            skipping_ = true;
            begin_ = end_;
        } else if (atEnd_ && unfinished > 0) {
            lines.push_back({std::string_view(buffer_.get() + begin_, unfinished), false});
            begin_ = end_;
        }
        if (!lines.empty()) return true;
    }
    return false;
}

}  // namespace kavrino::cli
