#pragma once

// The output columns of one card, built by the converter window's own
// conversions so that every value matches what the window shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardConversions.h"
#include "CardValue.h"
#include "CliTexts.h"
#include "FormatRows.h"
#include "InputForms.h"

namespace kavrino::cli {

enum class Column {
    Input, Reading, Wg34, Hex, Wg26, Facility, Card, FacilityCard, Wg26Hex, Frame26, Frame34, Note,
    Format, Bits, Fc, Cn, Frame, FrameBin, Parity, Confidence, Fields, Layout, ReadAs, Verdict
};

// Every column of a card, in the default order; the default leaves out
// reading (one a card) and facility_card (the groups again, in one cell).
inline constexpr std::array kAllColumns = {Column::Input,   Column::Reading,  Column::Wg34,         Column::Hex,
                                           Column::Wg26,    Column::Facility, Column::Card,         Column::FacilityCard,
                                           Column::Wg26Hex, Column::Frame26,  Column::Frame34,      Column::Note};

// Between the groups in facility_card ("188:24910"), as access systems' import templates write a card.
inline constexpr char kFacilityCardSeparator = ':';

// The columns of a card in a Wiegand format (--from frame, --from fc-cn).
inline constexpr std::array kFormatColumns = {Column::Format, Column::Bits,     Column::Fc,         Column::Cn,
                                              Column::Frame,  Column::FrameBin, Column::Parity,     Column::Confidence,
                                              Column::Fields, Column::Layout};

// The columns of --from auto alone: how each reading was read, the line's verdict.
inline constexpr std::array kAutoColumns = {Column::ReadAs, Column::Verdict};
[[nodiscard]] bool IsAutoColumn(Column column);

// Which columns a run may ask for: a card's, also a format's (--from frame,
// fc-cn), also how each reading was read (--from auto).
enum class ColumnSet { Card, Format, Auto };

[[nodiscard]] bool IsFormatColumn(Column column);
// The columns that hold the 32-bit card value or its parts, which only the
// H10301 and H10306 formats give.
[[nodiscard]] bool IsCardValueColumn(Column column);

[[nodiscard]] constexpr std::string_view ColumnName(Column column) {
    switch (column) {
        case Column::Input: return texts::kColumnInput;
        case Column::Reading: return texts::kColumnReading;
        case Column::Wg34: return texts::kColumnWg34;
        case Column::Hex: return texts::kColumnHex;
        case Column::Wg26: return texts::kColumnWg26;
        case Column::Facility: return texts::kColumnFacility;
        case Column::Card: return texts::kColumnCard;
        case Column::FacilityCard: return texts::kColumnFacilityCard;
        case Column::Wg26Hex: return texts::kColumnWg26Hex;
        case Column::Frame26: return texts::kColumnFrame26;
        case Column::Frame34: return texts::kColumnFrame34;
        case Column::Note: return texts::kColumnNote;
        case Column::Format: return texts::kColumnFormat;
        case Column::Bits: return texts::kColumnBits;
        case Column::Fc: return texts::kColumnFc;
        case Column::Cn: return texts::kColumnCn;
        case Column::Frame: return texts::kColumnFrame;
        case Column::FrameBin: return texts::kColumnFrameBin;
        case Column::Parity: return texts::kColumnParity;
        case Column::Confidence: return texts::kColumnConfidence;
        case Column::Fields: return texts::kColumnFields;
        case Column::Layout: return texts::kColumnLayout;
        case Column::ReadAs: return texts::kColumnReadAs;
        case Column::Verdict: return texts::kColumnVerdict;
    }
    return texts::kColumnInput;
}
[[nodiscard]] std::optional<Column> ColumnFromName(std::string_view name);

// The columns shown when --columns is not given; "reading" only with several
// readings a card.
[[nodiscard]] std::vector<Column> DefaultColumns(bool withReading);
// The columns shown for a card in a Wiegand format when --columns is not given.
[[nodiscard]] std::vector<Column> DefaultFormatColumns();
// The columns shown for --from auto when --columns is not given.
[[nodiscard]] std::vector<Column> DefaultAutoColumns();

// The value texts of one card. While the top byte is unknown, wg34, hex and
// frame34 have no value (wg34Known false) and stay empty. The views look
// into the builder and hold until its next Build.
struct CardTexts {
    std::string wg34;           // 10 digits
    std::string hex;            // 8 hex digits, most significant byte first
    std::string_view wg26;      // 8 digits: facility group (3) + card group (5)
    std::string_view facility;  // the 3-digit group
    std::string_view card;      // the 5-digit group
    std::string facilityCard;   // facility:card
    std::string wg26Hex;        // 6 hex digits
    std::string frame26;   // 7 hex digits, parity bits set
    std::string frame34;   // 9 hex digits, parity bits set
    std::string note;
    bool wg34Known = true;
    // A card in a Wiegand format; only H10301 and H10306 fill the card
    // columns above (cardKnown), and H10301 not the WG34 ones.
    std::string_view format;
    std::string bits;
    std::string fc;  // empty for a format without a facility
    std::string cn;
    std::string frame;     // hex, one digit a started 4 bits
    std::string frameBin;  // the bits as sent
    std::string parity;
    std::string_view confidence;
    std::string fields;    // "fc=123 cn=4567"
    std::string_view layout;
    std::string_view readAs;  // --from auto: how the line was read
    std::string verdict;      // --from auto: the line's verdict
    const CardFormat* formatOf = nullptr;  // the row's format, for the fields as data
    FieldValues fieldValues{};
    bool cardKnown = true;
};

// Fills only the columns asked for; keeps its strings between cards so that
// a long batch does not allocate per card.
class ColumnBuilder {
public:
    explicit ColumnBuilder(std::span<const Column> columns);

    // May throw EConvertError, which only a fault in the conversions would cause.
    void Build(const CardValue& value, const CardRead& read, CardTexts& texts);
    // A card read in a Wiegand format: its own columns, and the card columns
    // where its fields make the card value (`topByte` completing H10301's).
    // `noteNoParity`: say in the note that a format without checks fits any frame.
    void BuildFormat(const FormatRow& row, std::optional<std::uint8_t> topByte, CardTexts& texts,
                     bool noteNoParity = true);

private:
    CardFields fields_;
    bool needWg34_ = false;
    bool needHex_ = false;
    bool needWg26_ = false;
    bool needWg26Hex_ = false;
    bool needFacilityCard_ = false;
    bool needFrame26_ = false;
    bool needFrame34_ = false;
    bool needNote_ = false;
    bool needFrameBin_ = false;
    bool needParity_ = false;
    bool needFields_ = false;
    bool needLayout_ = false;
    const CardFormat* layoutOf_ = nullptr;  // whose layout line layout_ holds
    std::string layout_;
    CardRead noRead_;
};

}  // namespace kavrino::cli
