// The sheet's rows and their shared strings: most of an export's time, and
// apart from the parts written once so that the page's module can build
// them for speed and the rest for size (web/CMakeLists.txt).

#include "XlsxSheet.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kavrino::cli {
namespace {

constexpr std::string_view kTextStyleAttribute = " s=\"1\"";

constexpr std::size_t kMostDigits = std::numeric_limits<std::size_t>::digits10 + 1;

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* PutDecimal(char* at, std::size_t value) {
    return std::to_chars(at, at + kMostDigits, value).ptr;
}

constexpr std::string_view kRowStart = "<row r=\"";
constexpr std::string_view kRowStartEnd = "\">";
constexpr std::string_view kRowEnd = "</row>";
constexpr std::string_view kCellStart = "<c r=\"";
constexpr std::string_view kCellReferenceEnd = "\"";
constexpr std::string_view kCellShared = " t=\"s\"><v>";
constexpr std::string_view kCellEnd = "</v></c>";

}  // namespace

std::uint32_t SharedStrings::Hash(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(hash ^ (hash >> 16U >> 16U));  // both halves, where size_t has two
}

std::string_view SharedStrings::Text(std::size_t number) const {
    const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(texts_).substr(begin, ends_[number] - begin);
}

void SharedStrings::Prefetch(std::uint32_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
#else
    static_cast<void>(hash);
#endif
}

std::size_t SharedStrings::Number(std::string_view text, std::uint32_t hash) {
    // Three quarters: a smaller table waits less on memory than the shorter probes of a half full one save.
    if ((Count() + 1) * 4 > slots_.size() * 3) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.numberAfter == 0) {
            // The shared strings part holds every text, and a part of an xlsx file less than 4 GiB.
            constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
            if (Count() >= kMost - 1 || text.size() > kMost - texts_.size())
                throw std::length_error("the sheet's texts are more than an xlsx file holds");
            texts_ += text;
            ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
            slot = {static_cast<std::uint32_t>(Count()), hash};
            return Count() - 1;
        }
        if (slot.hash == hash && Text(slot.numberAfter - 1) == text) return slot.numberAfter - 1;
    }
}

void SharedStrings::Grow() {
    constexpr std::size_t kFirstSlots = 1024;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max(kFirstSlots, slots_.size() * 2)));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.numberAfter == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].numberAfter != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

std::string XlsxSheet::ColumnLetters(std::size_t column) {
    std::string letters;
    std::size_t rest = column + 1;
    while (rest > 0) {
        --rest;
        letters.insert(letters.begin(), static_cast<char>('A' + rest % 26));
        rest /= 26;
    }
    return letters;
}

void XlsxSheet::WriteIfFull() {
    if (pending_.size() < kPieceSize) return;
    zip_.Write(pending_);
    pending_.clear();
}

// Written straight into room made for the row's longest form: a sheet of
// 100,000 rows is most of an export's time.
void XlsxSheet::AddRow(const std::vector<std::optional<std::string_view>>& cells) {
    ++rows_;
    while (columnLetters_.size() < cells.size()) columnLetters_.push_back(ColumnLetters(columnLetters_.size()));
    rowHashes_.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        rowHashes_[i] = SharedStrings::Hash(*cells[i]);
        shared_.Prefetch(rowHashes_[i]);
    }
    const std::size_t longestLetters = columnLetters_.empty() ? 0 : columnLetters_.back().size();
    const std::size_t cellRoom = kCellStart.size() + longestLetters + kMostDigits +
                                 kCellReferenceEnd.size() + kTextStyleAttribute.size() + kCellShared.size() +
                                 kMostDigits + kCellEnd.size();
    const std::size_t start = pending_.size();
    pending_.resize(start + kRowStart.size() + kMostDigits + kRowStartEnd.size() + cells.size() * cellRoom +
                    kRowEnd.size());
    char* at = pending_.data() + start;
    at = Put(at, kRowStart);
    char* const rowNumber = at;
    at = PutDecimal(at, rows_);
    const std::string_view row(rowNumber, static_cast<std::size_t>(at - rowNumber));
    at = Put(at, kRowStartEnd);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        ++cellCount_;
        at = Put(at, kCellStart);
        at = Put(at, columnLetters_[i]);
        at = Put(at, row);
        at = Put(at, kCellReferenceEnd);
        if (i < textColumns_.size() && textColumns_[i]) at = Put(at, kTextStyleAttribute);
        at = Put(at, kCellShared);
        at = PutDecimal(at, shared_.Number(*cells[i], rowHashes_[i]));
        at = Put(at, kCellEnd);
    }
    at = Put(at, kRowEnd);
    pending_.resize(static_cast<std::size_t>(at - pending_.data()));
    WriteIfFull();
}

}  // namespace kavrino::cli
