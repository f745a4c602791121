#pragma once

// --columns: the list of column names a user writes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardColumns.h"

namespace kavrino::cli {

// What a name that is no column of a card is.
enum class OtherColumnNames {
    Refused,         // an error
    LeftForPeople,   // left out, for --people to find among its header
};

// "wg34,hex,wg26" -> the columns; nullopt, with `error` set, for a name that
// is not a column, a list that names none, or a card-format column (format,
// fc, ...) when `allowed` is ColumnSet::Card. With OtherColumnNames::LeftForPeople
// a name that is no column is left out, and a list of such names alone gives
// no columns and no error.
[[nodiscard]] std::optional<std::vector<Column>> ParseColumnList(
    std::string_view list, std::string& error, ColumnSet allowed = ColumnSet::Card,
    OtherColumnNames otherNames = OtherColumnNames::Refused);

// The names of the list, in order, an empty one (",,") left out.
[[nodiscard]] std::vector<std::string_view> ColumnListNames(std::string_view list);

// The names of the columns `allowed` holds, comma-separated, as the errors list them.
[[nodiscard]] std::string KnownColumnNames(ColumnSet allowed);

}  // namespace kavrino::cli
