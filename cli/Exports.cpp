#include "Exports.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "BatchWorkers.h"
#include "CliOptions.h"
#include "CliTexts.h"
#include "ColumnList.h"
#include "ExportTexts.h"
#include "FileText.h"
#include "Gbk.h"
#include "OutputFile.h"
#include "OutputSink.h"
#include "PeopleList.h"
#include "ShownText.h"
#include "XlsxReader.h"
#include "XlsxSheet.h"
#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

enum class TextEncoding { Utf8, Utf8Bom, Gbk };

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTextLineEnd = "\r\n";  // as CSV's, which Excel and Notepad read alike
constexpr std::string_view kHeaderItemSeparator = ",";

bool IsTerminal(int fd) {
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) != 0;
#endif
}

// The columns that hold card numbers: text cells in the text style, so that
// a spreadsheet keeps their leading zeros.
bool IsCardNumberColumn(Column column) {
    switch (column) {
        case Column::Input:
        case Column::Wg34:
        case Column::Hex:
        case Column::Wg26:
        case Column::Facility:
        case Column::Card:
        case Column::FacilityCard:
        case Column::Wg26Hex:
        case Column::Frame26:
        case Column::Frame34:
        case Column::Fc:
        case Column::Cn:
        case Column::Frame:
        case Column::FrameBin: return true;
        default: return false;
    }
}

std::string CodePointWords(char32_t codePoint) { return fmt::format("U+{:04X}", static_cast<unsigned>(codePoint)); }

// Appends `text` in GBK; when GBK cannot hold it, returns the error of the
// cell `column` (the character, or bytes that are not UTF-8).
std::optional<std::string> AppendGbkCell(std::string& encoded, std::string_view text, std::string_view column) {
    std::size_t refused = 0;
    if (AppendGbkFromUtf8(encoded, text, refused)) return std::nullopt;
    const Utf8Piece piece = DecodeUtf8At(text, refused);
    return piece.wellFormed
               ? fmt::format(fmt::runtime(texts::kErrorNotGbk), column, CodePointWords(piece.codePoint))
               : fmt::format(fmt::runtime(texts::kErrorNotUtf8), column);
}

// One cell of a row: a column of the person list (its place in the header) or a card column.
using RowSlot = std::variant<std::size_t, Column>;

struct ExportSettings {
    OutputFormat format = OutputFormat::Csv;
    TextEncoding encoding = TextEncoding::Utf8;
    bool header = true;
    std::vector<RowSlot> slots;            // every cell of a row but error, in order
    std::vector<std::string> headerNames;  // each slot's, then error's
    const PersonList* people = nullptr;
    bool guardEchoCells = true;
};

// What the formatter found, for the run to report once the batch is done.
struct ExportOutcome {
    std::string reports;
    bool rowFailed = false;
    std::size_t cards = 0;
    std::vector<std::pair<std::size_t, std::string>> cardsWithoutPerson;  // the card's number, its input
};

class ExportFormatter final : public RowFormatter {
public:
    ExportFormatter(const ExportSettings& settings, ExportOutcome& outcome)
        : settings_(settings), outcome_(outcome) {
        if (settings_.format == OutputFormat::Xlsx)
            sheet_.emplace(TextColumns(), UsableCores() > 1 ? DeflatingAside(MakeZipDeflater()) : MakeZipDeflater());
    }

    void Begin(std::string& out) override {
        if (settings_.format == OutputFormat::Xlsx) {
            if (settings_.header) {
                std::vector<std::optional<std::string_view>> cells(settings_.headerNames.begin(),
                                                                   settings_.headerNames.end());
                sheet_->AddRow(cells);
            }
            return;
        }
        if (settings_.encoding == TextEncoding::Utf8Bom) out += kUtf8ByteOrderMark;
        if (!settings_.header) return;
        std::string line;
        for (std::size_t i = 0; i < settings_.headerNames.size(); ++i) {
            if (i > 0) line += Delimiter();
            AppendCsvField(line, settings_.headerNames[i], Delimiter());
        }
        AppendEncoded(out, line);  // checked to be GBK before the batch starts
        out += kTextLineEnd;
    }

    void Row(const RowView& row, std::string& out) override {
        const std::size_t number = ++outcome_.cards;
        if (settings_.people != nullptr && number > settings_.people->rows.size()) {
            outcome_.cardsWithoutPerson.emplace_back(number, std::string(row.input));
            return;
        }
        cells_.clear();
        echo_.clear();
        for (const RowSlot& slot : settings_.slots) {
            if (const auto* person = std::get_if<std::size_t>(&slot)) {
                // Every row is at least as wide as the header.
                cells_.emplace_back(settings_.people->rows[number - 1][*person]);
                echo_.push_back(true);
            } else {
                const Column column = std::get<Column>(slot);
                cells_.push_back(CellText(row, column));
                echo_.push_back(column == Column::Input);
            }
        }
        if (row.card == nullptr) outcome_.rowFailed = true;
        if (settings_.format == OutputFormat::Xlsx) {
            cells_.push_back(row.card == nullptr ? std::optional(row.error) : std::nullopt);
            sheet_->AddRow(cells_);
            return;
        }
        WriteTextRow(row, number, out);
    }

    void End(std::string& out) override {
        if (!sheet_) return;
        std::string file = sheet_->Finish();
        sheet_.reset();
        // One large block: handed over rather than copied when nothing is before it.
        if (out.empty())
            out.swap(file);
        else
            out += file;
    }

    [[nodiscard]] bool RowsAreIndependent() const override { return false; }

private:
    [[nodiscard]] char Delimiter() const { return settings_.format == OutputFormat::Tsv ? '\t' : ','; }

    [[nodiscard]] std::vector<bool> TextColumns() const {
        std::vector<bool> text;
        for (const RowSlot& slot : settings_.slots) {
            const auto* column = std::get_if<Column>(&slot);
            text.push_back(column != nullptr && IsCardNumberColumn(*column));
        }
        text.push_back(false);  // error
        return text;
    }

    void AppendEncoded(std::string& out, std::string_view text) const {
        if (settings_.encoding == TextEncoding::Gbk) {
            std::size_t refused = 0;
            AppendGbkFromUtf8(out, text, refused);
        } else {
            out += text;
        }
    }

    void AppendField(std::string& out, std::string_view text, bool echo) const {
        if (echo && settings_.guardEchoCells)
            AppendFormulaGuardedCsvField(out, text, Delimiter());
        else
            AppendCsvField(out, text, Delimiter());
    }

    // A CSV or tab-separated line. In GBK, a cell GBK cannot hold is left
    // empty and fails the row, named in its error cell.
    void WriteTextRow(const RowView& row, std::size_t number, std::string& out) {
        const bool gbk = settings_.encoding == TextEncoding::Gbk;
        std::string notGbk;
        std::string field;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i > 0) out += Delimiter();
            if (!cells_[i]) continue;
            field.clear();
            AppendField(field, *cells_[i], echo_[i]);
            if (!gbk) {
                out += field;
                continue;
            }
            std::string encoded;
            if (auto refused = AppendGbkCell(encoded, field, settings_.headerNames[i])) {
                if (notGbk.empty()) notGbk = std::move(*refused);
            } else {
                out += encoded;
            }
        }
        out += Delimiter();
        std::string error = row.card == nullptr ? std::string(row.error) : std::string();
        if (gbk) {
            // The error quotes the input: where the input is no GBK, so is the error.
            std::string encoded;
            if (auto refused = AppendGbkCell(encoded, error, settings_.headerNames.back())) {
                if (notGbk.empty()) notGbk = std::move(*refused);
                error.clear();
            }
            if (!notGbk.empty()) {
                if (!error.empty()) error += texts::kNoteSeparator;
                error += notGbk;
                outcome_.rowFailed = true;
                fmt::format_to(std::back_inserter(outcome_.reports), fmt::runtime(texts::kRowErrorReport),
                               texts::kProgramName, texts::kWhereSheetRow, number,
                               ShowText(notGbk, ControlCharacters::WrittenOut));
            }
        }
        field.clear();
        AppendField(field, error, true);
        AppendEncoded(out, field);
        out += kTextLineEnd;
    }

    const ExportSettings& settings_;
    ExportOutcome& outcome_;
    std::optional<XlsxSheet> sheet_;  // for xlsx
    std::vector<std::optional<std::string_view>> cells_;
    std::vector<bool> echo_;
};

void Write(int fd, std::string_view text) {
    OutputSink sink(fd);
    sink.Write(text);
}

int Usage(int reportFd, std::string_view message) {
    Write(reportFd, fmt::format(fmt::runtime(texts::kUsageReport), texts::kProgramName, message));
    return kExitUsage;
}

int FileFailed(int reportFd, std::string_view option, std::string_view path, std::string_view reason) {
    Write(reportFd, fmt::format("{}: {} {}: {}\n", texts::kProgramName, option, ShowText(path, ControlCharacters::WrittenOut),
                                reason));
    return kExitSomeRowFailed;
}

// The cards of an xlsx --input: the chosen column's cells, from the first
// row below a header (a first row whose cell is no card) to the last.
struct SheetCards {
    std::vector<std::string> cards;
    std::uint64_t firstRow = 1;
    std::string reports;
};

// Whether a cell holds a card of the --from form or --reader-mode (of a card-format form: any digit).
bool ReadsAsCard(const BatchOptions& options, std::string_view text) {
    if (IsFormatInputForm(options.from))
        return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    CardRead read;
    return ReadCardAsAsked(options, text, read);
}

bool PickSheetCards(const XlsxCells& sheet, const BatchOptions& options, std::string_view chosen, SheetCards& picked,
                    std::string& error) {
    std::size_t width = 0;
    for (const auto& row : sheet.rows) width = std::max(width, row.size());
    const auto cellAt = [&sheet](std::size_t row, std::size_t column) -> const XlsxCell* {
        return column < sheet.rows[row].size() ? &sheet.rows[row][column] : nullptr;
    };
    std::optional<std::size_t> column;
    bool byHeader = false;
    if (!chosen.empty()) {
        for (std::size_t i = 0; i < width && !column; ++i)
            if (XlsxSheet::ColumnLetters(i) == chosen) {
                column = i;
            } else if (!sheet.rows.empty() && cellAt(0, i) != nullptr && cellAt(0, i)->text == chosen) {
                column = i;
                byHeader = true;
            }
        if (!column) {
            error = fmt::format("no column {} (by letter, or by its header in the first row)", chosen);
            return false;
        }
    } else {
        for (std::size_t i = 0; i < width && !column; ++i)
            for (std::size_t row = 0; row < sheet.rows.size() && !column; ++row)
                if (const XlsxCell* cell = cellAt(row, i); cell != nullptr && ReadsAsCard(options, cell->text))
                    column = i;
        if (!column) {
            error = "no column holds a card";
            return false;
        }
    }
    std::size_t first = 0;
    if (!sheet.rows.empty()) {
        const XlsxCell* top = cellAt(0, *column);
        if (byHeader || top == nullptr || !ReadsAsCard(options, top->text)) first = 1;
    }
    std::size_t last = sheet.rows.size();
    while (last > first && (cellAt(last - 1, *column) == nullptr || cellAt(last - 1, *column)->text.empty())) --last;
    std::size_t expected = first < sheet.rowNumbers.size() ? sheet.rowNumbers[first] : 1;
    picked.firstRow = expected;
    for (std::size_t row = first; row < last; ++row) {
        // Rows the sheet leaves out are empty cells of the column.
        for (; expected < sheet.rowNumbers[row]; ++expected) picked.cards.emplace_back();
        const XlsxCell* cell = cellAt(row, *column);
        picked.cards.push_back(cell != nullptr ? cell->text : std::string());
        if (cell != nullptr && cell->digitsLost)
            picked.reports += fmt::format(fmt::runtime(texts::kReportDigitsLost), texts::kProgramName,
                                          XlsxSheet::ColumnLetters(*column) + std::to_string(sheet.rowNumbers[row]),
                                          cell->text);
        ++expected;
    }
    return true;
}

// The cells of a row. Without a person list, the card columns. With one,
// --columns may name its columns too, by their header, among the card
// columns (a name that is a card column's is that column: a person list's
// header may share their names); then only those are written, where named.
// When it names none, all of them come first.
bool ChooseRowSlots(const std::vector<Column>& cardColumns, const CommandLineRead& read, const PersonList* people,
                    const PersonColumns& personColumns, std::vector<RowSlot>& slots, std::string& error) {
    if (people == nullptr) {
        slots.assign(cardColumns.begin(), cardColumns.end());
        return true;
    }
    const ColumnSet allowed = FindOptionValue(FindCliOption(texts::kOptionFrom), read.values.from)->columns;
    // Each person column named, after how many card columns.
    std::vector<std::pair<std::size_t, std::size_t>> named;
    std::vector<bool> taken(people->header.size());
    std::size_t cardNames = 0;
    if (read.Given(texts::kOptionColumns))
        for (const std::string_view name : ColumnListNames(read.values.columns)) {
            if (ColumnFromName(name)) {
                ++cardNames;
                continue;
            }
            const auto column = personColumns.Find(name);
            if (!column) {
                std::string headers;
                for (const std::string& header : people->header)
                    headers += (headers.empty() ? "" : ",") + ShowText(header, ControlCharacters::WrittenOut);
                error = fmt::format(fmt::runtime(texts::kUsageUnknownColumnWithPeople), name,
                                    KnownColumnNames(allowed), headers);
                return false;
            }
            if (taken[*column]) {
                error = fmt::format(fmt::runtime(texts::kUsagePersonColumnTwice), name);
                return false;
            }
            taken[*column] = true;
            named.emplace_back(cardNames, *column);
        }
    if (cardColumns.empty()) {
        error = fmt::format(fmt::runtime(texts::kUsageNoCardColumn), KnownColumnNames(allowed));
        return false;
    }
    if (named.empty())
        for (std::size_t column = 0; column < people->header.size(); ++column) named.emplace_back(0, column);
    auto person = named.begin();
    for (std::size_t at = 0; at <= cardColumns.size(); ++at) {
        for (; person != named.end() && person->first == at; ++person) slots.emplace_back(person->second);
        if (at < cardColumns.size()) slots.emplace_back(cardColumns[at]);
    }
    return true;
}

// The cell --header's `key` names: error or a card column by its name first (the
// last, where one is written twice), as a person list's header may share
// their names; else a person column written, by its header.
std::optional<std::size_t> HeaderKeyCell(const std::vector<RowSlot>& slots, const PersonColumns& personColumns,
                                         std::string_view key) {
    if (key == texts::kColumnError) return slots.size();
    for (std::size_t i = slots.size(); i-- > 0;)
        if (const auto* column = std::get_if<Column>(&slots[i]); column != nullptr && ColumnName(*column) == key)
            return i;
    if (const auto person = personColumns.Find(key))
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (const auto* column = std::get_if<std::size_t>(&slots[i]); column != nullptr && *column == *person)
                return i;
    return std::nullopt;
}

}  // namespace

int RunExportBatch(BatchOptions options, const CommandLineRead& read, int inputFd, int outputFd, int reportFd) {
    const CommandLineValues& values = read.values;
    const bool exportFormat = options.format == OutputFormat::Csv || options.format == OutputFormat::Tsv ||
                              options.format == OutputFormat::Xlsx;
    if (read.Given(texts::kOptionEncoding) && !OptionApplies(FindCliOption(texts::kOptionEncoding), values))
        return Usage(reportFd, texts::kUsageEncodingNeedsText);
    for (const std::string_view name : {texts::kOptionNoHeader, texts::kOptionHeader, texts::kOptionPeople})
        if (read.Given(name) && !exportFormat)
            return Usage(reportFd, fmt::format(fmt::runtime(texts::kUsageNeedsExportFormat), name));
    const bool withPeople = !values.people.empty();
    if (withPeople && (options.allReadings || options.from == InputForm::Auto ||
                       (options.from == InputForm::Frame && options.formats.format == nullptr)))
        return Usage(reportFd, texts::kUsagePeopleOneRowACard);
    if (!values.input.empty() && !values.cards.empty()) return Usage(reportFd, texts::kUsageInputAndCards);
    if (options.format == OutputFormat::Xlsx && values.output.empty() && IsTerminal(outputFd))
        return Usage(reportFd, texts::kUsageXlsxToTerminal);

    PersonList people;
    if (withPeople) {
        std::string bytes;
        std::string error;
        if (!ReadFileText(values.people, kMaxListFileBytes, bytes, error) || !ReadPersonList(bytes, people, error))
            return FileFailed(reportFd, texts::kOptionPeople, values.people, error);
    }

    std::vector<std::string> cards = values.cards;
    std::string inputReports;
    int inputFileFd = -1;
    if (!values.input.empty()) {
        std::string bytes;
        std::string error;
        if (!ReadFileText(values.input, kMaxListFileBytes, bytes, error))
            return FileFailed(reportFd, texts::kOptionInput, values.input, error);
        if (LooksLikeZip(bytes)) {
            XlsxCells sheet;
            SheetCards picked;
            if (!ReadFirstSheet(bytes, sheet, error) || !PickSheetCards(sheet, options, values.inputColumn, picked, error))
                return FileFailed(reportFd, texts::kOptionInput, values.input, error);
            cards = std::move(picked.cards);
            options.cardsWhere = texts::kWhereSheetRow;
            options.firstCardNumber = picked.firstRow;
            inputReports = std::move(picked.reports);
            if (cards.empty()) return FileFailed(reportFd, texts::kOptionInput, values.input, "no cards in the sheet");
        } else {
            if (!values.inputColumn.empty()) return Usage(reportFd, texts::kUsageInputColumnNeedsXlsx);
            inputFileFd = OpenFileForReading(values.input);
            if (inputFileFd < 0)
                return FileFailed(reportFd, texts::kOptionInput, values.input, std::strerror(errno));
            inputFd = inputFileFd;
        }
    } else if (!values.inputColumn.empty()) {
        return Usage(reportFd, texts::kUsageInputColumnNeedsXlsx);
    }
    struct InputClose {
        int fd;
        ~InputClose() {
            if (fd >= 0) close(fd);
        }
    } inputClose{inputFileFd};

    ExportSettings settings;
    settings.format = options.format;
    settings.encoding = values.encoding == texts::kEncodingGbk        ? TextEncoding::Gbk
                        : values.encoding == texts::kEncodingUtf8Bom ? TextEncoding::Utf8Bom
                                                                      : TextEncoding::Utf8;
    settings.header = !values.noHeader;
    settings.people = withPeople ? &people : nullptr;
    settings.guardEchoCells = options.csvEchoCells == CsvEchoCells::FormulaGuarded;
    const PersonColumns personColumns(people);
    if (std::string error;
        !ChooseRowSlots(options.columns, read, settings.people, personColumns, settings.slots, error))
        return Usage(reportFd, error);
    for (const RowSlot& slot : settings.slots) {
        if (const auto* person = std::get_if<std::size_t>(&slot))
            settings.headerNames.push_back(people.header[*person]);
        else
            settings.headerNames.emplace_back(ColumnName(std::get<Column>(slot)));
    }
    settings.headerNames.emplace_back(texts::kColumnError);
    if (!values.header.empty()) {
        std::vector<std::string> keys = settings.headerNames;
        std::string_view rest = values.header;
        while (true) {
            const std::size_t end = rest.find(kHeaderItemSeparator);
            const std::string_view item = rest.substr(0, end);
            const std::size_t equals = item.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return Usage(reportFd, fmt::format(fmt::runtime(texts::kUsageBadHeaderItem), item));
            const std::string_view key = item.substr(0, equals);
            const std::optional<std::size_t> found = HeaderKeyCell(settings.slots, personColumns, key);
            if (!found) {
                std::string known;
                for (const std::string& each : keys) known += (known.empty() ? "" : ", ") + each;
                return Usage(reportFd, fmt::format(fmt::runtime(texts::kUsageUnknownHeaderColumn), key, known));
            }
            settings.headerNames[*found] = std::string(item.substr(equals + 1));
            if (end == std::string_view::npos) break;
            rest = rest.substr(end + 1);
        }
    }
    if (settings.encoding == TextEncoding::Gbk && settings.header)
        for (const std::string& name : settings.headerNames) {
            std::string encoded;
            if (const auto refused = AppendGbkCell(encoded, name, fmt::format("header '{}'", name)))
                return Usage(reportFd, fmt::format(fmt::runtime(texts::kUsageHeaderNotGbk), *refused));
        }

    OutputFile file;
    if (!values.output.empty()) {
        std::string error;
        if (!file.Open(values.output, error)) return FileFailed(reportFd, texts::kOptionOutput, values.output, error);
        outputFd = file.Fd();
    }

    Write(reportFd, inputReports);
    ExportOutcome outcome;
    RowFormatterFactory factory = MakeBatchRowFormatter;
    if (exportFormat) {
        options.fastRows = false;
        factory = [&settings, &outcome](const BatchOptions&) -> std::unique_ptr<RowFormatter> {
            return std::make_unique<ExportFormatter>(settings, outcome);
        };
    }
    int writeError = 0;
    int status = RunBatch(options, cards, inputFd, outputFd, reportFd, factory, &writeError);
    std::string reports = outcome.reports;
    if (withPeople && outcome.cards != people.rows.size()) {
        reports += fmt::format(fmt::runtime(texts::kReportCountsDiffer), texts::kProgramName, people.rows.size(),
                               outcome.cards);
        for (std::size_t i = outcome.cards; i < people.rows.size(); ++i)
            reports += fmt::format(fmt::runtime(texts::kReportPersonWithoutCard), texts::kProgramName,
                                   people.rowNumbers[i], PersonWords(people, i));
        for (const auto& [number, input] : outcome.cardsWithoutPerson)
            reports += fmt::format(fmt::runtime(texts::kReportCardWithoutPerson), texts::kProgramName, number,
                                   ShowText(input, ControlCharacters::WrittenOut));
        status = kExitSomeRowFailed;
    }
    if (outcome.rowFailed) status = kExitSomeRowFailed;
    Write(reportFd, reports);
    if (!values.output.empty()) {
        if (writeError != 0) return kExitSomeRowFailed;  // reported by the batch; the new file is removed
        std::string error;
        if (!file.Commit(error)) return FileFailed(reportFd, texts::kOptionOutput, values.output, error);
    }
    return status;
}

}  // namespace kavrino::cli
