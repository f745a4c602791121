#pragma once

// One sheet as an xlsx workbook, its parts written by hand: every cell a
// shared string (t="s") with its reference (r="A1"), as import tools read
// most reliably, and the card columns in the text style ("@", numFmtId 49)
// so that Excel keeps 0012345678 as written, also for numbers typed there
// later. The sheet's rows go to the zip writer in pieces as they come; how
// they are compressed is the deflater's business.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZipArchive.h"

namespace kavrino::cli {

// The sheet's shared strings: each text once, numbered in the order first
// seen. Found again through an open-addressing table of their numbers, with
// no node and no copy of its own for each text.
class SharedStrings {
public:
    // The number of `text`, added when new; `hash` its Hash.
    std::size_t Number(std::string_view text, std::uint32_t hash);
    std::size_t Number(std::string_view text) { return Number(text, Hash(text)); }
    [[nodiscard]] static std::uint32_t Hash(std::string_view text);
    // Starts fetching the slot where a text of `hash` is looked for: with
    // mostly distinct texts, each lookup is otherwise a wait on memory, and
    // a row's lookups can wait together.
    void Prefetch(std::uint32_t hash) const;
    [[nodiscard]] std::size_t Count() const { return ends_.size(); }
    [[nodiscard]] std::string_view Text(std::size_t number) const;

private:
    struct Slot {
        std::uint32_t numberAfter = 0;  // the text's number + 1; 0 for an empty slot
        std::uint32_t hash = 0;
    };
    void Grow();

    std::string texts_;             // one after another
    std::vector<std::uint32_t> ends_;  // where each ends in texts_
    std::vector<Slot> slots_;        // a power of two of them, at most three quarters in use
};

class XlsxSheet {
public:
    // `textColumns[i]`: whether column i holds card numbers (the text
    // style). `deflater`: null for stored entries.
    XlsxSheet(std::vector<bool> textColumns, std::unique_ptr<ZipDeflater> deflater);

    // One row; a cell without a value is left out. Bytes that are not UTF-8
    // become U+FFFD, as XML must be UTF-8.
    void AddRow(const std::vector<std::optional<std::string_view>>& cells);

    // The xlsx file: the sheet's end and the parts after it. Once, after the last row.
    [[nodiscard]] std::string Finish();

    // "A", "B", … "Z", "AA", … for column 0, 1, …
    [[nodiscard]] static std::string ColumnLetters(std::size_t column);

private:
    static constexpr std::size_t kPieceSize = std::size_t{1} << 16;  // what is deflated at a time

    // Hands what is gathered to the zip writer once it is a piece worth deflating.
    void WriteIfFull();

    std::vector<bool> textColumns_;
    ZipWriter zip_;
    std::string pending_;  // of the part being written, not yet handed on
    std::size_t rows_ = 0;
    std::size_t cellCount_ = 0;
    std::vector<std::string> columnLetters_;  // of the columns seen so far
    SharedStrings shared_;
    std::vector<std::uint32_t> rowHashes_;  // of the row being added, by column
};

// The path of the sheet in the parts, for readers and tests.
inline constexpr std::string_view kXlsxSheetPart = "xl/worksheets/sheet1.xml";

}  // namespace kavrino::cli
