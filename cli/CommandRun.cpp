#include "CommandRun.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "BatchConversion.h"
#include "CardFormats.h"
#include "CardLayout.h"
#include "CliTexts.h"
#include "ColumnList.h"
#include "ExportTexts.h"
#include "Exports.h"
#include "FileText.h"
#include "FormatRows.h"
#include "LearnCommand.h"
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

bool Applies(std::string_view name, const CommandLineValues& values) {
    return OptionApplies(FindCliOption(name), values);
}

std::string FormatIds(const FormatCatalog& catalog) {
    std::string ids;
    for (const CardFormat* format : catalog.All()) {
        if (!ids.empty()) ids += ", ";
        ids += format->id;
    }
    return ids;
}

// A run that stops on an error it cannot go on from (out of memory, say)
// reports it and exits as a failed batch, not as a crash.
template <typename Run>
int StoppingOnError(int reportFd, Run run) {
    try {
        return run();
    } catch (const std::exception& error) {
        WriteTo(reportFd, fmt::format(fmt::runtime(texts::kBatchStopped), texts::kProgramName, error.what()));
        return kExitSomeRowFailed;
    }
}

// The built-in formats and those of --formats-file; a usage error's message else.
std::string ReadCatalog(const CommandLineValues& chosen, std::shared_ptr<const FormatCatalog>& catalog) {
    std::vector<CardFormat> userFormats;
    if (!chosen.formatsFile.empty()) {
        std::string text;
        std::string error;
        if (!ReadFileText(chosen.formatsFile, kMaxFormatsFileBytes, text, error) ||
            !ReadFormatsText(text, userFormats, error))
            return fmt::format(fmt::runtime(texts::kUsageBadFormatsFile), chosen.formatsFile, error);
    }
    catalog = std::make_shared<const FormatCatalog>(std::move(userFormats));
    return {};
}

// --layout, read once here: a wrong layout is a usage error whatever else is asked.
std::string ReadLayoutOption(const CommandLineValues& chosen, CardFormat& layout) {
    std::string error;
    if (!chosen.layout.empty() && !ParseLayout(chosen.layout, layout, error))
        return fmt::format(fmt::runtime(texts::kUsageBadLayout), error);
    return {};
}

// The first of the exports' options given (Exports.h: xlsx, GBK, person
// lists, files), or the export format chosen; empty for none.
std::string_view ExportOptionGiven(const CommandLineRead& read, OutputFormat outputFormat) {
    for (const std::string_view name : {texts::kOptionEncoding, texts::kOptionNoHeader, texts::kOptionHeader,
                                        texts::kOptionOutput, texts::kOptionPeople, texts::kOptionInput,
                                        texts::kOptionInputColumn})
        if (read.Given(name)) return name;
    if (outputFormat == OutputFormat::Tsv || outputFormat == OutputFormat::Xlsx) return read.values.format;
    return {};
}

int ListFormats(const CommandLineValues& chosen, std::shared_ptr<const FormatCatalog> catalog,
                const CardFormat& layout, OutputFormat outputFormat, int outputFd) {
    // --layout's format is listed after the others, to see it as Kavrino reads it.
    if (!chosen.layout.empty()) {
        std::vector<CardFormat> listed(catalog->Own().begin(), catalog->Own().end());
        listed.push_back(layout);
        catalog = std::make_shared<const FormatCatalog>(std::move(listed));
    }
    WriteTo(outputFd, outputFormat == OutputFormat::Jsonl ? FormatListJsonl(*catalog) : FormatListText(*catalog));
    return kExitSuccess;
}

// --bits, when given, as a frame length; the one check of its value.
std::string FrameBitsProblem(const CommandLineRead& read) {
    return read.Given(texts::kOptionBits) ? BitsError(read.values.frameBits) : std::string();
}

int RunLearnCommand(const CommandLineRead& read, const FormatCatalog& catalog, OutputFormat outputFormat,
                    int inputFd, int outputFd, int reportFd) {
    const CommandLineValues& chosen = read.values;
    if (read.Given(texts::kOptionFrom) || !chosen.wiegand.empty() || !chosen.layout.empty())
        return UsageError(reportFd, std::string(texts::kUsageLearnAlone));
    if (const std::string problem = FrameBitsProblem(read); !problem.empty()) return UsageError(reportFd, problem);
    if (const std::string problem = MostError(chosen.most); !problem.empty()) return UsageError(reportFd, problem);
    if (chosen.csvRaw && !Applies(texts::kOptionCsvRaw, chosen))
        return UsageError(reportFd, std::string(texts::kUsageCsvRawNotCsv));
    LearnOptions options;
    options.frameBits = chosen.frameBits;
    options.most = chosen.most;
    options.format = outputFormat;
    options.csvEchoCells = chosen.csvRaw ? CsvEchoCells::Raw : CsvEchoCells::FormulaGuarded;
    options.catalog = &catalog;
    return StoppingOnError(reportFd, [&] { return RunLearn(options, chosen.cards, inputFd, outputFd, reportFd); });
}

// The format a frame or a facility and card are read in (--wiegand or
// --layout) and --bits, into options.formats.
std::string ChooseCardFormat(const CommandLineRead& read, const OptionValue& form,
                             std::shared_ptr<CardFormat> layout, BatchOptions& options) {
    const CommandLineValues& chosen = read.values;
    if (!chosen.wiegand.empty()) {
        if (!Applies(texts::kOptionWiegand, chosen)) return std::string(texts::kUsageWiegandNeedsForm);
        options.formats.format = options.catalog->Find(chosen.wiegand);
        if (options.formats.format == nullptr)
            return fmt::format(fmt::runtime(texts::kUsageUnknownWiegand), chosen.wiegand,
                               FormatIds(*options.catalog));
    }
    if (!chosen.layout.empty()) {
        if (!Applies(texts::kOptionLayout, chosen)) return std::string(texts::kUsageLayoutNeedsForm);
        options.layout = std::move(layout);
        options.formats.format = options.layout.get();
    }
    if (form.needsCardFormat && options.formats.format == nullptr) return std::string(texts::kUsageFcCnNeedsWiegand);
    if (read.Given(texts::kOptionBits)) {
        if (std::string problem = FrameBitsProblem(read); !problem.empty()) return problem;
        if (!Applies(texts::kOptionBits, chosen)) return std::string(texts::kUsageBitsNeedsFrame);
        const CardFormat* format = options.formats.format;
        if (format != nullptr && format->bits != chosen.frameBits)
            return fmt::format(fmt::runtime(texts::kUsageBitsNotFormat), chosen.frameBits, format->id, format->bits);
        options.formats.frameBits = chosen.frameBits;
    }
    return {};
}

// --top-byte, for the forms and reader modes that leave the card's top byte out.
std::string ChooseTopByte(const CommandLineRead& read, BatchOptions& options) {
    const CommandLineValues& chosen = read.values;
    if (!read.Given(texts::kOptionTopByte)) return {};
    if (options.readerMode) {
        if (ReaderModeCarriesTopByte(*options.readerMode))
            return fmt::format(fmt::runtime(texts::kUsageTopByteNotInMode), ReaderModeIdsWithoutTopByte());
    } else if (!Applies(texts::kOptionTopByte, chosen)) {
        return std::string(texts::kUsageTopByteNotNeeded);
    }
    options.topByte = ParseTopByte(chosen.topByte);
    if (!options.topByte) return fmt::format(fmt::runtime(texts::kUsageBadTopByte), chosen.topByte);
    return {};
}

// Puts `column` just after the input column (first when there is none), unless it is there already.
void EnsureColumnAfterInput(std::vector<Column>& columns, Column column) {
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) return;
    const auto input = std::find(columns.begin(), columns.end(), Column::Input);
    columns.insert(input == columns.end() ? columns.begin() : input + 1, column);
}

// The columns of --columns, else the form's own; with the columns that tell
// a line's several rows apart.
std::string ChooseColumns(const CommandLineRead& read, const OptionValue& form, BatchOptions& options) {
    const CommandLineValues& chosen = read.values;
    const ColumnSet columnSet = form.columns;
    if (!read.Given(texts::kOptionColumns)) {
        options.columns = columnSet == ColumnSet::Auto     ? DefaultAutoColumns()
                          : columnSet == ColumnSet::Format ? DefaultFormatColumns()
                                                           : DefaultColumns(chosen.allReadings);
    } else {
        std::string error;
        // With a person list, a name may be one of its columns, known once the list is read.
        auto listed = ParseColumnList(chosen.columns, error, columnSet,
                                      chosen.people.empty() ? OtherColumnNames::Refused
                                                            : OtherColumnNames::LeftForPeople);
        if (!listed) return error;
        options.columns = std::move(*listed);
        // The candidates of one frame must be told apart, and so must the readings of one line.
        if (options.from == InputForm::Frame && options.formats.format == nullptr)
            EnsureColumnAfterInput(options.columns, Column::Format);
        if (options.from == InputForm::Auto) EnsureColumnAfterInput(options.columns, Column::ReadAs);
    }
    // Rows of one card must be told apart.
    if (chosen.allReadings) EnsureColumnAfterInput(options.columns, Column::Reading);
    return {};
}

// Everything a batch needs from the options, checked against each other.
std::string ReadBatchOptions(const CommandLineRead& read, std::shared_ptr<const FormatCatalog> catalog,
                             std::shared_ptr<CardFormat> layout, OutputFormat outputFormat, BatchOptions& options) {
    const CommandLineValues& chosen = read.values;
    options.from = *InputFormFromName(chosen.from);
    if (!chosen.readerMode.empty()) options.readerMode = ReaderModeFromId(chosen.readerMode);
    options.catalog = std::move(catalog);
    options.formats.catalog = options.catalog.get();
    const OptionValue& form = *FindOptionValue(FindCliOption(texts::kOptionFrom), chosen.from);
    if (std::string problem = ChooseCardFormat(read, form, std::move(layout), options); !problem.empty())
        return problem;
    if (chosen.reverseBytes && !Applies(texts::kOptionReverseBytes, chosen))
        return std::string(texts::kUsageReverseBytesOfCards);
    if (chosen.allReadings && !Applies(texts::kOptionAllReadings, chosen))
        return std::string(texts::kUsageAllReadingsOf);
    options.format = outputFormat;
    options.reverseBytes = chosen.reverseBytes;
    options.allReadings = chosen.allReadings;
    if (chosen.csvRaw) {
        if (!Applies(texts::kOptionCsvRaw, chosen)) return std::string(texts::kUsageCsvRawNotCsv);
        options.csvEchoCells = CsvEchoCells::Raw;
    }
    if (std::string problem = ChooseTopByte(read, options); !problem.empty()) return problem;
    return ChooseColumns(read, form, options);
}

}  // namespace

bool CommandLineRead::Given(std::string_view name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
}

int RunCommandLineRead(const CommandLineRead& read, int inputFd, int outputFd, int reportFd) {
    if (read.status) {
        WriteTo(outputFd, read.output);
        WriteTo(reportFd, read.report);
        return *read.status;
    }
    const CommandLineValues& chosen = read.values;
    std::shared_ptr<const FormatCatalog> catalog;
    if (const std::string problem = ReadCatalog(chosen, catalog); !problem.empty())
        return UsageError(reportFd, problem);
    const OutputFormat outputFormat = *OutputFormatFromName(chosen.format);
    auto layout = std::make_shared<CardFormat>();
    if (const std::string problem = ReadLayoutOption(chosen, *layout); !problem.empty())
        return UsageError(reportFd, problem);
    const std::string_view exportOption = ExportOptionGiven(read, outputFormat);
    if (!exportOption.empty() && chosen.learn) return UsageError(reportFd, std::string(texts::kUsageNotWithLearn));

    if (chosen.listFormats) return ListFormats(chosen, std::move(catalog), *layout, outputFormat, outputFd);
    if (chosen.learn) return RunLearnCommand(read, *catalog, outputFormat, inputFd, outputFd, reportFd);
    if (read.Given(texts::kOptionMost) && !Applies(texts::kOptionMost, chosen))
        return UsageError(reportFd, std::string(texts::kUsageMostNeedsLearn));

    BatchOptions options;
    if (const std::string problem = ReadBatchOptions(read, std::move(catalog), std::move(layout), outputFormat,
                                                     options);
        !problem.empty())
        return UsageError(reportFd, problem);
    return StoppingOnError(reportFd, [&] {
        if (!exportOption.empty()) return RunExportBatch(std::move(options), read, inputFd, outputFd, reportFd);
        return RunBatch(options, chosen.cards, inputFd, outputFd, reportFd);
    });
}

}  // namespace kavrino::cli
