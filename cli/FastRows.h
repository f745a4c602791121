#pragma once

// The short way through a batch for CSV and JSON Lines: the value columns
// written straight from the card's 32-bit value with digit tables, instead of
// through the window's text fields. ColumnBuilder stays the definition of
// every column; tests/cli checks this way against it for every low-24-bit
// pattern, and `make verify` for all 2^32 values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardColumns.h"
#include "CardValue.h"
#include "InputForms.h"
#include "RowFormats.h"

namespace kavrino::cli {

struct BatchOptions;

// Longest text FastColumnText writes (frame34: 9 hex digits; wg34: 10 digits).
inline constexpr std::size_t kMaxFastColumnText = 10;

// The text of card-value column `column` (IsCardValueColumn) for `value`, written at `out`; returns
// its length. nullopt where the column has no value (WG34 columns while the
// top byte is unknown). Same text as ColumnBuilder gives.
[[nodiscard]] std::optional<std::size_t> FastColumnText(Column column, const CardValue& value, char* out);

// Reads the common shapes of a card text: plain decimal digits for wg34 and
// wg26, plain hex digits for hex. Returns false for anything else (including
// every text that does not read), which then goes the full way through
// ReadCard. Where it returns true, ReadCard gives the same value, with no
// hex-prefix note.
bool FastReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte, CardValue& value,
                  bool& wg26ZeroFilled);

// Rows of one block, in a buffer that grows without filling its new room.
class RowBuffer {
public:
    // Room for `bytes` more at the end; Commit(end) then keeps what was written.
    char* Room(std::size_t bytes) {
        if (capacity_ - size_ < bytes) Grow(bytes);
        return data_.get() + size_;
    }
    void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void Append(std::string_view text);
    void Clear() { size_ = 0; }
    [[nodiscard]] std::string_view View() const { return {data_.get(), size_}; }

private:
    void Grow(std::size_t bytes);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Writes whole rows of the cards FastReadCard takes.
class FastRowWriter {
public:
    // Nullptr when the options need the full way for every row (table
    // output, several readings a card, a reading column).
    [[nodiscard]] static std::unique_ptr<FastRowWriter> ForOptions(const BatchOptions& options);

    // Appends the row of `text` (a trimmed input line) to `out`; false, with
    // nothing appended, when the text needs the full way.
    bool Row(std::string_view text, RowBuffer& out);

    // The most one Row appends.
    [[nodiscard]] std::size_t MaxRowBytes() const { return maxRow_; }

private:
    // Copied a whole array at a time, so that the copy needs no length.
    static constexpr std::size_t kPieceBytes = 24;  // the longest key, ,"facility_card":, is 17
    struct Step {
        Column column;
        std::array<char, kPieceBytes> before{};  // what comes before the cell: its key in JSON
        std::size_t beforeSize = 0;
        bool commaAfter = false;  // CSV
    };

    FastRowWriter(const BatchOptions& options, bool json);
    void WriteCell(Column column, std::string_view input, const CardValue& value, bool wg26ZeroFilled,
                   char*& at) const;

    InputForm from_;
    std::optional<std::uint8_t> topByte_;
    bool reverseBytes_;
    bool json_;
    std::vector<Step> steps_;
    std::array<char, 2> end_{};  // the line end, CRLF in CSV
    std::size_t maxRow_ = 0;
    // Note cells, already quoted for the format: [zero-filled][top byte, or 256 while unknown].
    std::vector<std::string> notes_;
};

}  // namespace kavrino::cli
