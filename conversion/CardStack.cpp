/*
 * Keeps an ordered stack of card reads and gives each row a status: misread, duplicate, known or
 * ok. The raw reads and the rows derived from them sit in two parallel vectors, so each insertion,
 * removal or move has to touch both in the same way. Edits end in one pass that reads the rows not
 * yet read and works out the statuses from top to bottom; only a quick second read of the last row
 * skips it. The two free functions at the end turn typed text into cards: a printed sample, and a
 * list of known cards.
 */
#include "CardStack.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "AutoReadings.h"
#include "CardLayout.h"
#include "CardShape.h"
#include "CardTexts.h"

namespace kavrino {
namespace {

// Cards are compared on the bytes both reads know, so they are looked up by
// the low three bytes every read carries.
std::uint32_t LookupKey(const CardValue& card) { return card.bits & kWg26DataMask; }

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A cell of a known-cards list: blanks, quotes and a spreadsheet's leading '
// (a text cell's mark) taken off.
std::string_view CellDigits(std::string_view cell) {
    constexpr std::string_view kAround = " \t\"'";
    const std::size_t first = cell.find_first_not_of(kAround);
    // A cell made only of blanks and quotes comes back empty, which AllDigits then rejects.
    if (first == std::string_view::npos) return {};
    return cell.substr(first, cell.find_last_not_of(kAround) - first + 1);
}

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

// Returns false when the read is folded into the last row. The window is measured from that row's
// latest read, not its first, so it slides: with a window of 1000 ms, equal reads at 0, 900 and
// 1800 all share one row.
bool CardStack::Add(std::string_view text, std::uint64_t atMs) {
    if (!reads_.empty()) {
        const StackRead& last = reads_.back().back();
        // The order test comes before the subtraction because the times are unsigned: an earlier
        // atMs would wrap to a huge difference.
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

void CardStack::Restore(std::vector<std::vector<StackRead>> reads) {
    // Add takes back() and Recheck takes front() of a row's reads, so a row without reads must
    // never get in.
    std::erase_if(reads, [](const std::vector<StackRead>& row) { return row.empty(); });
    reads_ = std::move(reads);
    rows_.assign(reads_.size(), StackRow{});
    Recheck();
}

bool CardStack::UndoLast() {
    if (reads_.empty()) return false;
    reads_.pop_back();
    rows_.pop_back();
    Recheck();
    return true;
}

// Positions count from 1, and 0 is refused. The rows below are renumbered, and one that repeated
// the deleted card can lose its duplicate status.
bool CardStack::Delete(std::size_t index) {
    if (index == 0 || index > reads_.size()) return false;
    reads_.erase(reads_.begin() + static_cast<std::ptrdiff_t>(index - 1));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index - 1));
    Recheck();
    return true;
}

bool CardStack::Move(std::size_t from, std::size_t to) {
    if (from == 0 || to == 0 || from > reads_.size() || to > reads_.size()) return false;
    const auto rotate = [from, to](auto& rows) {
        const auto at = [&rows](std::size_t index) { return rows.begin() + static_cast<std::ptrdiff_t>(index - 1); };
        // With rows A B C D E, moving 2 to 4 gives A C D B E, and moving 4 to 2 gives A D B C E.
        // Equal positions take the second branch and change nothing.
        if (from < to)
            std::rotate(at(from), at(from) + 1, at(to) + 1);
        else
            std::rotate(at(to), at(from), at(from) + 1);
    };
    rotate(reads_);
    rotate(rows_);
    Recheck();
    return true;
}

// Replaces all reads of the row, its double reads included, while the row keeps its place. The
// blank row has index 0, which makes Recheck read the new text.
bool CardStack::ReadAgain(std::size_t index, std::string_view text, std::uint64_t atMs) {
    if (index == 0 || index > reads_.size()) return false;
    reads_[index - 1] = {{std::string(text), atMs}};
    rows_[index - 1] = StackRow{};
    Recheck();
    return true;
}

void CardStack::SetSettings(StackSettings settings) {
    settings_ = std::move(settings);
    // The mode decides how a text is read, so every row has to be read afresh.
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
    std::string narrow;
    row.narrowed = NarrowWideForms(read.text, narrow);
    const std::string_view text = row.narrowed ? std::string_view(narrow) : std::string_view(read.text);
    if (settings_.mode) {
        row.fault = ReadAsReader(*settings_.mode, text);
        row.offending = row.fault.offending;
        // From here on the offending part is found only in row.offending.
        row.fault.offending = {};
        if (row.fault.Fits()) row.card = row.fault.card;
        return;
    }
    std::vector<AutoReading> readings;
    if (!ReadEveryWay(text, catalog_, readings, row.autoError)) return;
    // The best reading; one in a format whose fields are no 32-bit card
    // (a 37-bit frame, say) is named, but gives no card to pair.
    row.autoReadAs = readings.front().readAs;
    row.card = readings.front().card;
}

void CardStack::Recheck() {
    std::unordered_multimap<std::uint32_t, std::size_t> known;
    // The key drops the top byte: 0x12345678 is filed under 0x345678. Cards that differ only there
    // share a key, so each match still has to pass SameCard.
    for (std::size_t i = 0; i < settings_.known.size(); ++i) known.emplace(LookupKey(settings_.known[i]), i);
    std::unordered_multimap<std::uint32_t, std::size_t> earlier;  // row positions of the cards so far

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        StackRow& row = rows_[i];
        // A row is read once, when its read is new or the settings change
        // (index 0 until then); only its status depends on the rows around it.
        if (row.index == 0) ReadRow(row, reads_[i].front());
        // Set after ReadRow, which resets the whole row; a nonzero index marks the row as read.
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
            // Entries under one key come in no promised order, so the lowest matching row is
            // picked by comparison. other.card holds a value because rows without a card never
            // enter the map.
            if (SameCard(*other.card, *row.card) && (row.repeats == 0 || other.index < row.repeats))
                row.repeats = other.index;
        }
        // A repeat within the stack outranks the known list: the second read of a known card is a
        // duplicate.
        if (row.repeats != 0) {
            row.status = StackStatus::Duplicate;
        } else {
            row.status = StackStatus::Ok;
            const auto [knownFirst, knownLast] = known.equal_range(key);
            for (auto it = knownFirst; it != knownLast; ++it)
                if (SameCard(settings_.known[it->second], *row.card)) row.status = StackStatus::Known;
        }
        // Duplicates are entered too, so a later card that matches this row but not the first one
        // is still caught.
        earlier.emplace(key, i);
    }
}

// The kind outranks the order of the readings, since the outer loop goes by kind. The first
// printed reading with a card settles the result: if its numbers disagree, the card is returned
// with that fault and no later kind is tried. No readings at all ends as NotPrinted.
PrintedSample ReadPrintedSample(std::string_view text, const FormatCatalog& catalog) {
    std::string narrow;
    if (NarrowWideForms(text, narrow)) text = narrow;
    text = TrimLine(text);
    if (text.empty()) return {PrintedSampleFault::Empty, {}};
    std::vector<AutoReading> readings;
    std::string error;
    ReadEveryWay(text, catalog, readings, error);
    // The printed forms only, most telling first: both numbers, the WG34
    // number, the "3+5" number, then the facility and card.
    for (const auto wanted : {AutoReadKind::Printed, AutoReadKind::Wg34, AutoReadKind::Wg26, AutoReadKind::FcCn}) {
        for (const AutoReading& reading : readings) {
            if (reading.kind != wanted || !reading.card || reading.turn != Reading::AsRead) continue;
            if (wanted == AutoReadKind::Printed)
                return {reading.consistent ? PrintedSampleFault::None : PrintedSampleFault::Disagree, *reading.card};
            if (wanted == AutoReadKind::FcCn ? reading.readAs == "fc-cn:H10301" : reading.exact)
                return {PrintedSampleFault::None, *reading.card};
        }
    }
    return {PrintedSampleFault::NotPrinted, {}};
}

// Ten digits give a full card and eight give the low three bytes; headers, names, other lengths
// and refused numbers are dropped silently. Repeated cards are kept.
std::vector<CardValue> ReadKnownCards(std::string_view text) {
    std::vector<CardValue> cards;
    std::size_t start = 0;
    // At start == size the last cell is empty and is dropped; the next start lies past the end and
    // stops the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;\t\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view cell = CellDigits(text.substr(start, end - start));
        if (AllDigits(cell) && cell.size() == kWg34Digits) {
            std::uint32_t value = 0;
            if (ReadWg34Text(cell, value) == Wg34TextError::None) cards.push_back({value, true});
        } else if (AllDigits(cell) && cell.size() == kWg26Digits) {
            Wg26Text numbers;
            if (ReadWg26Text(cell, numbers) == Wg26TextError::None) cards.push_back({numbers.LowThreeBytes(), false});
        }
        start = end + 1;
    }
    return cards;
}

}  // namespace kavrino
