#pragma once

// The batch: every card given on the command line or every line of the
// input, converted in order into rows; a card that fails gives an error row
// and a report, and the rest go on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AutoReadings.h"
#include "CardColumns.h"
#include "CliTexts.h"
#include "FormatRows.h"
#include "InputForms.h"
#include "Readings.h"
#include "RowFormats.h"

namespace kavrino::cli {

struct BatchOptions {
    InputForm from = InputForm::Wg34;
    // Each line as a desk reader in this mode types it, into a card's columns; `from` stays wg34.
    std::optional<ReaderMode> readerMode;
    FormatChoice formats;  // --wiegand or --layout, --bits and the catalog, for --from frame, fc-cn and auto
    // What formats.catalog and formats.format point into, for as long as the batch runs.
    std::shared_ptr<const FormatCatalog> catalog;
    std::shared_ptr<const CardFormat> layout;
    std::optional<std::uint8_t> topByte;
    bool reverseBytes = false;
    bool allReadings = false;
    std::vector<Column> columns = DefaultColumns(false);
    OutputFormat format = OutputFormat::Table;
    CsvEchoCells csvEchoCells = CsvEchoCells::FormulaGuarded;
    unsigned threads = 0;  // 0: as many as the machine has
    // The short way for plain digit lines writes CSV and JSON Lines itself:
    // off where a formatter of the exports' writes every row.
    bool fastRows = true;
    // How the reports name the cards given in a list (not on standard input),
    // and the number of the first.
    std::string_view cardsWhere = texts::kWhereArgument;
    std::uint64_t firstCardNumber = 1;
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSomeRowFailed = 1;  // also: the input could not be read or the output written
inline constexpr int kExitUsage = 2;

// Reads one card text (trimmed) as `options` ask: in the reader's mode, or in a form of one card
// value (kInputForms).
bool ReadCardAsAsked(const BatchOptions& options, std::string_view text, CardRead& read);

// Converts one card text into its row(s). One converter a thread.
class RowConverter {
public:
    RowConverter(const BatchOptions& options, RowFormatter& formatter);

    // `text` is the trimmed input; `whereKind`/`whereNumber` name it in a
    // report ("line", 3). Appends the row(s) to `out`, and on failure a
    // report to `reports`. Returns whether the card converted.
    bool Convert(std::string_view text, bool tooLong, std::string_view whereKind, std::uint64_t whereNumber,
                 std::string& out, std::string& reports);

private:
    bool Fail(std::string_view input, std::string_view message, std::string_view whereKind,
              std::uint64_t whereNumber, std::string& out, std::string& reports);
    void ReportFailure(std::string_view message, std::string_view whereKind, std::uint64_t whereNumber,
                       std::string& reports);
    // --from frame and fc-cn: one row, or one row a candidate format.
    bool ConvertFormatRows(std::string_view text, std::string_view whereKind, std::uint64_t whereNumber,
                           std::string& out, std::string& reports);

    // --from auto: one row each way the line can be read.
    bool ConvertAutoRows(std::string_view text, std::string_view whereKind, std::uint64_t whereNumber,
                         std::string& out, std::string& reports);

    const BatchOptions& options_;
    RowFormatter& formatter_;
    ColumnBuilder builder_;
    CardRead read_;
    CardTexts texts_;
    std::vector<FormatRow> formatRows_;
    std::vector<Reading> formatReadings_;  // with --all-readings, how each of formatRows_ was turned
    std::vector<AutoReading> autoReadings_;
    std::string formatError_;
};

// Makes the formatter of each thread of a batch; a test can hand in its own.
using RowFormatterFactory = std::function<std::unique_ptr<RowFormatter>(const BatchOptions&)>;
[[nodiscard]] std::unique_ptr<RowFormatter> MakeBatchRowFormatter(const BatchOptions& options);

// Runs the batch over `cards`, or over the lines of `inputFd` when there are
// none. Returns the exit status: kExitSuccess or kExitSomeRowFailed. What
// else goes wrong (memory running out) is thrown, once every thread of the
// batch has stopped.
int RunBatch(const BatchOptions& options, const std::vector<std::string>& cards, int inputFd, int outputFd,
             int reportFd, const RowFormatterFactory& makeFormatter = MakeBatchRowFormatter,
             int* outputError = nullptr);  // set to the errno of a failed write, 0 when none

}  // namespace kavrino::cli
