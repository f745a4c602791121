#include "ColumnList.h"

#include <fmt/format.h>

#include "CliTexts.h"

namespace kavrino::cli {

std::optional<std::vector<Column>> ParseColumnList(std::string_view list, std::string& error) {
    std::vector<Column> columns;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) {
            const auto column = ColumnFromName(name);
            if (!column) {
                std::string known;
                for (const Column each : kAllColumns) {
                    if (!known.empty()) known += ',';
                    known += ColumnName(each);
                }
                error = fmt::format(texts::kUsageUnknownColumn, name, known);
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
