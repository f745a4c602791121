#pragma once

// The three output formats. Every input line gives one row (or one group of
// rows, one a reading), in input order.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardColumns.h"

namespace kavrino::cli {

// Tsv and Xlsx are the exports' (Exports.h); MakeRowFormatter makes the first three.
enum class OutputFormat { Table, Csv, Jsonl, Tsv, Xlsx };

// Terminal columns a table cell may take: every card text fits (the longest,
// a 34-bit frame in binary, is 36), and one long line of junk cannot widen the
// column for every row after it. The note and the error are sentences, the
// error quoting the input, so they get more room. CSV and JSON keep them whole.
inline constexpr std::size_t kTableMaxCellColumns = 40;
inline constexpr std::size_t kTableMaxTextColumns = 160;

[[nodiscard]] std::string_view OutputFormatName(OutputFormat format);
[[nodiscard]] std::optional<OutputFormat> OutputFormatFromName(std::string_view name);

struct RowView {
    std::string_view input;
    std::string_view reading;
    const CardTexts* card = nullptr;  // null for a row that failed
    std::string_view error;
};

// The text of `column` in `row`; nullopt where there is no value (a failed
// row, or a WG34 column while the top byte is unknown).
[[nodiscard]] std::optional<std::string_view> CellText(const RowView& row, Column column);

class RowFormatter {
public:
    virtual ~RowFormatter() = default;
    virtual void Begin(std::string& out) = 0;
    virtual void Row(const RowView& row, std::string& out) = 0;
    // Called when the input pauses: rows held back (a table measuring its
    // columns) go out now, so that a person typing sees each answer.
    virtual void EndOfBlock(std::string& out);
    virtual void End(std::string& out);
    // Whether Row may run on several threads, each with its own formatter.
    [[nodiscard]] virtual bool RowsAreIndependent() const = 0;
};

// How CSV writes the cells that echo input (the input and error columns).
enum class CsvEchoCells {
    FormulaGuarded,  // a cell a spreadsheet would run as a formula gets a leading '
    Raw,             // exactly as read, for programs that read the CSV back
};

[[nodiscard]] std::unique_ptr<RowFormatter> MakeRowFormatter(OutputFormat format, std::vector<Column> columns,
                                                             CsvEchoCells csvEchoCells = CsvEchoCells::FormulaGuarded);

// RFC 4180 field: quoted when it holds the delimiter, a quote or a line
// break (tab-separated text: the delimiter a tab).
void AppendCsvField(std::string& out, std::string_view field, char delimiter = ',');
// A field that echoes input: one starting with =, +, -, @, tab or CR, which a
// spreadsheet would run as a formula, gets a leading ' first.
void AppendFormulaGuardedCsvField(std::string& out, std::string_view field, char delimiter = ',');

}  // namespace kavrino::cli
