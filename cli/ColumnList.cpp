#include "ColumnList.h"

#include <fmt/format.h>

#include "CliTexts.h"

namespace kavrino::cli {

std::optional<std::vector<Column>> ParseColumnList(std::string_view list, std::string& error, ColumnSet allowed) {
    const bool formatColumns = allowed != ColumnSet::Card;
    std::string known;
    for (const Column each : kAllColumns) {
        if (!known.empty()) known += ',';
        known += ColumnName(each);
    }
    if (formatColumns) {
        for (const Column each : kFormatColumns) {
            known += ',';
            known += ColumnName(each);
        }
    }
    if (allowed == ColumnSet::Auto) {
        for (const Column each : kAutoColumns) {
            known += ',';
            known += ColumnName(each);
        }
    }
    std::vector<Column> columns;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) {
            const auto column = ColumnFromName(name);
            if (!column) {
                error = fmt::format(texts::kUsageUnknownColumn, name, known);
                return std::nullopt;
            }
            if (!formatColumns && IsFormatColumn(*column)) {
                error = fmt::format(texts::kUsageFormatColumnsNeedForm, name, known);
                return std::nullopt;
            }
            if (allowed != ColumnSet::Auto && IsAutoColumn(*column)) {
                error = fmt::format(texts::kUsageReadAsNeedsAuto, name, known);
                return std::nullopt;
            }
            columns.push_back(*column);
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (columns.empty()) {
        error = texts::kUsageNoColumns;
        return std::nullopt;
    }
    return columns;
}

}  // namespace kavrino::cli
