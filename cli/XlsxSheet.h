#pragma once

// One sheet as an xlsx workbook's parts, written by hand: every cell a shared
// string (t="s") with its reference (r="A1"), as import tools read most
// reliably, and the card columns in the text style ("@", numFmtId 49) so that
// Excel keeps 0012345678 as written, also for numbers typed there later. The
// parts are plain text; how they are zipped is ZipArchive's business.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZipArchive.h"

namespace kavrino::cli {

class XlsxSheet {
public:
    // `textColumns[i]`: whether column i holds card numbers (the text style).
    explicit XlsxSheet(std::vector<bool> textColumns);

    // One row; a cell without a value is left out. Bytes that are not UTF-8
    // become U+FFFD, as XML must be UTF-8.
    void AddRow(const std::vector<std::optional<std::string_view>>& cells);

    // The workbook's parts, in a fixed order.
    [[nodiscard]] std::vector<ZipEntry> Parts() const;

    // "A", "B", … "Z", "AA", … for column 0, 1, …
    [[nodiscard]] static std::string ColumnLetters(std::size_t column);

private:
    std::size_t SharedIndex(std::string_view text);

    std::vector<bool> textColumns_;
    std::string sheetRows_;  // <row> elements
    std::size_t rows_ = 0;
    std::size_t cellCount_ = 0;
    std::vector<std::string> columnLetters_;  // of the columns seen so far
    std::vector<std::string> shared_;
    // Looked up by a cell's text without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> sharedIndex_;
};

// The path of the sheet in the parts, for readers and tests.
inline constexpr std::string_view kXlsxSheetPart = "xl/worksheets/sheet1.xml";

}  // namespace kavrino::cli
