#pragma once

// The output columns of one card, built by the converter window's own
// conversions so that every value matches what the window shows.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardConversions.h"
#include "CardValue.h"
#include "CliTexts.h"
#include "InputForms.h"

namespace kavrino::cli {

enum class Column { Input, Reading, Wg34, Hex, Wg26, Facility, Card, Wg26Hex, Frame26, Frame34, Note };

// Every selectable column, in the default order.
inline constexpr std::array kAllColumns = {Column::Input,    Column::Reading, Column::Wg34,    Column::Hex,
                                           Column::Wg26,     Column::Facility, Column::Card,   Column::Wg26Hex,
                                           Column::Frame26,  Column::Frame34, Column::Note};

[[nodiscard]] constexpr std::string_view ColumnName(Column column) {
    switch (column) {
        case Column::Input: return texts::kColumnInput;
        case Column::Reading: return texts::kColumnReading;
        case Column::Wg34: return texts::kColumnWg34;
        case Column::Hex: return texts::kColumnHex;
        case Column::Wg26: return texts::kColumnWg26;
        case Column::Facility: return texts::kColumnFacility;
        case Column::Card: return texts::kColumnCard;
        case Column::Wg26Hex: return texts::kColumnWg26Hex;
        case Column::Frame26: return texts::kColumnFrame26;
        case Column::Frame34: return texts::kColumnFrame34;
        case Column::Note: return texts::kColumnNote;
    }
    return texts::kColumnInput;
}
[[nodiscard]] std::optional<Column> ColumnFromName(std::string_view name);

// The columns shown when --columns is not given; "reading" only with several
// readings a card.
[[nodiscard]] std::vector<Column> DefaultColumns(bool withReading);

// The value texts of one card. While the top byte is unknown, wg34, hex and
// frame34 have no value (wg34Known false) and stay empty. The views look
// into the builder and hold until its next Build.
struct CardTexts {
    std::string wg34;           // 10 digits
    std::string hex;            // 8 hex digits, most significant byte first
    std::string_view wg26;      // 8 digits: facility group (3) + card group (5)
    std::string_view facility;  // the 3-digit group
    std::string_view card;      // the 5-digit group
    std::string wg26Hex;        // 6 hex digits
    std::string frame26;   // 7 hex digits, parity bits set
    std::string frame34;   // 9 hex digits, parity bits set
    std::string note;
    bool wg34Known = true;
};

// Fills only the columns asked for; keeps its strings between cards so that
// a long batch does not allocate per card.
class ColumnBuilder {
public:
    explicit ColumnBuilder(std::span<const Column> columns);

    // May throw EConvertError, which only a fault in the conversions would cause.
    void Build(const CardValue& value, const CardRead& read, CardTexts& texts);

private:
    CardFields fields_;
    bool needWg34_ = false;
    bool needHex_ = false;
    bool needWg26_ = false;
    bool needWg26Hex_ = false;
    bool needFrame26_ = false;
    bool needFrame34_ = false;
    bool needNote_ = false;
};

}  // namespace kavrino::cli
