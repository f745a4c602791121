#pragma once

// Cards in a Wiegand format of the card-format table: --from fc-cn (the
// facility and card numbers) and --from frame (a frame as a reader logs it),
// read in one format (--wiegand) or, for a frame, in every format its length
// fits, each candidate with its parity verdict.

#include <string>
#include <string_view>
#include <vector>

#include "CardFormats.h"
#include "CardLayout.h"
#include "Readings.h"

namespace kavrino::cli {

// One reading of a line in one format.
using FormatRow = FormatReading;

struct FormatChoice {
    const CardFormat* format = nullptr;    // --wiegand or --layout; null: every format that fits
    int frameBits = 0;                     // --bits; 0: the length the digits give
    const FormatCatalog* catalog = nullptr;  // the candidates: the built-in formats and --formats-file's
};

// "666/31337", "666,31337", "666 31337", or one number for a format without a
// facility; a format's other fields follow in the order its layout names them
// ("45072/23456/1"), 0 when left out. Returns false, with `error` set, for a
// text that is not that or a number beyond its field.
bool ReadFieldsRow(const CardFormat& format, std::string_view text, FormatRow& row, std::string& error);

// A frame in the chosen format, or one row a candidate, ranked by RankReadings. Returns false, with `error`
// set, when the text is not a frame, no format fits its length, or (with a
// format chosen) its length or a parity bit is wrong; with candidates, when
// none passes (the rows are then still given).
bool ReadFrameRows(const FormatChoice& choice, std::string_view text, std::vector<FormatRow>& rows,
                   std::string& error);

// With --all-readings: the frame as read and turned each other way a reader
// may send it (Readings.h), each read in the chosen format or in every format
// its length fits; a group a reading, each ranked by RankReadings, and
// `readings[i]` the reading of rows[i]. Returns false, with `error` set, as
// ReadFrameRows does when the text is not a frame or no format fits, and
// when no row of any reading passes its checks (the rows are then still given).
bool ReadFrameRowsEveryWay(const FormatChoice& choice, std::string_view text, std::vector<FormatRow>& rows,
                           std::vector<Reading>& readings, std::string& error);

// "parity bit 1 is wrong (even parity over bits 2-13)" for each wrong check
// (`wrong` as WrongChecks gives it), joined by "; ".
[[nodiscard]] std::string WrongParityText(const CardFormat& format, std::uint64_t wrong);

// "ok", or the checked bits that are wrong: "bit 1 wrong; bit 37 wrong".
void AppendParityVerdict(std::string& out, const FormatRow& row);

// "fc=123 cn=4567": every field of the row's format with its value.
void AppendFieldsText(std::string& out, const FormatRow& row);

// What --list-formats prints: every format with its aliases, length, fields
// and their ranges, its parity bits in words, its layout line, how sure we
// are of it and where it is published; as text, or as one JSON object a line.
[[nodiscard]] std::string FormatListText(const FormatCatalog& catalog);
[[nodiscard]] const FormatCatalog& BuiltInCatalog();
[[nodiscard]] std::string FormatListJsonl(const FormatCatalog& catalog);

}  // namespace kavrino::cli
