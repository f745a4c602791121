#include "LearnCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "BatchConversion.h"
#include "CardTexts.h"
#include "CliTexts.h"
#include "JsonText.h"
#include "LineReader.h"
#include "OutputSink.h"
#include "ShownText.h"

namespace kavrino::cli {


namespace {


constexpr std::size_t kReportBufferSize = std::size_t{1} << 16;
// How much of an over-long line its report quotes.
constexpr std::size_t kQuotedPrefixOfLongLine = 40;

enum class LearnColumn { Rank, Format, Parity, Unexplained, Explains, MoreSamples, Layout, Fails, Note };

constexpr std::array kColumns = {LearnColumn::Rank,        LearnColumn::Format,   LearnColumn::Parity,
                                 LearnColumn::Unexplained, LearnColumn::Explains, LearnColumn::MoreSamples,
                                 LearnColumn::Layout,      LearnColumn::Fails,    LearnColumn::Note};

std::string_view ColumnName(LearnColumn column) {
    switch (column) {
        case LearnColumn::Rank: return texts::kColumnRank;
        case LearnColumn::Format: return texts::kColumnFormat;
        case LearnColumn::Parity: return texts::kColumnParity;
        case LearnColumn::Unexplained: return texts::kColumnUnexplained;
        case LearnColumn::Explains: return texts::kColumnExplains;
        case LearnColumn::MoreSamples: return texts::kColumnMoreSamples;
        case LearnColumn::Layout: return texts::kColumnLayout;
        case LearnColumn::Fails: return texts::kColumnFails;
        case LearnColumn::Note: return texts::kColumnNote;
    }
    return texts::kColumnNote;
}

// Numbers in JSON Lines; the other cells strings.
bool IsNumberColumn(LearnColumn column) {
    return column == LearnColumn::Rank || column == LearnColumn::Unexplained || column == LearnColumn::Explains ||
           column == LearnColumn::MoreSamples;
}

// The fails cell echoes a sample: in a table cut as other echoed input is.
std::size_t TableCellColumns(LearnColumn column) {
    switch (column) {
        case LearnColumn::Layout:
        case LearnColumn::Note: return kMaxLayoutLength;  // Kavrino's own text, bounded
        case LearnColumn::Fails: return kTableMaxTextColumns;
        default: return kTableMaxCellColumns;
    }
}

// Where a sample came from, as reports name it, and the sample as given.
struct SampleSource {
    std::uint64_t number = 0;
    std::string text;
};

using Cells = std::array<std::optional<std::string>, kColumns.size()>;

Cells RowCells(const LearnedLayout& layout, std::size_t rank, std::string_view whereKind,
               const std::vector<SampleSource>& sources) {
    Cells cells;
    const auto set = [&](LearnColumn column, std::string text) {
        cells[static_cast<std::size_t>(column)] = std::move(text);
    };
    set(LearnColumn::Rank, std::to_string(rank));
    set(LearnColumn::Format, layout.known != nullptr ? layout.known->id : std::string(kCustomFormatId));
    set(LearnColumn::Parity, std::string(!layout.hasChecks   ? texts::kLearnParityNone
                                         : layout.checksPass ? texts::kParityOk
                                                             : texts::kLearnParityFails));
    set(LearnColumn::Unexplained, std::to_string(layout.unexplainedBits));
    set(LearnColumn::Explains, std::to_string(layout.explains));
    if (layout.tooFewSamples) set(LearnColumn::MoreSamples, std::to_string(layout.moreSamples));
    set(LearnColumn::Layout, layout.layout);
    if (layout.fails && *layout.fails < sources.size()) {
        const SampleSource& source = sources[*layout.fails];
        set(LearnColumn::Fails, fmt::format(fmt::runtime(texts::kLearnFails), whereKind, source.number, source.text,
                                            layout.failure));
    }
    std::string note;
    for (const std::string& part : layout.notes) {
        if (!note.empty()) note += texts::kNoteSeparator;
        note += part;
    }
    set(LearnColumn::Note, std::move(note));
    return cells;
}

void WriteCsv(const std::vector<Cells>& rows, CsvEchoCells echo, std::string& out) {
    constexpr std::string_view kCsvLineEnd = "\r\n";  // RFC 4180, as the batch writes it
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (i > 0) out += ',';
        out += ColumnName(kColumns[i]);
    }
    out += kCsvLineEnd;
    for (const Cells& cells : rows) {
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            if (i > 0) out += ',';
            if (!cells[i]) continue;
            if (kColumns[i] == LearnColumn::Fails && echo == CsvEchoCells::FormulaGuarded)
                AppendFormulaGuardedCsvField(out, *cells[i]);
            else
                AppendCsvField(out, *cells[i]);
        }
        out += kCsvLineEnd;
    }
}

void WriteJsonl(const std::vector<Cells>& rows, std::string& out) {
    for (const Cells& cells : rows) {
        out += '{';
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
            out += ColumnName(kColumns[i]);
            out += "\":";
            if (!cells[i])
                out += "null";
            else if (IsNumberColumn(kColumns[i]))
                out += *cells[i];
            else
                AppendJsonString(out, *cells[i]);
        }
        out += "}\n";
    }
}

void WriteTable(const std::vector<Cells>& rows, std::string& out) {
    if (rows.empty()) return;
    constexpr std::string_view kTableGap = "  ";
    struct Shown {
        std::string text;
        std::size_t columns = 0;
    };
    std::vector<std::array<Shown, kColumns.size()>> shown(rows.size() + 1);
    std::array<std::size_t, kColumns.size()> widths{};
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        shown[0][i].columns = AppendForTerminal(shown[0][i].text, ColumnName(kColumns[i]), kTableMaxCellColumns);
        widths[i] = shown[0][i].columns;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const std::string_view text = rows[r][i] ? std::string_view(*rows[r][i]) : texts::kTableUnknownValue;
            Shown& cell = shown[r + 1][i];
            cell.columns = AppendForTerminal(cell.text, text, TableCellColumns(kColumns[i]));
            widths[i] = std::max(widths[i], cell.columns);
        }
    }
    for (const auto& line : shown) {
        const std::size_t lineStart = out.size();
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            if (i > 0) out += kTableGap;
            out += line[i].text;
            out.append(widths[i] - line[i].columns, ' ');
        }
        // No blanks at the end of a line.
        const auto last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos || last < lineStart ? lineStart : last + 1);
        out += '\n';
    }
}

void Report(OutputSink& reports, std::string_view whereKind, std::uint64_t number, std::string_view message) {
    reports.Write(fmt::format(fmt::runtime(texts::kLearnReportSample), texts::kProgramName, whereKind, number,
                              ShowText(message, ControlCharacters::WrittenOut)));
}

struct SamplesRead {
    std::size_t refused = 0;
    bool tooMany = false;
    std::size_t wideForms = 0;  // samples typed in full-width forms
    std::uint64_t firstWide = 0;  // the number of the first of them
};

// Reads the samples; reports each one refused.
SamplesRead ReadSamples(const LearnOptions& options, const std::vector<std::string>& given, int inputFd,
                        std::vector<LearnSample>& samples, std::vector<SampleSource>& sources, OutputSink& reports) {
    SamplesRead outcome;
    bool& tooMany = outcome.tooMany;
    const auto take = [&](std::string_view text, bool tooLong, std::uint64_t number, std::string_view whereKind) {
        if (tooMany) return;
        if (tooLong) {
            const std::string_view shown = text.substr(0, kQuotedPrefixOfLongLine);
            Report(reports, whereKind, number,
                   fmt::format(fmt::runtime(texts::kErrorLineTooLong), LineReader::kDefaultMaxLineLength, shown));
            ++outcome.refused;
            return;
        }
        text = TrimLine(text);
        if (text.empty() || text.front() == '#') return;
        if (samples.size() == kMaxLearnSamples) {
            Report(reports, whereKind, number, fmt::format(fmt::runtime(texts::kLearnErrorTooManySamples), kMaxLearnSamples));
            tooMany = true;
            return;
        }
        LearnSample sample;
        std::string error;
        if (!ReadLearnSample(text, options.frameBits, sample, error)) {
            Report(reports, whereKind, number, error);
            ++outcome.refused;
            return;
        }
        if (sample.wideForms && outcome.wideForms++ == 0) outcome.firstWide = number;
        samples.push_back(sample);
        sources.push_back({number, std::string(text)});
    };
    if (!given.empty()) {
        std::uint64_t number = 0;
        for (const std::string& text : given) take(text, false, ++number, texts::kWhereArgument);
        return outcome;
    }
    LineReader reader(inputFd);
    std::vector<InputLine> lines;
    std::uint64_t number = 0;
    // Past the limit the rest is not read: a bounded answer, however long the input.
    while (!tooMany && reader.NextLines(lines))
        for (const InputLine& line : lines) take(line.text, line.tooLong, ++number, texts::kWhereLine);
    return outcome;
}

}  // namespace

std::string BitsError(int frameBits) {
    if (frameBits >= 1 && frameBits <= kMaxFrameBits) return {};
    return fmt::format(fmt::runtime(texts::kUsageBadBits), frameBits, kMaxFrameBits);
}

std::string MostError(std::size_t most) {
    if (most >= 1 && most <= kMaxLearnedLayouts) return {};
    return fmt::format(fmt::runtime(texts::kUsageBadMost), most, kMaxLearnedLayouts);
}

int RunLearn(const LearnOptions& options, const std::vector<std::string>& samples, int inputFd, int outputFd,
             int reportFd) {
    OutputSink out(outputFd);
    OutputSink reports(reportFd, kReportBufferSize);
    // 0 bits: the length the digits give.
    std::string limitsError = options.frameBits != 0 ? BitsError(options.frameBits) : std::string();
    if (limitsError.empty()) limitsError = MostError(options.most);
    if (!limitsError.empty()) {
        reports.Write(fmt::format(fmt::runtime(texts::kUsageReport), texts::kProgramName, limitsError));
        return kExitUsage;
    }
    const std::string_view whereKind = samples.empty() ? texts::kWhereLine : texts::kWhereArgument;

    std::vector<LearnSample> read;
    std::vector<SampleSource> sources;
    try {
        const SamplesRead outcome = ReadSamples(options, samples, inputFd, read, sources, reports);
        if (outcome.tooMany) return kExitSomeRowFailed;
        if (outcome.refused > 0) {
            reports.Write(fmt::format(fmt::runtime(texts::kLearnReportRefused), texts::kProgramName, outcome.refused));
            return kExitSomeRowFailed;
        }
        // As --from auto says it of its lines: the samples were not read as typed.
        if (outcome.wideForms > 0) {
            std::string note(kWideFormsNote);
            if (outcome.wideForms > 1)
                note += fmt::format(fmt::runtime(texts::kLearnMoreWideSamples), outcome.wideForms - 1);
            Report(reports, whereKind, outcome.firstWide, note);
        }
    } catch (const std::system_error& error) {
        reports.Write(fmt::format(fmt::runtime(texts::kReadFailed), texts::kProgramName, error.code().message()));
        return kExitSomeRowFailed;
    }

    LearnSettings settings;
    settings.most = options.most;
    settings.catalog = options.catalog;
    const LearnResult result = LearnLayouts(read, settings);
    if (result.outcome == LearnOutcome::SamplesRefused) {
        if (result.refusedSample && *result.refusedSample < sources.size()) {
            const SampleSource& source = sources[*result.refusedSample];
            Report(reports, whereKind, source.number, "'" + source.text + "': " + result.error);
        } else {
            reports.Write(fmt::format(fmt::runtime(texts::kLearnReport), texts::kProgramName, result.error));
        }
        return kExitSomeRowFailed;
    }

    std::vector<Cells> rows;
    for (std::size_t i = 0; i < result.layouts.size(); ++i)
        rows.push_back(RowCells(result.layouts[i], i + 1, whereKind, sources));
    switch (options.format) {
        case OutputFormat::Table: WriteTable(rows, out.Buffer()); break;
        case OutputFormat::Csv: WriteCsv(rows, options.csvEchoCells, out.Buffer()); break;
        case OutputFormat::Jsonl: WriteJsonl(rows, out.Buffer()); break;
        case OutputFormat::Tsv:
        case OutputFormat::Xlsx: break;  // refused before --learn runs
    }
    out.Flush();
    if (out.Error() != 0) {
        reports.Write(fmt::format(fmt::runtime(texts::kWriteFailed), texts::kProgramName,
                                  std::error_code(out.Error(), std::generic_category()).message()));
        return kExitSomeRowFailed;
    }
    if (result.outcome == LearnOutcome::NoLayout) {
        reports.Write(fmt::format(fmt::runtime(result.layouts.empty() ? texts::kLearnReportNothingNear : texts::kLearnReportNoLayout),
                                  texts::kProgramName, read.size()));
        return kExitSomeRowFailed;
    }
    const auto answers = static_cast<std::size_t>(
        std::count_if(result.layouts.begin(), result.layouts.end(), [](const LearnedLayout& l) { return !l.fails; }));
    if (result.fitting > answers)
        reports.Write(fmt::format(fmt::runtime(texts::kLearnReportCut), texts::kProgramName, result.fitting, answers));
    return kExitSuccess;
}

}  // namespace kavrino::cli
