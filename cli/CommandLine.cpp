#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <sstream>
#include <string_view>

#include "BatchConversion.h"
#include "CardFormats.h"
#include "CliTexts.h"
#include "ColumnList.h"
#include "FormatRows.h"
#include "OutputSink.h"

namespace kavrino::cli {
namespace {

void WriteTo(int fd, std::string_view text) {
    OutputSink sink(fd);
    sink.Write(text);
}

int UsageError(int reportFd, const std::string& message) {
    WriteTo(reportFd, fmt::format(fmt::runtime(texts::kUsageReport), texts::kProgramName, message));
    return kExitUsage;
}

std::vector<std::string> FormNames() {
    std::vector<std::string> names;
    for (const InputForm form : kInputForms) names.emplace_back(InputFormName(form));
    for (const InputForm form : kFormatInputForms) names.emplace_back(InputFormName(form));
    return names;
}

std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const OutputFormat format : {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Jsonl})
        names.emplace_back(OutputFormatName(format));
    return names;
}

std::string FormatIds() {
    std::string ids;
    for (const CardFormat& format : kCardFormats) {
        if (!ids.empty()) ids += ", ";
        ids += format.id;
    }
    return ids;
}

}  // namespace

int RunCommandLine(std::vector<std::string> arguments, int inputFd, int outputFd, int reportFd) {
    CLI::App app{std::string(texts::kHelpDescription), std::string(texts::kProgramName)};
    app.set_version_flag("--version", fmt::format("{} {}", texts::kProgramName, KAVRINO_VERSION));
    app.footer(std::string(texts::kHelpFooter));

    std::vector<std::string> cards;
    std::string from(InputFormName(InputForm::Wg34));
    std::string topByte;
    std::string columns;
    std::string format(OutputFormatName(OutputFormat::Table));
    bool reverseBytes = false;
    bool allReadings = false;
    bool csvRaw = false;
    std::string wiegand;
    int frameBits = 0;
    bool listFormats = false;

    app.add_option("--from", from, std::string(texts::kHelpFrom))->check(CLI::IsMember(FormNames()));
    app.add_option("--top-byte", topByte, std::string(texts::kHelpTopByte))->type_name("HH");
    auto* reverseOption = app.add_flag("--reverse-bytes", reverseBytes, std::string(texts::kHelpReverseBytes));
    app.add_flag("--all-readings", allReadings, std::string(texts::kHelpAllReadings))->excludes(reverseOption);
    app.add_option("--columns", columns, std::string(texts::kHelpColumns))->type_name("LIST");
    app.add_option("--format", format,
                   fmt::format(fmt::runtime(texts::kHelpFormat), kTableMaxCellColumns, kTableMaxTextColumns))
        ->check(CLI::IsMember(FormatNames()));
    app.add_flag("--csv-raw", csvRaw, std::string(texts::kHelpCsvRaw));
    app.add_option("--wiegand", wiegand, std::string(texts::kHelpWiegand))->type_name("ID");
    app.add_option("--bits", frameBits, std::string(texts::kHelpBits))->type_name("N");
    app.add_flag("--list-formats", listFormats, std::string(texts::kHelpListFormats));
    app.add_option("CARD", cards, std::string(texts::kHelpCards));

    try {
        // CLI11 takes the arguments last first.
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = app.exit(error, out, err);
        WriteTo(outputFd, out.str());
        WriteTo(reportFd, err.str());
        return error.get_exit_code() == 0 ? code : kExitUsage;
    }

    if (listFormats) {
        WriteTo(outputFd, FormatListText());
        return kExitSuccess;
    }

    BatchOptions options;
    options.from = *InputFormFromName(from);
    const bool formatForm = IsFormatInputForm(options.from);
    if (!wiegand.empty()) {
        if (!formatForm) return UsageError(reportFd, std::string(texts::kUsageWiegandNeedsForm));
        options.formats.format = FindCardFormat(wiegand);
        if (options.formats.format == nullptr)
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageUnknownWiegand), wiegand, FormatIds()));
    }
    if (options.from == InputForm::FcCn && options.formats.format == nullptr)
        return UsageError(reportFd, std::string(texts::kUsageFcCnNeedsWiegand));
    if (!app.get_option("--bits")->empty()) {
        if (frameBits < 1 || frameBits > kMaxFrameBits)
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBadBits), frameBits, kMaxFrameBits));
        if (options.from != InputForm::Frame) return UsageError(reportFd, std::string(texts::kUsageBitsNeedsFrame));
        if (options.formats.format != nullptr && options.formats.format->bits != frameBits)
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBitsNotFormat), frameBits,
                                                    options.formats.format->id, options.formats.format->bits));
        options.formats.frameBits = frameBits;
    }
    if (formatForm && (reverseBytes || allReadings)) return UsageError(reportFd, std::string(texts::kUsageReadingsOfCards));
    options.format = *OutputFormatFromName(format);
    options.reverseBytes = reverseBytes;
    options.allReadings = allReadings;
    if (csvRaw) {
        if (options.format != OutputFormat::Csv) return UsageError(reportFd, std::string(texts::kUsageCsvRawNotCsv));
        options.csvEchoCells = CsvEchoCells::Raw;
    }
    if (!app.get_option("--top-byte")->empty()) {
        if (!CarriesOnlyLowThreeBytes(options.from) && !formatForm)
            return UsageError(reportFd, std::string(texts::kUsageTopByteNotNeeded));
        options.topByte = ParseTopByte(topByte);
        if (!options.topByte) return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBadTopByte), topByte));
    }
    if (app.get_option("--columns")->empty()) {
        options.columns = formatForm ? DefaultFormatColumns() : DefaultColumns(allReadings);
    } else {
        std::string error;
        auto chosen = ParseColumnList(columns, error, formatForm);
        if (!chosen) return UsageError(reportFd, error);
        options.columns = std::move(*chosen);
        // The candidates of one frame must be told apart.
        if (options.from == InputForm::Frame && options.formats.format == nullptr &&
            std::find(options.columns.begin(), options.columns.end(), Column::Format) == options.columns.end()) {
            const auto input = std::find(options.columns.begin(), options.columns.end(), Column::Input);
            options.columns.insert(input == options.columns.end() ? options.columns.begin() : input + 1,
                                   Column::Format);
        }
        // Rows of one card must be told apart.
        if (allReadings && std::find(options.columns.begin(), options.columns.end(), Column::Reading) ==
                               options.columns.end()) {
            const auto input = std::find(options.columns.begin(), options.columns.end(), Column::Input);
            options.columns.insert(input == options.columns.end() ? options.columns.begin() : input + 1,
                                   Column::Reading);
        }
    }
    try {
        return RunBatch(options, cards, inputFd, outputFd, reportFd);
    } catch (const std::exception& error) {
        WriteTo(reportFd, fmt::format(fmt::runtime(texts::kBatchStopped), texts::kProgramName, error.what()));
        return kExitSomeRowFailed;
    }
}

}  // namespace kavrino::cli
