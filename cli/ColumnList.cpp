#include "ColumnList.h"

#include <fmt/format.h>

#include "CliTexts.h"

namespace kavrino::cli {

std::string KnownColumnNames(ColumnSet allowed) {
    std::string known;
    const auto add = [&known](auto columns) {
        for (const Column each : columns) {
            if (!known.empty()) known += ',';
            known += ColumnName(each);
        }
    };
    add(kAllColumns);
    if (allowed != ColumnSet::Card) add(kFormatColumns);
    if (allowed == ColumnSet::Auto) add(kAutoColumns);
    return known;
}

std::vector<std::string_view> ColumnListNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) names.push_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

std::optional<std::vector<Column>> ParseColumnList(std::string_view list, std::string& error, ColumnSet allowed,
                                                   OtherColumnNames otherNames) {
    const bool formatColumns = allowed != ColumnSet::Card;
    std::vector<Column> columns;
    bool othersLeft = false;
    for (const std::string_view name : ColumnListNames(list)) {
        const auto column = ColumnFromName(name);
        if (!column) {
            if (otherNames == OtherColumnNames::LeftForPeople) {
                othersLeft = true;
                continue;
            }
            error = fmt::format(texts::kUsageUnknownColumn, name, KnownColumnNames(allowed));
            return std::nullopt;
        }
        if (!formatColumns && IsFormatColumn(*column)) {
            error = fmt::format(texts::kUsageFormatColumnsNeedForm, name, KnownColumnNames(allowed));
            return std::nullopt;
        }
        if (allowed != ColumnSet::Auto && IsAutoColumn(*column)) {
            error = fmt::format(texts::kUsageReadAsNeedsAuto, name, KnownColumnNames(allowed));
            return std::nullopt;
        }
        columns.push_back(*column);
    }
    if (columns.empty() && !othersLeft) {
        error = texts::kUsageNoColumns;
        return std::nullopt;
    }
    return columns;
}

}  // namespace kavrino::cli
