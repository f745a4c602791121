/*
 * Writes each chosen column of a card value in two ways, through FastColumnText into a local
 * buffer and through ColumnBuilder with CellText, and stops at the first column where they differ.
 * A column without a text must lack it on both sides. The built texts are a member reused from
 * value to value, so one object serves a whole sweep, but not two threads at once.
 */
#include "FastColumnsCheck.h"

#include <array>
#include <optional>
#include <string_view>

#include "FastRows.h"
#include "InputForms.h"
#include "RowFormats.h"

namespace kavrino::cli {
namespace {

// The window's columns first, then the frames and the groups in one cell.
constexpr std::array kValueColumns = {Column::Wg34,    Column::Hex,     Column::Wg26,    Column::Facility,
                                      Column::Card,    Column::Wg26Hex, Column::Frame26, Column::Frame34,
                                      Column::FacilityCard};
// Counts the leading entries of kValueColumns, Wg34 to Wg26Hex, so the order of that array
// matters.
constexpr std::size_t kWindowColumns = 6;

const CardRead kPlainRead{};

}  // namespace

// builder_ is made from columns_, which must therefore stay declared first.
FastColumnsCheck::FastColumnsCheck(bool withFrames)
    : columns_(kValueColumns.data(), withFrames ? kValueColumns.size() : kWindowColumns), builder_(columns_) {}

bool FastColumnsCheck::Agrees(const CardValue& value, std::string& why) {
    builder_.Build(value, kPlainRead, texts_);
    const RowView row{{}, {}, &texts_, {}};
    for (const Column column : columns_) {
        std::array<char, kMaxFastColumnText> fast{};
        const std::optional<std::size_t> length = FastColumnText(column, value, fast.data());
        const std::optional<std::string_view> expected = CellText(row, column);
        const std::optional<std::string_view> got =
            length ? std::optional<std::string_view>(std::string_view(fast.data(), *length)) : std::nullopt;
        if (got != expected) {
            why = std::string(ColumnName(column)) + ": chain '" + std::string(expected.value_or("(none)")) +
                  "', fast '" + std::string(got.value_or("(none)")) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace kavrino::cli
