#include "CardColumns.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "AutoReadings.h"
#include "CliTexts.h"
#include "IntegerText.h"
#include "CardFormats.h"
#include "CardLayout.h"
#include "CardShape.h"

namespace kavrino::cli {
namespace {

constexpr auto kByteHexDigits = static_cast<int>(kHexDigitsPerByte);

bool Contains(std::span<const Column> columns, Column wanted) {
    return std::find(columns.begin(), columns.end(), wanted) != columns.end();
}

std::uint32_t ByteAt(std::uint32_t bits, int index) {  // index 0 = least significant
    return (bits >> (index * kBitsPerByte)) & kByteMask;
}

void AppendNote(std::string& note, std::string_view text) {
    if (!note.empty()) note += texts::kNoteSeparator;
    note += text;
}

// A card value's frame in hex, zero-filled to the digits its length needs (7 for 26 bits).
void AssignFrame(std::string& text, const CardFormat& format, std::uint32_t bits) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{:0{}X}", EncodeFrame(format, FieldsOfCardValue(format, bits)),
                   FrameHexDigits(format.bits));
}

// The note of a line typed in full-width characters, in --from auto's words.
const std::string& WideFormsNote() {
    static const std::string note = ReasonsInWords({AutoReason{AutoReasonKind::WideForms, {}}});
    return note;
}

void AssignDecimal(std::string& text, std::uint64_t value) {
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}", value);
}

}  // namespace

std::optional<Column> ColumnFromName(std::string_view name) {
    for (const Column column : kAllColumns)
        if (ColumnName(column) == name) return column;
    for (const Column column : kFormatColumns)
        if (ColumnName(column) == name) return column;
    for (const Column column : kAutoColumns)
        if (ColumnName(column) == name) return column;
    return std::nullopt;
}

bool IsAutoColumn(Column column) {
    return std::find(kAutoColumns.begin(), kAutoColumns.end(), column) != kAutoColumns.end();
}

bool IsFormatColumn(Column column) {
    return std::find(kFormatColumns.begin(), kFormatColumns.end(), column) != kFormatColumns.end() ||
           IsAutoColumn(column);
}

bool IsCardValueColumn(Column column) {
    return !IsFormatColumn(column) && column != Column::Input && column != Column::Reading && column != Column::Note;
}

std::vector<Column> DefaultFormatColumns() {
    return {Column::Input, Column::Format, Column::Bits,   Column::Fc,   Column::Cn,
            Column::Frame, Column::Parity, Column::Wg34,   Column::Wg26, Column::Note};
}

std::vector<Column> DefaultAutoColumns() {
    return {Column::Input, Column::Verdict, Column::ReadAs, Column::Format, Column::Confidence, Column::Fc,
            Column::Cn,    Column::Frame,   Column::Parity, Column::Frame34, Column::Wg34,      Column::Wg26,
            Column::Note};
}

std::vector<Column> DefaultColumns(bool withReading) {
    std::vector<Column> columns(kAllColumns.begin(), kAllColumns.end());
    std::erase(columns, Column::FacilityCard);
    if (!withReading) std::erase(columns, Column::Reading);
    return columns;
}

ColumnBuilder::ColumnBuilder(std::span<const Column> columns)
    : needWg34_(Contains(columns, Column::Wg34)),
      needHex_(Contains(columns, Column::Hex)),
      needWg26_(Contains(columns, Column::Wg26) || Contains(columns, Column::Facility) ||
                Contains(columns, Column::Card) || Contains(columns, Column::FacilityCard) ||
                Contains(columns, Column::Wg26Hex)),
      needWg26Hex_(Contains(columns, Column::Wg26Hex)),
      needFacilityCard_(Contains(columns, Column::FacilityCard)),
      needFrame26_(Contains(columns, Column::Frame26)),
      needFrame34_(Contains(columns, Column::Frame34)),
      needNote_(Contains(columns, Column::Note)),
      needFrameBin_(Contains(columns, Column::FrameBin)),
      needParity_(Contains(columns, Column::Parity)),
      needFields_(Contains(columns, Column::Fields)),
      needLayout_(Contains(columns, Column::Layout)) {}

void ColumnBuilder::BuildFormat(const FormatRow& row, std::optional<std::uint8_t> topByte, CardTexts& out,
                                bool noteNoParity) {
    const CardFormat& format = *row.format;
    out.format = format.id;
    out.confidence = ConfidenceName(format.confidence);
    out.formatOf = &format;
    out.fieldValues = row.fields;
    AssignDecimal(out.bits, static_cast<std::uint64_t>(format.bits));
    out.fc.clear();
    out.cn.clear();
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        if (format.fields[i].role == FieldRole::Facility)
            AssignDecimal(out.fc, row.fields[i]);
        else if (format.fields[i].role == FieldRole::Card)
            AssignDecimal(out.cn, row.fields[i]);
    }
    if (needFields_) {
        out.fields.clear();
        AppendFieldsText(out.fields, row);
    }
    if (needLayout_) {
        if (layoutOf_ != &format) {
            layout_ = LayoutText(format);
            layoutOf_ = &format;
        }
        out.layout = layout_;
    }
    out.frame = FrameHexText(format.bits, row.frame);
    if (needFrameBin_) out.frameBin = FrameBinaryText(format.bits, row.frame);
    if (needParity_) {
        out.parity.clear();
        AppendParityVerdict(out.parity, row);
    }
    auto value = CardValueOfFields(format, row.fields);
    out.cardKnown = value.has_value();
    if (value && !value->topByteKnown && topByte)
        value = CardValue{(std::uint32_t{*topByte} << kWg26DataBits) | value->bits, true};
    if (value) {
        Build(*value, noRead_, out);
    } else {
        out.wg34Known = false;
        out.note.clear();
    }
    if (needNote_ && noteNoParity && !HasChecks(format)) AppendNote(out.note, kAnyFrameFitsNote);
}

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
        fields_.Edit4 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 2)), kByteHexDigits);
        fields_.Edit5 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 1)), kByteHexDigits);
        fields_.Edit6 = FormatHex32(static_cast<std::int32_t>(ByteAt(value.bits, 0)), kByteHexDigits);
    }
    if (needWg26_) {
        ConvertBytesToWg26Decimal(fields_);
        const std::string_view wg26 = fields_.Edit2;
        out.wg26 = wg26;
        out.facility = wg26.substr(0, kFacilityGroupDigits);
        out.card = wg26.substr(std::min(kFacilityGroupDigits, wg26.size()), kCardGroupDigits);
        if (needFacilityCard_) {
            out.facilityCard.clear();
            if (!out.facility.empty() && !out.card.empty()) {
                out.facilityCard += out.facility;
                out.facilityCard += kFacilityCardSeparator;
                out.facilityCard += out.card;
            }
        }
        if (needWg26Hex_) {
            ConvertWg26DecimalToHex(fields_);
            out.wg26Hex.clear();
            out.wg26Hex += fields_.Edit15;
            out.wg26Hex += fields_.Edit16;
            out.wg26Hex += fields_.Edit17;
        }
    }
    if (needFrame26_) AssignFrame(out.frame26, H10301Format(), value.bits & kWg26DataMask);
    if (needFrame34_) {
        if (value.topByteKnown)
            AssignFrame(out.frame34, H10306Format(), value.bits);
        else
            out.frame34.clear();
    }
    if (needNote_) {
        out.note.clear();
        if (read.readAsHex) AppendNote(out.note, texts::kNoteReadAsHex);
        if (read.wg26ZeroFilled) AppendNote(out.note, texts::kNoteWg26ZeroFilled);
        if (read.wideForms) AppendNote(out.note, WideFormsNote());
        if (!value.topByteKnown) {
            AppendNote(out.note, texts::kNoteTopByteUnknown);
        } else if (const std::uint32_t topByte = ByteAt(value.bits, 3); topByte != 0) {
            if (!out.note.empty()) out.note += texts::kNoteSeparator;
            fmt::format_to(std::back_inserter(out.note), fmt::runtime(texts::kNoteTopByteDropped), topByte);
        }
    }
}

}  // namespace kavrino::cli
