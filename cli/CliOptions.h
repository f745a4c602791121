#pragma once

// kavrino-cli's options as data: each option's name, kind, values, help
// text, what it excludes and when it applies. CommandLine.cpp builds the
// command line from this table and kavrino-cli-choices writes it out for the
// page, so the page offers exactly what the CLI reads.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "CardColumns.h"
#include "ExportTexts.h"
#include "InputForms.h"
#include "LearnCommand.h"
#include "RowFormats.h"

namespace kavrino::cli {

// What the options set, each starting at its default.
struct CommandLineValues {
    std::vector<std::string> cards;
    std::string from{InputFormName(InputForm::Wg34)};
    std::string readerMode;  // a ReaderModeId; empty: none
    std::string topByte;
    std::string columns;
    std::string format{OutputFormatName(OutputFormat::Table)};
    bool reverseBytes = false;
    bool allReadings = false;
    bool csvRaw = false;
    std::string wiegand;
    std::string layout;
    std::string formatsFile;
    int frameBits = 0;
    bool listFormats = false;
    bool learn = false;
    std::size_t most = kDefaultLearnedLayouts;
    // The exports for an access system (Exports.h).
    std::string encoding{texts::kEncodingUtf8};
    bool noHeader = false;
    std::string header;
    std::string output;
    std::string people;
    std::string input;
    std::string inputColumn;
};

enum class OptionKind {
    Help,        // --help
    Version,     // --version
    Flag,
    Choice,      // one of `values`, checked by the command line
    Number,
    Text,
    CardFormat,  // a format id: `values` are the built-in ones; --formats-file adds more
    Columns,     // a comma-separated list of `values`
    Cards,       // the CARD arguments
};

struct OptionValue {
    std::string name;
    std::string label;  // a card format's label
    int bits = 0;       // a card format's length
    // --from: the columns its rows have; --columns: the least set a column is in.
    ColumnSet columns = ColumnSet::Card;
    // --columns: the sets whose default columns hold it.
    std::vector<ColumnSet> defaultIn;
    bool needsCardFormat = false;  // --from fc-cn: --wiegand or --layout must name the format
    bool onPage = true;            // a value the page's batch panel offers
};

using OptionTarget = std::variant<std::monostate, bool CommandLineValues::*, std::string CommandLineValues::*,
                                  int CommandLineValues::*, std::size_t CommandLineValues::*,
                                  std::vector<std::string> CommandLineValues::*>;

struct CliOption {
    std::string_view name;       // "--from"; texts::kOptionCards for the cards
    std::string_view shortName;  // "-h", or empty
    OptionKind kind = OptionKind::Flag;
    std::string_view valueName;  // --help's word for the value ("HH"); empty: TEXT, INT or UINT by its kind
    std::string help;
    std::vector<OptionValue> values;
    std::vector<std::string_view> excludes;  // options the CLI refuses beside this one
    // The option applies only while `whenOption` has one of `whenValues` (a
    // flag: is given); with no `whenOption`, always.
    std::string_view whenOption;
    std::vector<std::string> whenValues;
    bool batch = false;          // a choice of a batch run, which the page offers
    OptionTarget target;
};

// Every option, in --help's order.
[[nodiscard]] std::span<const CliOption> CliOptions();
// The option of `name`; every name the command line uses is in the table.
[[nodiscard]] const CliOption& FindCliOption(std::string_view name);
// The value of `name` among the option's values, or nullptr.
[[nodiscard]] const OptionValue* FindOptionValue(const CliOption& option, std::string_view name);
// Whether `option` applies with the other options as `values` set them.
[[nodiscard]] bool OptionApplies(const CliOption& option, const CommandLineValues& values);

// Whether `a` and `b` may not be given together (either names the other).
[[nodiscard]] bool OptionsExclude(const CliOption& a, const CliOption& b);

[[nodiscard]] std::string_view ColumnSetName(ColumnSet set);

}  // namespace kavrino::cli
