#pragma once

// Reads the first sheet of an xlsx file whole: shared strings, inline
// strings, numbers (with a 0000000000 display format read back with its
// zeros). Bounded against hostile files: the parts' inflated size, their
// ratio to their compressed size, the number of entries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavrino::cli {

struct XlsxCell {
    std::string text;         // as Excel shows it, UTF-8
    bool digitsLost = false;  // a number of more than 15 digits: Excel kept only the first 15
};

struct XlsxCells {
    std::vector<std::vector<XlsxCell>> rows;  // each row's cells by column, A first
    std::vector<std::size_t> rowNumbers;      // each row's number in the sheet
};

// The most the parts read may inflate to, all together, and the most one may
// inflate to for each byte it takes compressed (a sheet of digits compresses
// well, but not a thousandfold).
inline constexpr std::size_t kMaxXlsxInflatedBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxXlsxInflateRatio = 1000;

// Whether `bytes` start as a zip archive does.
[[nodiscard]] bool LooksLikeZip(std::string_view bytes);

// Returns false with `error` in the user's words when `bytes` are no xlsx
// file, a broken one, or one past the bounds.
bool ReadFirstSheet(std::string_view bytes, XlsxCells& cells, std::string& error);

}  // namespace kavrino::cli
