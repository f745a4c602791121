#pragma once

// A stack of cards read one after another from a desk reader, in the order
// they are issued: each read a row, checked as it comes. Order is what pairs
// a card with its person, so nothing here reorders: a read the reader
// doubled is absorbed into the row before it, a card read again is marked as
// repeating its first row, and a read that does not fit the reader's mode is
// kept as a misread with its reason, never guessed.
//
// The stack is its reads (text and time) and its settings; every status is
// worked out from them again after each change, so that undoing, deleting or
// reading a row again can never leave a stale status behind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardValue.h"
#include "ReaderModes.h"

namespace kavrino {

class FormatCatalog;

enum class StackStatus {
    Ok,
    Duplicate,  // the card of an earlier row, however it was typed
    Misread,    // does not fit the reader's mode, or reads as no card
    Known,      // in the list the access system already holds
};

// Within this many milliseconds, the same text again is the reader sending
// one card twice, not a second card.
inline constexpr std::uint64_t kDefaultDoubleReadWindowMs = 1000;

struct StackRead {
    std::string text;     // as typed, the line end taken off
    std::uint64_t atMs = 0;

    bool operator==(const StackRead&) const = default;
};

struct StackRow {
    std::size_t index = 0;           // 1, 2, ...: its place in the stack
    StackRead read;
    StackStatus status = StackStatus::Ok;
    std::optional<CardValue> card;   // what the read gives, also for a duplicate or a known card
    ReaderRead fault;                // Misread in a mode: why it does not fit (its `offending` cleared:
    std::string offending;           // the character it names, kept here, as the row's reads may move)
    std::string autoReadAs;          // without a mode: how the line was read ("wg34", "frame:H10301", ...)
    std::string autoError;           // without a mode, Misread: why the line reads as no card, as
                                     // ReadEveryWay says it; empty for a card with no 32-bit value
    std::size_t repeats = 0;         // Duplicate: the index of the row it repeats
    std::size_t doubleReads = 0;     // reads absorbed into this row as the reader's double reads
    bool narrowed = false;           // full-width characters (an input method's) read as ASCII
};

struct StackSettings {
    std::optional<ReaderMode> mode;  // none: each read is read every way and the best taken
    std::uint64_t doubleReadWindowMs = kDefaultDoubleReadWindowMs;
    std::vector<CardValue> known;
};

class CardStack {
public:
    // Reads without a mode are read every way in `catalog`, which must outlive the stack.
    CardStack(StackSettings settings, const FormatCatalog& catalog);

    // Adds a read; false when it was the reader's double read, absorbed into the last row.
    bool Add(std::string_view text, std::uint64_t atMs);
    // Takes the last row away (with the double reads absorbed into it); false on an empty stack.
    bool UndoLast();
    // Takes row `index` away; the rows after it move up one.
    bool Delete(std::size_t index);
    // Reads row `index` again in its place: its text and time are the new read's.
    bool ReadAgain(std::size_t index, std::string_view text, std::uint64_t atMs);
    // Moves row `from` to place `to`; the rows between move one place toward
    // `from`. Cards are paired with people in stack order, so this gives a card
    // to the person of row `to` and keeps the others in their order.
    bool Move(std::size_t from, std::size_t to);

    // Each row's reads (the first, then its double reads), to keep the stack
    // and to give it back with Restore exactly as it was.
    [[nodiscard]] const std::vector<std::vector<StackRead>>& Reads() const { return reads_; }
    // The rows as Reads gave them; a row without a read is left out.
    void Restore(std::vector<std::vector<StackRead>> reads);

    void SetSettings(StackSettings settings);
    [[nodiscard]] const StackSettings& Settings() const { return settings_; }
    [[nodiscard]] const std::vector<StackRow>& Rows() const { return rows_; }
    // How many rows are of `status`.
    [[nodiscard]] std::size_t Count(StackStatus status) const;

private:
    void ReadRow(StackRow& row, const StackRead& read) const;
    void Recheck();

    StackSettings settings_;
    const FormatCatalog& catalog_;
    std::vector<std::vector<StackRead>> reads_;  // each row's reads: the first, then its double reads
    std::vector<StackRow> rows_;
};

[[nodiscard]] std::string_view StackStatusName(StackStatus status);  // "ok", "duplicate", "misread", "known"

// What is printed on the sample card that sets the reader's mode: the WG34
// number ("0012345678"), the facility and card ("188,24910", "188/24910"),
// or both, as cards are printed; full-width forms read as ASCII.
enum class PrintedSampleFault {
    None,
    Empty,
    NotPrinted,   // none of the printed forms
    Disagree,     // both numbers given, and they are not one card
};
struct PrintedSample {
    PrintedSampleFault fault = PrintedSampleFault::None;
    CardValue card;  // the top byte unknown when only the facility and card are printed
};
[[nodiscard]] PrintedSample ReadPrintedSample(std::string_view text, const FormatCatalog& catalog);

// The cards of a list the access system already holds (its own export, as
// text: CSV, tab-separated or one card a line): every cell of exactly 10
// digits is a WG34 number and every cell of exactly 8 digits a "3+5" one.
[[nodiscard]] std::vector<CardValue> ReadKnownCards(std::string_view text);

}  // namespace kavrino
