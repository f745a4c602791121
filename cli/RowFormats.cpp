#include "RowFormats.h"

#include <algorithm>
#include <utility>

#include "CliTexts.h"
#include "ExportTexts.h"
#include "JsonText.h"
#include "ShownText.h"

namespace kavrino::cli {
namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";  // RFC 4180
constexpr std::string_view kTableGap = "  ";
// A table measures its columns on at most this many rows; with every cell
// capped below, what it holds back stays small however long the input.
constexpr std::size_t kTableMeasuredRows = 1000;

bool IsWg34Column(Column column) {
    return column == Column::Wg34 || column == Column::Hex || column == Column::Frame34;
}

// The note is a sentence, and a 48-bit frame in binary is longer than a cell.
bool IsLongTextColumn(Column column) {
    return column == Column::Note || column == Column::FrameBin || column == Column::Fields ||
           column == Column::Layout;
}

class CsvFormatter final : public RowFormatter {
public:
    CsvFormatter(std::vector<Column> columns, CsvEchoCells echoCells)
        : columns_(std::move(columns)), guardEchoCells_(echoCells == CsvEchoCells::FormulaGuarded) {}

    void Begin(std::string& out) override {
        for (const Column column : columns_) {
            out += ColumnName(column);
            out += ',';
        }
        out += texts::kColumnError;
        out += kCsvLineEnd;
    }

    void Row(const RowView& row, std::string& out) override {
        for (const Column column : columns_) {
            if (const auto text = CellText(row, column)) {
                if (column == Column::Input)
                    AppendEchoField(out, *text);
                else
                    AppendCsvField(out, *text);
            }
            out += ',';
        }
        AppendEchoField(out, row.error);
        out += kCsvLineEnd;
    }

    [[nodiscard]] bool RowsAreIndependent() const override { return true; }

private:
    void AppendEchoField(std::string& out, std::string_view text) const {
        if (guardEchoCells_)
            AppendFormulaGuardedCsvField(out, text);
        else
            AppendCsvField(out, text);
    }

    std::vector<Column> columns_;
    bool guardEchoCells_;
};

class JsonlFormatter final : public RowFormatter {
public:
    explicit JsonlFormatter(std::vector<Column> columns) : columns_(std::move(columns)) {}

    void Begin(std::string&) override {}

    void Row(const RowView& row, std::string& out) override {
        out += '{';
        bool first = true;
        for (const Column column : columns_) {
            if (!first) out += ',';
            first = false;
            AppendKey(out, ColumnName(column));
            const auto text = CellText(row, column);
            if (!text)
                out += "null";
            else if (column == Column::Fields)
                AppendFieldsObject(out, *row.card);
            else if (IsNumberColumn(column))
                out += *text;  // decimal digits only: a JSON number as it stands
            else
                AppendJsonString(out, *text);
        }
        if (row.card == nullptr) {
            if (!first) out += ',';
            AppendKey(out, texts::kColumnError);
            AppendJsonString(out, row.error);
        }
        out += "}\n";
    }

    [[nodiscard]] bool RowsAreIndependent() const override { return true; }

private:
    // The format's length and field values are numbers; the card numbers that
    // keep their leading zeros (wg34, wg26) stay strings.
    static bool IsNumberColumn(Column column) {
        return column == Column::Bits || column == Column::Fc || column == Column::Cn;
    }

    static void AppendFieldsObject(std::string& out, const CardTexts& card) {
        out += '{';
        const std::vector<FormatField>& fields = card.formatOf->fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += ',';
            AppendKey(out, fields[i].name);
            out += std::to_string(card.fieldValues[i]);
        }
        out += '}';
    }

    static void AppendKey(std::string& out, std::string_view key) {
        out += '"';
        out += key;
        out += "\":";
    }

    std::vector<Column> columns_;
};

class TableFormatter final : public RowFormatter {
public:
    explicit TableFormatter(std::vector<Column> columns) : columns_(std::move(columns)) {
        widths_.reserve(columns_.size());
        for (const Column column : columns_) widths_.push_back(ColumnName(column).size());
    }

    void Begin(std::string&) override {}

    void Row(const RowView& row, std::string& out) override {
        if (headerWritten_) {
            Fill(row, scratch_);  // reuses the strings of the row before
            Write(scratch_, out);
            return;
        }
        HeldRow held;
        Fill(row, held);
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (row.card != nullptr || columns_[i] == Column::Input)
                widths_[i] = std::max(widths_[i], held.cells[i].columns);
        held_.push_back(std::move(held));
        if (held_.size() >= kTableMeasuredRows) EndOfBlock(out);
    }

    void EndOfBlock(std::string& out) override {
        if (headerWritten_ || held_.empty()) return;
        HeldRow header;
        for (const Column column : columns_)
            header.cells.push_back(Cell{std::string(ColumnName(column)), ColumnName(column).size()});
        Write(header, out);
        headerWritten_ = true;
        for (const HeldRow& held : held_) Write(held, out);
        held_.clear();
        held_.shrink_to_fit();
    }

    void End(std::string& out) override { EndOfBlock(out); }

    [[nodiscard]] bool RowsAreIndependent() const override { return false; }

private:
    struct Cell {
        std::string text;         // as a terminal is to show it
        std::size_t columns = 0;  // terminal columns it takes
    };
    struct HeldRow {
        std::vector<Cell> cells;
        std::string error;  // set on a failed row, which shows it after the input
    };

    void Fill(const RowView& row, HeldRow& held) const {
        held.cells.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const auto text = CellText(row, columns_[i]);
            Cell& cell = held.cells[i];
            cell.text.clear();
            cell.columns = AppendForTerminal(
                cell.text, text ? *text : (row.card == nullptr ? std::string_view{} : texts::kTableUnknownValue),
                IsLongTextColumn(columns_[i]) ? kTableMaxTextColumns : kTableMaxCellColumns);
        }
        held.error.clear();
        if (row.card == nullptr) {
            held.error = texts::kTableErrorPrefix;
            AppendForTerminal(held.error, row.error, kTableMaxTextColumns);
        }
    }

    void Write(const HeldRow& row, std::string& out) const {
        const std::size_t lineStart = out.size();
        bool errorWritten = row.error.empty();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0) out += kTableGap;
            // A failed row shows its input, and its error in place of the values.
            if (!errorWritten && columns_[i] != Column::Input) {
                out += row.error;
                errorWritten = true;
                break;
            }
            out += row.cells[i].text;
            if (row.cells[i].columns < widths_[i]) out.append(widths_[i] - row.cells[i].columns, ' ');
        }
        if (!errorWritten) {
            out += kTableGap;
            out += row.error;
        }
        // No blanks at the end of a line.
        const auto last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos || last < lineStart ? lineStart : last + 1);
        out += '\n';
    }

    std::vector<Column> columns_;
    std::vector<std::size_t> widths_;
    std::vector<HeldRow> held_;
    HeldRow scratch_;
    bool headerWritten_ = false;
};

}  // namespace

void RowFormatter::EndOfBlock(std::string&) {}
void RowFormatter::End(std::string&) {}

std::string_view OutputFormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::Table: return texts::kFormatTable;
        case OutputFormat::Csv: return texts::kFormatCsv;
        case OutputFormat::Jsonl: return texts::kFormatJsonl;
        case OutputFormat::Tsv: return texts::kFormatTsv;
        case OutputFormat::Xlsx: return texts::kFormatXlsx;
    }
    return texts::kFormatTable;
}

std::optional<OutputFormat> OutputFormatFromName(std::string_view name) {
    for (const OutputFormat format :
         {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Jsonl, OutputFormat::Tsv, OutputFormat::Xlsx})
        if (OutputFormatName(format) == name) return format;
    return std::nullopt;
}

std::optional<std::string_view> CellText(const RowView& row, Column column) {
    if (column == Column::Input) return row.input;
    if (row.card == nullptr) return std::nullopt;
    const CardTexts& card = *row.card;
    if (!card.wg34Known && IsWg34Column(column)) return std::nullopt;
    if (!card.cardKnown && IsCardValueColumn(column)) return std::nullopt;
    if (card.format.empty() && IsFormatColumn(column) && !IsAutoColumn(column)) return std::nullopt;
    switch (column) {
        case Column::Input: return row.input;
        case Column::Reading: return row.reading;
        case Column::Wg34: return card.wg34;
        case Column::Hex: return card.hex;
        case Column::Wg26: return card.wg26;
        case Column::Facility: return card.facility;
        case Column::Card: return card.card;
        case Column::FacilityCard: return card.facilityCard;
        case Column::Wg26Hex: return card.wg26Hex;
        case Column::Frame26: return card.frame26;
        case Column::Frame34: return card.frame34;
        case Column::Note: return card.note;
        case Column::Format: return card.format;
        case Column::Bits: return card.bits;
        case Column::Fc:
            if (card.fc.empty()) return std::nullopt;  // a format without a facility
            return card.fc;
        case Column::Cn: return card.cn;
        case Column::Frame: return card.frame;
        case Column::FrameBin: return card.frameBin;
        case Column::Parity: return card.parity;
        case Column::Confidence: return card.confidence;
        case Column::Fields: return card.fields;
        case Column::Layout: return card.layout;
        case Column::ReadAs:
            if (card.readAs.empty()) return std::nullopt;
            return card.readAs;
        case Column::Verdict:
            if (card.verdict.empty()) return std::nullopt;
            return card.verdict;
    }
    return std::nullopt;
}

std::unique_ptr<RowFormatter> MakeRowFormatter(OutputFormat format, std::vector<Column> columns,
                                              CsvEchoCells csvEchoCells) {
    switch (format) {
        case OutputFormat::Table: return std::make_unique<TableFormatter>(std::move(columns));
        case OutputFormat::Csv: return std::make_unique<CsvFormatter>(std::move(columns), csvEchoCells);
        case OutputFormat::Jsonl: return std::make_unique<JsonlFormatter>(std::move(columns));
        case OutputFormat::Tsv:
        case OutputFormat::Xlsx: break;
    }
    return nullptr;
}

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
    const bool plain = std::none_of(field.begin(), field.end(), [delimiter](char c) {
        return c == delimiter || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendFormulaGuardedCsvField(std::string& out, std::string_view field, char delimiter) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (field.empty() || kFormulaStarts.find(field.front()) == std::string_view::npos) {
        AppendCsvField(out, field, delimiter);
        return;
    }
    std::string guarded;
    guarded.reserve(field.size() + 1);
    guarded += '\'';
    guarded += field;
    AppendCsvField(out, guarded, delimiter);
}

}  // namespace kavrino::cli
