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
    const auto given = [&read](std::string_view name) { return read.Given(name); };

    std::vector<CardFormat> userFormats;
    if (!chosen.formatsFile.empty()) {
        std::string text;
        std::string error;
        if (!ReadFileText(chosen.formatsFile, kMaxFormatsFileBytes, text, error) ||
            !ReadFormatsText(text, userFormats, error))
            return UsageError(reportFd,
                              fmt::format(fmt::runtime(texts::kUsageBadFormatsFile), chosen.formatsFile, error));
    }
    auto catalog = std::make_shared<const FormatCatalog>(std::move(userFormats));
    const OutputFormat outputFormat = *OutputFormatFromName(chosen.format);

    // Read once here: a wrong layout is a usage error whatever else is asked.
    auto parsedLayout = std::make_shared<CardFormat>();
    if (!chosen.layout.empty()) {
        std::string error;
        if (!ParseLayout(chosen.layout, *parsedLayout, error))
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBadLayout), error));
    }

    // The exports' options (Exports.h: xlsx, GBK, person lists, files).
    std::string_view exportOption;
    for (const std::string_view name : {texts::kOptionEncoding, texts::kOptionNoHeader, texts::kOptionHeader,
                                        texts::kOptionOutput, texts::kOptionPeople, texts::kOptionInput,
                                        texts::kOptionInputColumn})
        if (exportOption.empty() && given(name)) exportOption = name;
    if (exportOption.empty() && (outputFormat == OutputFormat::Tsv || outputFormat == OutputFormat::Xlsx))
        exportOption = chosen.format;
    if (!exportOption.empty() && chosen.learn) return UsageError(reportFd, std::string(texts::kUsageNotWithLearn));

    if (chosen.listFormats) {
        // --layout's format is listed after the others, to see it as Kavrino reads it.
        if (!chosen.layout.empty()) {
            std::vector<CardFormat> listed(catalog->Own().begin(), catalog->Own().end());
            listed.push_back(*parsedLayout);
            catalog = std::make_shared<const FormatCatalog>(std::move(listed));
        }
        WriteTo(outputFd, outputFormat == OutputFormat::Jsonl ? FormatListJsonl(*catalog) : FormatListText(*catalog));
        return kExitSuccess;
    }

    if (chosen.learn) {
        if (given(texts::kOptionFrom) || !chosen.wiegand.empty() || !chosen.layout.empty())
            return UsageError(reportFd, std::string(texts::kUsageLearnAlone));
        const std::string bitsError = given(texts::kOptionBits) ? BitsError(chosen.frameBits) : std::string();
        if (!bitsError.empty()) return UsageError(reportFd, bitsError);
        if (const std::string error = MostError(chosen.most); !error.empty()) return UsageError(reportFd, error);
        LearnOptions learnOptions;
        learnOptions.frameBits = chosen.frameBits;
        learnOptions.most = chosen.most;
        learnOptions.format = outputFormat;
        learnOptions.csvEchoCells = chosen.csvRaw ? CsvEchoCells::Raw : CsvEchoCells::FormulaGuarded;
        learnOptions.catalog = catalog.get();
        if (chosen.csvRaw && !Applies(texts::kOptionCsvRaw, chosen))
            return UsageError(reportFd, std::string(texts::kUsageCsvRawNotCsv));
        try {
            return RunLearn(learnOptions, chosen.cards, inputFd, outputFd, reportFd);
        } catch (const std::exception& error) {
            WriteTo(reportFd, fmt::format(fmt::runtime(texts::kBatchStopped), texts::kProgramName, error.what()));
            return kExitSomeRowFailed;
        }
    }
    if (given(texts::kOptionMost) && !Applies(texts::kOptionMost, chosen)) return UsageError(reportFd, std::string(texts::kUsageMostNeedsLearn));

    BatchOptions options;
    options.from = *InputFormFromName(chosen.from);
    if (!chosen.readerMode.empty()) options.readerMode = ReaderModeFromId(chosen.readerMode);
    options.catalog = catalog;
    options.formats.catalog = catalog.get();
    const OptionValue& form = *FindOptionValue(FindCliOption(texts::kOptionFrom), chosen.from);
    if (!chosen.wiegand.empty()) {
        if (!Applies(texts::kOptionWiegand, chosen))
            return UsageError(reportFd, std::string(texts::kUsageWiegandNeedsForm));
        options.formats.format = catalog->Find(chosen.wiegand);
        if (options.formats.format == nullptr)
            return UsageError(reportFd,
                              fmt::format(fmt::runtime(texts::kUsageUnknownWiegand), chosen.wiegand,
                                          FormatIds(*catalog)));
    }
    if (!chosen.layout.empty()) {
        if (!Applies(texts::kOptionLayout, chosen))
            return UsageError(reportFd, std::string(texts::kUsageLayoutNeedsForm));
        options.layout = std::move(parsedLayout);
        options.formats.format = options.layout.get();
    }
    if (form.needsCardFormat && options.formats.format == nullptr)
        return UsageError(reportFd, std::string(texts::kUsageFcCnNeedsWiegand));
    if (given(texts::kOptionBits)) {
        if (const std::string error = BitsError(chosen.frameBits); !error.empty()) return UsageError(reportFd, error);
        if (!Applies(texts::kOptionBits, chosen)) return UsageError(reportFd, std::string(texts::kUsageBitsNeedsFrame));
        if (options.formats.format != nullptr && options.formats.format->bits != chosen.frameBits)
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBitsNotFormat), chosen.frameBits,
                                                    options.formats.format->id, options.formats.format->bits));
        options.formats.frameBits = chosen.frameBits;
    }
    if (chosen.reverseBytes && !Applies(texts::kOptionReverseBytes, chosen))
        return UsageError(reportFd, std::string(texts::kUsageReverseBytesOfCards));
    if (chosen.allReadings && !Applies(texts::kOptionAllReadings, chosen))
        return UsageError(reportFd, std::string(texts::kUsageAllReadingsOf));
    options.format = outputFormat;
    options.reverseBytes = chosen.reverseBytes;
    options.allReadings = chosen.allReadings;
    if (chosen.csvRaw) {
        if (!Applies(texts::kOptionCsvRaw, chosen)) return UsageError(reportFd, std::string(texts::kUsageCsvRawNotCsv));
        options.csvEchoCells = CsvEchoCells::Raw;
    }
    if (given(texts::kOptionTopByte)) {
        if (options.readerMode) {
            if (ReaderModeCarriesTopByte(*options.readerMode))
                return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageTopByteNotInMode),
                                                        ReaderModeIdsWithoutTopByte()));
        } else if (!Applies(texts::kOptionTopByte, chosen)) {
            return UsageError(reportFd, std::string(texts::kUsageTopByteNotNeeded));
        }
        options.topByte = ParseTopByte(chosen.topByte);
        if (!options.topByte)
            return UsageError(reportFd, fmt::format(fmt::runtime(texts::kUsageBadTopByte), chosen.topByte));
    }
    const ColumnSet columnSet = form.columns;
    if (!given(texts::kOptionColumns)) {
        options.columns = columnSet == ColumnSet::Auto     ? DefaultAutoColumns()
                          : columnSet == ColumnSet::Format ? DefaultFormatColumns()
                                                           : DefaultColumns(chosen.allReadings);
    } else {
        std::string error;
        // With a person list, a name may be one of its columns, known once the list is read.
        auto listed = ParseColumnList(chosen.columns, error, columnSet,
                                      chosen.people.empty() ? OtherColumnNames::Refused
                                                            : OtherColumnNames::LeftForPeople);
        if (!listed) return UsageError(reportFd, error);
        options.columns = std::move(*listed);
        // The candidates of one frame must be told apart.
        if (options.from == InputForm::Frame && options.formats.format == nullptr &&
            std::find(options.columns.begin(), options.columns.end(), Column::Format) == options.columns.end()) {
            const auto input = std::find(options.columns.begin(), options.columns.end(), Column::Input);
            options.columns.insert(input == options.columns.end() ? options.columns.begin() : input + 1,
                                   Column::Format);
        }
        // And so must the readings of one line.
        if (options.from == InputForm::Auto &&
            std::find(options.columns.begin(), options.columns.end(), Column::ReadAs) == options.columns.end()) {
            const auto input = std::find(options.columns.begin(), options.columns.end(), Column::Input);
            options.columns.insert(input == options.columns.end() ? options.columns.begin() : input + 1,
                                   Column::ReadAs);
        }
    }
    // Rows of one card must be told apart.
    if (chosen.allReadings &&
        std::find(options.columns.begin(), options.columns.end(), Column::Reading) == options.columns.end()) {
        const auto input = std::find(options.columns.begin(), options.columns.end(), Column::Input);
        options.columns.insert(input == options.columns.end() ? options.columns.begin() : input + 1, Column::Reading);
    }
    try {
        if (!exportOption.empty()) return RunExportBatch(std::move(options), read, inputFd, outputFd, reportFd);
        return RunBatch(options, chosen.cards, inputFd, outputFd, reportFd);
    } catch (const std::exception& error) {
        WriteTo(reportFd, fmt::format(fmt::runtime(texts::kBatchStopped), texts::kProgramName, error.what()));
        return kExitSomeRowFailed;
    }
}

}  // namespace kavrino::cli
