#include "CardStack.h"

#include <unordered_map>
#include <utility>

#include "AutoReadings.h"
#include "CardLayout.h"
#include "CardShape.h"

namespace kavrino {
namespace {

// Cards are compared on the bytes both reads know, so they are looked up by
// the low three bytes every read carries.
std::uint32_t LookupKey(const CardValue& card) { return card.bits & kWg26DataMask; }

}  // namespace

std::string_view StackStatusName(StackStatus status) {
    switch (status) {
        case StackStatus::Ok: return "ok";
        case StackStatus::Duplicate: return "duplicate";
        case StackStatus::Misread: return "misread";
        case StackStatus::Known: return "known";
    }
    return "ok";
}

CardStack::CardStack(StackSettings settings, const FormatCatalog& catalog)
    : settings_(std::move(settings)), catalog_(catalog) {}

bool CardStack::Add(std::string_view text, std::uint64_t atMs) {
    if (!reads_.empty()) {
        const StackRead& last = reads_.back().back();
        if (last.text == text && atMs >= last.atMs && atMs - last.atMs <= settings_.doubleReadWindowMs) {
            reads_.back().push_back({std::string(text), atMs});
            ++rows_.back().doubleReads;
            return false;
        }
    }
    reads_.push_back({{std::string(text), atMs}});
    rows_.emplace_back();
    Recheck();
    return true;
}

bool CardStack::UndoLast() {
    if (reads_.empty()) return false;
    reads_.pop_back();
    rows_.pop_back();
    Recheck();
    return true;
}

bool CardStack::Delete(std::size_t index) {
    if (index == 0 || index > reads_.size()) return false;
    reads_.erase(reads_.begin() + static_cast<std::ptrdiff_t>(index - 1));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index - 1));
    Recheck();
    return true;
}

bool CardStack::ReadAgain(std::size_t index, std::string_view text, std::uint64_t atMs) {
    if (index == 0 || index > reads_.size()) return false;
    reads_[index - 1] = {{std::string(text), atMs}};
    rows_[index - 1] = StackRow{};
    Recheck();
    return true;
}

void CardStack::SetSettings(StackSettings settings) {
    settings_ = std::move(settings);
    for (StackRow& row : rows_) row = StackRow{};
    Recheck();
}

std::size_t CardStack::Count(StackStatus status) const {
    std::size_t count = 0;
    for (const StackRow& row : rows_)
        if (row.status == status) ++count;
    return count;
}

void CardStack::ReadRow(StackRow& row, const StackRead& read) const {
    row = StackRow{};
    row.read = read;
    if (settings_.mode) {
        row.fault = ReadAsReader(*settings_.mode, read.text);
        if (row.fault.Fits()) row.card = row.fault.card;
        return;
    }
    std::vector<AutoReading> readings;
    if (!ReadEveryWay(read.text, catalog_, readings, row.autoError)) return;
    // The best reading; one in a format whose fields are no 32-bit card
    // (a 37-bit frame, say) is named, but gives no card to pair.
    row.autoReadAs = readings.front().readAs;
    row.card = readings.front().card;
}

void CardStack::Recheck() {
    std::unordered_multimap<std::uint32_t, std::size_t> known;
    for (std::size_t i = 0; i < settings_.known.size(); ++i) known.emplace(LookupKey(settings_.known[i]), i);
    std::unordered_multimap<std::uint32_t, std::size_t> earlier;  // row positions of the cards so far

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        StackRow& row = rows_[i];
        // A row is read once, when its read is new or the settings change
        // (index 0 until then); only its status depends on the rows around it.
        if (row.index == 0) ReadRow(row, reads_[i].front());
        row.index = i + 1;
        row.doubleReads = reads_[i].size() - 1;

        row.repeats = 0;
        if (!row.card) {
            row.status = StackStatus::Misread;
            continue;
        }
        const std::uint32_t key = LookupKey(*row.card);
        const auto [first, last] = earlier.equal_range(key);
        for (auto it = first; it != last; ++it) {
            const StackRow& other = rows_[it->second];
            if (SameCard(*other.card, *row.card) && (row.repeats == 0 || other.index < row.repeats))
                row.repeats = other.index;
        }
        if (row.repeats != 0) {
            row.status = StackStatus::Duplicate;
        } else {
            row.status = StackStatus::Ok;
            const auto [knownFirst, knownLast] = known.equal_range(key);
            for (auto it = knownFirst; it != knownLast; ++it)
                if (SameCard(settings_.known[it->second], *row.card)) row.status = StackStatus::Known;
        }
        earlier.emplace(key, i);
    }
}

}  // namespace kavrino
