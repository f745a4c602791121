#include "RowFormats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "CliTexts.h"

namespace kavrino::cli {
namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";  // RFC 4180
constexpr std::string_view kTableGap = "  ";
// A table measures its columns on at most this many rows; with every cell
// capped below, what it holds back stays small however long the input.
constexpr std::size_t kTableMeasuredRows = 1000;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026 "…", one terminal column
constexpr std::size_t kEscapedByteColumns = 4;  // "\x1B"

bool IsWg34Column(Column column) {
    return column == Column::Wg34 || column == Column::Hex || column == Column::Frame34;
}

// The note is a sentence, and a 48-bit frame in binary is longer than a cell.
bool IsLongTextColumn(Column column) { return column == Column::Note || column == Column::FrameBin; }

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
            if (const auto text = CellText(row, column))
                AppendJsonString(out, *text);
            else
                out += "null";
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

// One step of text as a terminal is shown it: a character, or a byte that is
// shown escaped.
struct TerminalUnit {
    std::size_t bytes = 1;
    std::size_t columns = 1;
    bool escaped = false;
};

// The length of the UTF-8 sequence at the start of `text`, with its code
// point; 0 when the bytes there are not UTF-8 (stray, overlong, surrogate,
// above U+10FFFF, or cut short).
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    char32_t value = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i > 1 && (byte(i) & 0xC0U) != 0x80U) return 0;
        value = (value << 6U) | (byte(i) & 0x3FU);
    }
    codePoint = value;
    return length;
}

struct CodePointRange {
    char32_t first;
    char32_t last;
};

bool InRanges(char32_t codePoint, std::span<const CodePointRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [codePoint](const CodePointRange& range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

// Terminal widths of the common cases (terminals differ on the rare ones):
// combining marks and zero-width format characters take no column, East
// Asian wide and full-width characters and most emoji take two.
constexpr std::array kZeroWidth = {
    CodePointRange{0x0300, 0x036F}, CodePointRange{0x0483, 0x0489}, CodePointRange{0x0591, 0x05BD},
    CodePointRange{0x0610, 0x061A}, CodePointRange{0x064B, 0x065F}, CodePointRange{0x1AB0, 0x1AFF},
    CodePointRange{0x1DC0, 0x1DFF}, CodePointRange{0x200B, 0x200F}, CodePointRange{0x202A, 0x202E},
    CodePointRange{0x2060, 0x2064}, CodePointRange{0x20D0, 0x20FF}, CodePointRange{0xFE00, 0xFE0F},
    CodePointRange{0xFE20, 0xFE2F}, CodePointRange{0xFEFF, 0xFEFF}, CodePointRange{0xE0100, 0xE01EF},
};
constexpr std::array kDoubleWidth = {
    CodePointRange{0x1100, 0x115F},   CodePointRange{0x2E80, 0x303E},   CodePointRange{0x3041, 0x33FF},
    CodePointRange{0x3400, 0x4DBF},   CodePointRange{0x4E00, 0x9FFF},   CodePointRange{0xA000, 0xA4CF},
    CodePointRange{0xAC00, 0xD7A3},   CodePointRange{0xF900, 0xFAFF},   CodePointRange{0xFE30, 0xFE4F},
    CodePointRange{0xFF00, 0xFF60},   CodePointRange{0xFFE0, 0xFFE6},   CodePointRange{0x1F300, 0x1F64F},
    CodePointRange{0x1F900, 0x1F9FF}, CodePointRange{0x20000, 0x3FFFD},
};

TerminalUnit NextTerminalUnit(std::string_view text) {
    if (text.front() >= 0x20 && text.front() < 0x7F) return {};
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, codePoint);
    if (length == 0) return {1, kEscapedByteColumns, true};
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
        return {length, length * kEscapedByteColumns, true};
    if (InRanges(codePoint, kZeroWidth)) return {length, 0, false};
    if (InRanges(codePoint, kDoubleWidth)) return {length, 2, false};
    return {length, 1, false};
}

void AppendTerminalUnits(std::string& out, std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    while (!text.empty()) {
        const TerminalUnit unit = NextTerminalUnit(text);
        if (!unit.escaped) {
            out += text.substr(0, unit.bytes);
        } else {
            for (std::size_t i = 0; i < unit.bytes; ++i) {
                const auto byte = static_cast<unsigned char>(text[i]);
                out += "\\x";
                out += kHexDigits[byte >> 4U];
                out += kHexDigits[byte & 0xFU];
            }
        }
        text.remove_prefix(unit.bytes);
    }
}

}  // namespace

void RowFormatter::EndOfBlock(std::string&) {}
void RowFormatter::End(std::string&) {}

std::string_view OutputFormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::Table: return texts::kFormatTable;
        case OutputFormat::Csv: return texts::kFormatCsv;
        case OutputFormat::Jsonl: return texts::kFormatJsonl;
    }
    return texts::kFormatTable;
}

std::optional<OutputFormat> OutputFormatFromName(std::string_view name) {
    for (const OutputFormat format : {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Jsonl})
        if (OutputFormatName(format) == name) return format;
    return std::nullopt;
}

std::optional<std::string_view> CellText(const RowView& row, Column column) {
    if (column == Column::Input) return row.input;
    if (row.card == nullptr) return std::nullopt;
    const CardTexts& card = *row.card;
    if (!card.wg34Known && IsWg34Column(column)) return std::nullopt;
    if (!card.cardKnown && IsCardValueColumn(column)) return std::nullopt;
    if (card.format.empty() && IsFormatColumn(column)) return std::nullopt;
    switch (column) {
        case Column::Input: return row.input;
        case Column::Reading: return row.reading;
        case Column::Wg34: return card.wg34;
        case Column::Hex: return card.hex;
        case Column::Wg26: return card.wg26;
        case Column::Facility: return card.facility;
        case Column::Card: return card.card;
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
    }
    return std::nullopt;
}

std::unique_ptr<RowFormatter> MakeRowFormatter(OutputFormat format, std::vector<Column> columns,
                                              CsvEchoCells csvEchoCells) {
    switch (format) {
        case OutputFormat::Table: return std::make_unique<TableFormatter>(std::move(columns));
        case OutputFormat::Csv: return std::make_unique<CsvFormatter>(std::move(columns), csvEchoCells);
        case OutputFormat::Jsonl: return std::make_unique<JsonlFormatter>(std::move(columns));
    }
    return nullptr;
}

void AppendCsvField(std::string& out, std::string_view field) {
    const bool plain = std::none_of(field.begin(), field.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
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

void AppendFormulaGuardedCsvField(std::string& out, std::string_view field) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (field.empty() || kFormulaStarts.find(field.front()) == std::string_view::npos) {
        AppendCsvField(out, field);
        return;
    }
    std::string guarded;
    guarded.reserve(field.size() + 1);
    guarded += '\'';
    guarded += field;
    AppendCsvField(out, guarded);
}

void AppendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string EscapeForTerminal(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendTerminalUnits(escaped, text);
    return escaped;
}

std::size_t AppendForTerminal(std::string& out, std::string_view text, std::size_t maxColumns) {
    // Card texts are plain ASCII: one column a byte, nothing to escape.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (plain && text.size() <= maxColumns) {
        out += text;
        return text.size();
    }
    // A character that takes no column (a combining mark) still counts one
    // towards the limit, so that a run of them stays short too.
    const auto weight = [](const TerminalUnit& unit) { return std::max<std::size_t>(unit.columns, 1); };
    std::size_t totalWeight = 0;
    std::size_t totalColumns = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const TerminalUnit unit = NextTerminalUnit(rest);
        totalWeight += weight(unit);
        totalColumns += unit.columns;
        rest.remove_prefix(unit.bytes);
    }
    if (totalWeight <= maxColumns) {
        AppendTerminalUnits(out, text);
        return totalColumns;
    }
    if (maxColumns == 0) return 0;
    // The start gets the odd place; the end never starts with a combining
    // mark cut off from its letter.
    const std::size_t headBudget = maxColumns / 2;
    const std::size_t tailBudget = maxColumns - 1 - headBudget;
    std::size_t at = 0;
    std::size_t headWeight = 0;
    std::size_t headColumns = 0;
    while (at < text.size()) {
        const TerminalUnit unit = NextTerminalUnit(text.substr(at));
        if (headWeight + weight(unit) > headBudget) break;
        headWeight += weight(unit);
        headColumns += unit.columns;
        at += unit.bytes;
    }
    const std::size_t headEnd = at;
    std::size_t weightBefore = headWeight;
    std::size_t columnsBefore = headColumns;
    while (at < text.size()) {
        const TerminalUnit unit = NextTerminalUnit(text.substr(at));
        if (totalWeight - weightBefore <= tailBudget && unit.columns > 0) break;
        weightBefore += weight(unit);
        columnsBefore += unit.columns;
        at += unit.bytes;
    }
    AppendTerminalUnits(out, text.substr(0, headEnd));
    out += kEllipsis;
    AppendTerminalUnits(out, text.substr(at));
    return headColumns + 1 + (totalColumns - columnsBefore);
}

}  // namespace kavrino::cli
