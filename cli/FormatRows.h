#pragma once

// Cards in a Wiegand format of the card-format table: --from fc-cn (the
// facility and card numbers) and --from frame (a frame as a reader logs it),
// read in one format (--wiegand) or, for a frame, in every format its length
// fits, each candidate with its parity verdict.

#include <string>
#include <string_view>
#include <vector>

#include "CardFormats.h"

namespace kavrino::cli {

// One reading of a line in one format.
struct FormatRow {
    const CardFormat* format = nullptr;
    std::uint64_t frame = 0;
    FieldValues fields{};
    std::uint32_t wrongParity = 0;  // as WrongParityBits gives it
};

struct FormatChoice {
    const CardFormat* format = nullptr;  // --wiegand; null: every format that fits
    int frameBits = 0;                   // --bits; 0: the length the digits give
};

// "666/31337", "666,31337", "666 31337", or one number for a format without a
// facility. Returns false, with `error` set, for a text that is not that or a
// number beyond its field.
bool ReadFieldsRow(const CardFormat& format, std::string_view text, FormatRow& row, std::string& error);

// A frame in the chosen format, or one row a candidate: those that pass their
// parity check first, then in the table's order. Returns false, with `error`
// set, when the text is not a frame, no format fits its length, or (with a
// format chosen) its length or a parity bit is wrong; with candidates, when
// none passes (the rows are then still given).
bool ReadFrameRows(const FormatChoice& choice, std::string_view text, std::vector<FormatRow>& rows,
                   std::string& error);

// "parity bit 1 is wrong (even parity over bits 2-13)" for each wrong bit
// (`wrong` as WrongParityBits gives it), joined by "; ".
[[nodiscard]] std::string WrongParityText(const CardFormat& format, std::uint32_t wrong);

// "ok", or the parity bits that are wrong: "bit 1 wrong; bit 37 wrong".
void AppendParityVerdict(std::string& out, const FormatRow& row);

// What --list-formats prints: every format with its aliases, length, fields
// and their ranges, and its parity bits in words.
[[nodiscard]] std::string FormatListText();

}  // namespace kavrino::cli
