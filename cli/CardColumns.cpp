#include "CardColumns.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "CliTexts.h"
#include "IntegerText.h"
#include "Wiegand.h"

namespace kavrino::cli {
namespace {

constexpr std::size_t kWg34Digits = 10;
constexpr std::size_t kFacilityDigits = 3;
constexpr std::size_t kCardGroupDigits = 5;
constexpr int kHexDigitsPerByte = 2;

bool Contains(std::span<const Column> columns, Column wanted) {
    return std::find(columns.begin(), columns.end(), wanted) != columns.end();
}

std::uint32_t ByteAt(std::uint32_t bits, int index) {  // index 0 = least significant
    return (bits >> (index * kBitsPerByte)) & 0xFFU;
}

void AppendNote(std::string& note, std::string_view text) {
    if (!note.empty()) note += texts::kNoteSeparator;
    note += text;
}

// A frame in hex, zero-filled to the digits its length needs (7 for 26 bits).
void AssignFrame(std::string& text, const WiegandLayout& layout, std::uint64_t frame) {
    constexpr int kBitsPerHexDigit = 4;
    const int digits = (layout.frameBits + kBitsPerHexDigit - 1) / kBitsPerHexDigit;
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:0{}X}", frame, digits);
}

}  // namespace

std::optional<Column> ColumnFromName(std::string_view name) {
    for (const Column column : kAllColumns)
        if (ColumnName(column) == name) return column;
    return std::nullopt;
}

std::vector<Column> DefaultColumns(bool withReading) {
    std::vector<Column> columns(kAllColumns.begin(), kAllColumns.end());
    if (!withReading) std::erase(columns, Column::Reading);
    return columns;
}

ColumnBuilder::ColumnBuilder(std::span<const Column> columns)
    : needWg34_(Contains(columns, Column::Wg34)),
      needHex_(Contains(columns, Column::Hex)),
      needWg26_(Contains(columns, Column::Wg26) || Contains(columns, Column::Facility) ||
                Contains(columns, Column::Card) || Contains(columns, Column::Wg26Hex)),
      needWg26Hex_(Contains(columns, Column::Wg26Hex)),
      needFrame26_(Contains(columns, Column::Frame26)),
      needFrame34_(Contains(columns, Column::Frame34)),
      needNote_(Contains(columns, Column::Note)) {}

void ColumnBuilder::Build(const CardValue& value, const CardRead& read, CardTexts& out) {
    out.wg34Known = value.topByteKnown;
    if (value.topByteKnown) {
        // The WG34 field as the typed-bytes conversion writes it, then the
        // window's chain: to bytes, to WG26, to WG26 in hex.
        if (needWg34_ || needHex_ || needWg26_) fields_.Edit1 = FormatDecimal64(static_cast<std::int64_t>(value.bits));
        if (needWg34_) {
            out.wg34.assign(kWg34Digits - std::min(kWg34Digits, fields_.Edit1.size()), '0');
            out.wg34 += fields_.Edit1;
        }
        if (needHex_ || needWg26_) {
            ConvertWg34DecimalToBytes(fields_);
            if (needHex_) {
                out.hex.clear();
                out.hex += fields_.Edit3;
                out.hex += fields_.Edit4;
                out.hex += fields_.Edit5;
                out.hex += fields_.Edit6;
            }
        }
    } else {
        out.wg34.clear();
        out.hex.clear();
        // Only the low three bytes are known: they go straight into the byte fields.
        fields_.Edit4 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 2)), kHexDigitsPerByte);
        fields_.Edit5 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 1)), kHexDigitsPerByte);
        fields_.Edit6 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 0)), kHexDigitsPerByte);
    }
    if (needWg26_) {
        ConvertBytesToWg26Decimal(fields_);
        const std::string_view wg26 = fields_.Edit2;
        out.wg26 = wg26;
        out.facility = wg26.substr(0, kFacilityDigits);
        out.card = wg26.substr(std::min(kFacilityDigits, wg26.size()), kCardGroupDigits);
        if (needWg26Hex_) {
            ConvertWg26DecimalToHex(fields_);
            out.wg26Hex.clear();
            out.wg26Hex += fields_.Edit15;
            out.wg26Hex += fields_.Edit16;
            out.wg26Hex += fields_.Edit17;
        }
    }
    if (needFrame26_) AssignFrame(out.frame26, kWiegand26, BuildWiegandFrame(kWiegand26, value.bits & kWg26DataMask));
    if (needFrame34_) {
        if (value.topByteKnown)
            AssignFrame(out.frame34, kWiegand34, BuildWiegandFrame(kWiegand34, value.bits));
        else
            out.frame34.clear();
    }
    if (needNote_) {
        out.note.clear();
        if (read.readAsHex) AppendNote(out.note, texts::kNoteReadAsHex);
        if (read.wg26ZeroFilled) AppendNote(out.note, texts::kNoteWg26ZeroFilled);
        if (!value.topByteKnown) {
            AppendNote(out.note, texts::kNoteTopByteUnknown);
        } else if (const std::uint32_t topByte = ByteAt(value.bits, 3); topByte != 0) {
            if (!out.note.empty()) out.note += texts::kNoteSeparator;
            fmt::format_to(std::back_inserter(out.note), fmt::runtime(texts::kNoteTopByteDropped), topByte);
        }
    }
}

}  // namespace kavrino::cli
