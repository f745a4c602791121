// Feeds arbitrary bytes to kavrino-cli's readers and row formats. Whatever the
// input: no crash, no sanitizer report, and
// - the line reader, in tiny blocks with a short line limit, gives exactly the
//   lines of the input (byte order mark skipped, over-long lines cut once);
// - a card that one form reads formats back, in every form, to the same value;
// - a frame read in every card format (and as candidates, with and without a
//   fixed length) decodes to fields that encode back to it, the candidates
//   that pass first; facility and card numbers that read encode to a frame
//   that reads back to them;
// - a line read strictly in every desk reader's mode gives a card that
//   formats back, its top byte known where the mode or --top-byte gives it,
//   or says why not;
// - a whole batch in every --from form (and in a reader's mode) and every --format gives one row for
//   each input line (one group with --all-readings), in order, one report for
//   each failed line, and rows that read back: CSV by a strict RFC 4180
//   reader, JSON Lines by a JSON parser, the table free of control bytes.

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AutoReadings.h"
#include "BatchConversion.h"
#include "CsvReader.h"
#include "CardColumns.h"
#include "CardFormats.h"
#include "FormatRows.h"
#include "CliTexts.h"
#include "InputForms.h"
#include "LineReader.h"
#include "Readings.h"
#include "RowFormats.h"

namespace {

using namespace kavrino;
using namespace kavrino::cli;

// Every --from form: the card forms and the card-format forms.
constexpr std::array kEveryForm = {InputForm::Wg34,  InputForm::Hex,  InputForm::Wg26, InputForm::Frame26, InputForm::Frame34,
                                   InputForm::Frame, InputForm::FcCn, InputForm::Auto};
static_assert(kEveryForm.size() == kInputForms.size() + kFormatInputForms.size());

// Names the failed check, so that a crash report says which property broke.
// (__builtin_LINE, as the clang this builds with lacks std::source_location.)
void Check(bool condition, unsigned line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "cli_fuzz: check failed at line %u of CliFuzz.cpp\n", line);
    std::abort();
}

// --- Files for the batch's descriptors -------------------------------------

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File TemporaryFileWith(std::string_view bytes) {
    File file(std::tmpfile());
    Check(file != nullptr);
    if (!bytes.empty()) Check(std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size());
    Check(std::fflush(file.get()) == 0);
    std::rewind(file.get());
    return file;
}

// All of a file written through its descriptor.
std::string ContentsOf(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    return text;
}

int DescriptorOf(std::FILE* file) { return fileno(file); }

// --- What the input's lines are, worked out apart from LineReader ---------

struct Line {
    std::string text;
    bool tooLong = false;
    bool operator==(const Line&) const = default;
};

std::vector<Line> ExpectedLines(std::string_view input, std::size_t maxLineLength) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (input.starts_with(kByteOrderMark)) input.remove_prefix(kByteOrderMark.size());
    std::vector<Line> lines;
    while (!input.empty()) {
        const std::size_t newline = input.find('\n');
        const std::string_view line = input.substr(0, newline);
        const bool tooLong = line.size() > maxLineLength;
        lines.push_back({std::string(tooLong ? line.substr(0, maxLineLength) : line), tooLong});
        if (newline == std::string_view::npos) break;
        input.remove_prefix(newline + 1);
    }
    return lines;
}

std::vector<Line> ReadLines(std::string_view input, std::size_t blockSize, std::size_t maxLineLength) {
    const File file = TemporaryFileWith(input);
    LineReader reader(DescriptorOf(file.get()), blockSize, maxLineLength);
    std::vector<Line> lines;
    std::vector<InputLine> block;
    while (reader.NextLines(block)) {
        Check(!block.empty());
        for (const InputLine& line : block) lines.push_back({std::string(line.text), line.tooLong});
    }
    return lines;
}

// --- Cards read back --------------------------------------------------------

CardValue ReadBack(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte = std::nullopt,
                   unsigned line = __builtin_LINE()) {
    CardRead read;
    Check(ReadCard(form, text, topByte, read) && read.error.empty(), line);
    return read.value;
}

void CheckFormatsBack(const CardRead& read, ColumnBuilder& builder) {
    const CardValue value = read.value;
    if (value.topByteKnown == false) Check((value.bits & ~kWg26DataMask) == 0);
    CardTexts texts;
    builder.Build(value, read, texts);
    const std::uint32_t low = value.bits & kWg26DataMask;
    Check(texts.wg34Known == value.topByteKnown);
    if (texts.wg34Known) {
        Check(texts.wg34.size() == 10 && texts.hex.size() == 8 && texts.frame34.size() == 9);
        Check(ReadBack(InputForm::Wg34, texts.wg34) == value);
        Check(ReadBack(InputForm::Hex, texts.hex) == value);
        Check(ReadBack(InputForm::Frame34, texts.frame34) == value);
    }
    Check(texts.wg26.size() == 8 && texts.frame26.size() == 7 && texts.wg26Hex.size() == 6);
    Check(std::string(texts.facility) + std::string(texts.card) == texts.wg26);
    Check(ReadBack(InputForm::Wg26, texts.wg26) == (CardValue{low, false}));
    Check(ReadBack(InputForm::Frame26, texts.frame26) == (CardValue{low, false}));
    Check(ReadBack(InputForm::Hex, texts.wg26Hex).bits == low);
    if (value.topByteKnown) {
        const auto top = static_cast<std::uint8_t>(value.bits >> kWg26DataBits);
        Check(ReadBack(InputForm::Wg26, texts.wg26, top) == value);
        Check(ReadBack(InputForm::Frame26, texts.frame26, top) == value);
    }
}

std::vector<std::optional<std::uint8_t>> TopBytesFor(InputForm form) {
    if (!CarriesOnlyLowThreeBytes(form)) return {std::nullopt};
    return {std::nullopt, std::uint8_t{0x00}, std::uint8_t{0xC3}};
}

// --- Card formats -------------------------------------------------------------

void CheckFrameRows(std::string_view text, const FormatChoice& choice) {
    std::vector<FormatRow> rows;
    std::string error;
    const bool passed = ReadFrameRows(choice, text, rows, error);
    Check(passed == std::any_of(rows.begin(), rows.end(), [](const FormatRow& row) { return row.wrongChecks == 0; }));
    Check(passed || !error.empty());
    if (choice.format != nullptr) Check(rows.size() <= 1 && (rows.empty() || rows.front().format == choice.format));
    if (choice.format != nullptr) Check(passed == !rows.empty());
    bool failedSeen = false;
    for (const FormatRow& row : rows) {
        const CardFormat& format = *row.format;
        if (choice.frameBits != 0) Check(format.bits == choice.frameBits);
        Check((row.frame & ~LowBitsMask(format.bits)) == 0);
        Check(row.fields == DecodeFrame(format, row.frame));
        Check(FieldOutOfRange(format, row.fields) == nullptr);
        Check(row.wrongChecks == WrongChecks(format, row.frame));
        // Evidence first (pass, fail, nothing checks); a frame that passes is the one its fields make.
        if (row.wrongChecks != 0) failedSeen = true;
        Check(row.wrongChecks != 0 || !failedSeen || !HasChecks(format));
        if (row.wrongChecks == 0) Check(EncodeFrame(format, row.fields) == row.frame);
        // Read back from the columns kavrino writes, hex and bits.
        for (const std::string& written : {FrameHexText(format.bits, row.frame), "0b" + FrameBinaryText(format.bits, row.frame)}) {
            std::vector<FormatRow> again;
            std::string againError;
            ReadFrameRows(FormatChoice{&format, 0}, written, again, againError);
            Check(again.size() == (row.wrongChecks == 0 ? 1U : 0U));
            if (!again.empty()) Check(again.front().frame == row.frame);
        }
    }
}

void CheckFieldsRow(std::string_view text, const CardFormat& format) {
    FormatRow row;
    std::string error;
    if (!ReadFieldsRow(format, text, row, error)) {
        Check(!error.empty());
        return;
    }
    Check(row.format == &format && row.wrongChecks == 0);
    Check(FieldOutOfRange(format, row.fields) == nullptr);
    std::vector<FormatRow> rows;
    Check(ReadFrameRows(FormatChoice{&format, 0}, FrameHexText(format.bits, row.frame), rows, error));
    Check(rows.size() == 1 && rows.front().fields == row.fields);
}

void CheckCardFormats(std::string_view text) {
    CheckFrameRows(text, {});
    for (const CardFormat& format : BuiltInFormats()) {
        CheckFrameRows(text, FormatChoice{&format, 0});
        CheckFrameRows(text, FormatChoice{nullptr, format.bits});
        CheckFieldsRow(text, format);
    }
}

// --- CSV read back ----------------------------------------------------------

// Every record as the strict reader of the tests reads it; anything it refuses
// fails the check.
std::vector<std::vector<std::string>> ReadCsvStrictly(std::string_view text) {
    try {
        return kavrino::cli::testing::ReadCsv(text);
    } catch (const std::runtime_error&) {
        Check(false);
        return {};
    }
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        Check(newline != std::string_view::npos);  // every line ends with its line end
        lines.push_back(text.substr(0, newline));
        text.remove_prefix(newline + 1);
    }
    return lines;
}

bool IsUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// --- Whole batches ------------------------------------------------------------

// One row the batch should give: the trimmed input and, for a card that
// converts, its reading.
struct ExpectedRow {
    std::string input;
    std::string_view reading;
    bool converted = false;  // the row has values (a candidate may fail its parity check)
    bool wg26Known = false;
    bool inFormat = true;  // the format columns have values (--from auto's card readings have none)
};

// How a line reads in a card-format form: its rows and whether it passes.
bool ReadFormatLine(const BatchOptions& options, std::string_view text, std::vector<FormatRow>& rows) {
    std::string error;
    rows.clear();
    if (text.empty()) return false;
    if (options.from == InputForm::FcCn) {
        FormatRow row;
        if (!ReadFieldsRow(*options.formats.format, text, row, error)) return false;
        rows.push_back(row);
        return true;
    }
    return ReadFrameRows(options.formats, text, rows, error);
}

// How a line reads with --from auto: one row a reading, with the WG26
// columns where the reading has a card value.
bool ReadAutoLine(std::string_view text, std::vector<ExpectedRow>& rows) {
    std::vector<AutoReading> readings;
    std::string error;
    const bool passed = ReadEveryWay(text, BuiltInCatalog(), readings, error);
    Check(passed || !error.empty());
    rows.clear();
    for (const AutoReading& reading : readings) {
        const bool hasCard =
            reading.frame ? reading.frame->format->cardValue != CardValueFit::None : reading.card.has_value();
        rows.push_back({std::string(text), {}, true, hasCard, reading.frame.has_value()});
    }
    return passed;
}

bool LineConverts(const Line& line, const BatchOptions& options) {
    if (line.tooLong) return false;
    const std::string_view text = TrimLine(line.text);
    if (options.from == InputForm::Auto) {
        std::vector<ExpectedRow> rows;
        return ReadAutoLine(text, rows);
    }
    if (IsFormatInputForm(options.from)) {
        std::vector<FormatRow> rows;
        return ReadFormatLine(options, text, rows);
    }
    CardRead read;
    return ReadCardAsAsked(options, text, read);
}

struct Batch {
    std::vector<ExpectedRow> rows;
    std::size_t failedLines = 0;
};

Batch ExpectedBatch(const std::vector<Line>& lines, const BatchOptions& options) {
    Batch batch;
    for (const Line& line : lines) {
        const std::string text(line.tooLong ? std::string_view(line.text) : TrimLine(line.text));
        if (options.from == InputForm::Auto && !line.tooLong) {
            std::vector<ExpectedRow> rows;
            if (!ReadAutoLine(text, rows)) ++batch.failedLines;
            if (rows.empty()) batch.rows.push_back({text, {}, false, false});
            for (ExpectedRow& row : rows) batch.rows.push_back(std::move(row));
            continue;
        }
        if (IsFormatInputForm(options.from) && !line.tooLong) {
            std::vector<FormatRow> rows;
            if (!ReadFormatLine(options, text, rows)) ++batch.failedLines;
            if (rows.empty()) batch.rows.push_back({text, {}, false, false});
            for (const FormatRow& row : rows)
                batch.rows.push_back({text, {}, true, row.format->cardValue != CardValueFit::None});
            continue;
        }
        CardRead read;
        const bool converted = !line.tooLong && ReadCardAsAsked(options, text, read);
        if (!converted) {
            batch.rows.push_back({line.tooLong ? text.substr(0, 40) : text, {}, false, false});
            ++batch.failedLines;
        } else if (options.allReadings) {
            for (const Reading reading : kAllReadings) batch.rows.push_back({text, ReadingTag(reading), true, true});
        } else {
            const Reading reading = options.reverseBytes ? Reading::BytesReversed : Reading::AsRead;
            batch.rows.push_back({text, ReadingTag(reading), true, true});
        }
    }
    return batch;
}

std::string FormulaGuarded(const std::string& text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) return "'" + text;
    return text;
}

void CheckCsv(const std::string& out, const Batch& batch, const BatchOptions& options) {
    const auto records = ReadCsvStrictly(out);
    Check(records.size() == batch.rows.size() + 1);
    const std::size_t fields = options.columns.size() + 1;
    for (std::size_t c = 0; c < options.columns.size(); ++c) Check(records[0][c] == ColumnName(options.columns[c]));
    Check(records[0].back() == texts::kColumnError);
    const bool raw = options.csvEchoCells == CsvEchoCells::Raw;
    for (std::size_t r = 0; r < batch.rows.size(); ++r) {
        const auto& record = records[r + 1];
        const ExpectedRow& row = batch.rows[r];
        Check(record.size() == fields);
        Check(record.back().empty() == row.converted);
        for (std::size_t c = 0; c < options.columns.size(); ++c) {
            const Column column = options.columns[c];
            if (column == Column::Input) Check(record[c] == (raw ? row.input : FormulaGuarded(row.input)));
            if (column == Column::Reading) Check(record[c] == (row.converted ? row.reading : std::string_view{}));
            if (column == Column::Wg26) Check(record[c].size() == (row.wg26Known ? 8U : 0U));
            if (column == Column::Parity) Check(record[c].empty() != (row.converted && row.inFormat));
        }
    }
}

void CheckJsonl(const std::string& out, const Batch& batch) {
    const auto lines = SplitLines(out);
    Check(lines.size() == batch.rows.size());
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto row = nlohmann::json::parse(lines[r], nullptr, false);
        Check(!row.is_discarded() && row.is_object());
        const ExpectedRow& expected = batch.rows[r];
        Check(row.contains(texts::kColumnError) != expected.converted);
        const auto& input = row.at(std::string(texts::kColumnInput));
        Check(input.is_string());
        if (IsUtf8(expected.input)) Check(input.get<std::string>() == expected.input);
        Check(row.at(std::string(texts::kColumnWg26)).is_string() == expected.wg26Known);
    }
}

// A table cell takes at most 40 columns, a note or error 160; each column
// costs at most four bytes ("\x1B", or a four-byte character).
constexpr std::size_t kTableCellBytes = 4 * 40 + 3;  // and "…"
constexpr std::size_t kTableTextBytes = 4 * 160 + 3;
constexpr std::size_t kTableLineBytes = kAllColumns.size() * (kTableCellBytes + 2) + 7 + kTableTextBytes;

void CheckTable(const std::string& out, const Batch& batch) {
    const auto lines = SplitLines(out);
    Check(lines.size() == (batch.rows.empty() ? 0 : batch.rows.size() + 1));
    for (const std::string_view line : lines) {
        Check(line.size() <= kTableLineBytes);
        for (const char c : line) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    Check(IsUtf8(out));
}

void CheckReports(const std::string& reports, const std::vector<Line>& lines, const BatchOptions& options) {
    const auto reported = SplitLines(reports);
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (LineConverts(lines[i], options)) continue;
        Check(next < reported.size());
        const std::string prefix = std::string(texts::kProgramName) + ": line " + std::to_string(i + 1) + ": ";
        Check(reported[next].starts_with(prefix));
        for (const char c : reported[next]) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        ++next;
    }
    Check(next == reported.size());
}

struct BatchOutput {
    int status = kExitSuccess;
    std::string rows;
    std::string reports;
};

// The batch as kavrino-cli runs it: from a file descriptor, through the
// line reader, to descriptors.
BatchOutput RunWholeBatch(std::string_view input, const BatchOptions& options) {
    const File in = TemporaryFileWith(input);
    const File out = TemporaryFileWith({});
    const File reports = TemporaryFileWith({});
    BatchOutput output;
    output.status = RunBatch(options, {}, DescriptorOf(in.get()), DescriptorOf(out.get()), DescriptorOf(reports.get()));
    output.rows = ContentsOf(out.get());
    output.reports = ContentsOf(reports.get());
    return output;
}

// The same lines through one converter and formatter, with the input pausing
// (a block ending) after line `pauseAfter`.
BatchOutput ConvertLines(const std::vector<Line>& lines, const BatchOptions& options, std::size_t pauseAfter) {
    const auto formatter = MakeRowFormatter(options.format, options.columns, options.csvEchoCells);
    RowConverter converter(options, *formatter);
    BatchOutput output;
    formatter->Begin(output.rows);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string_view text = line.tooLong ? std::string_view(line.text) : TrimLine(line.text);
        if (!converter.Convert(text, line.tooLong, texts::kWhereLine, i + 1, output.rows, output.reports))
            output.status = kExitSomeRowFailed;
        if (i == pauseAfter) formatter->EndOfBlock(output.rows);
    }
    formatter->End(output.rows);
    return output;
}

void CheckBatch(const BatchOutput& output, const std::vector<Line>& lines, const BatchOptions& options) {
    const Batch batch = ExpectedBatch(lines, options);
    Check(output.status == (batch.failedLines == 0 ? kExitSuccess : kExitSomeRowFailed));
    switch (options.format) {
        case OutputFormat::Csv: CheckCsv(output.rows, batch, options); break;
        case OutputFormat::Jsonl: CheckJsonl(output.rows, batch); break;
        case OutputFormat::Table: CheckTable(output.rows, batch); break;
        case OutputFormat::Tsv:
        case OutputFormat::Xlsx: break;  // the exports' formatters, not the batch's
    }
    CheckReports(output.reports, lines, options);
}

BatchOptions OptionsFor(InputForm form, OutputFormat format, std::size_t size) {
    BatchOptions options;
    options.from = form;
    options.format = format;
    options.threads = 1;
    options.csvEchoCells = size % 4 >= 2 ? CsvEchoCells::Raw : CsvEchoCells::FormulaGuarded;
    if (IsFormatInputForm(form)) {
        // fc-cn always in one format; a frame in one, or as candidates (of
        // the length its digits give, or of a fixed length).
        const CardFormat& format = BuiltInFormats()[size % BuiltInFormats().size()];
        if (form == InputForm::FcCn || (form == InputForm::Frame && size % 3 == 0)) options.formats.format = &format;
        if (form == InputForm::Frame && size % 3 == 1) options.formats.frameBits = format.bits;
        if (size % 5 == 0) options.topByte = 0x0C;
        options.columns = form == InputForm::Auto ? DefaultAutoColumns() : DefaultFormatColumns();
        if (size % 2 == 1) options.columns.push_back(Column::FrameBin);
        if (size % 7 == 0) options.columns.insert(options.columns.end(), {Column::Fields, Column::Layout});
        return options;
    }
    options.allReadings = size % 2 == 1;
    options.reverseBytes = !options.allReadings && size % 3 == 0;
    if (CarriesOnlyLowThreeBytes(form) && size % 5 == 0) options.topByte = 0x0C;
    options.columns = DefaultColumns(options.allReadings);
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The line reader, in blocks far smaller than its lines, and as the batch runs it.
    constexpr std::size_t kTinyBlock = 7;
    constexpr std::size_t kShortLineLimit = 12;
    Check(ReadLines(input, kTinyBlock, kShortLineLimit) == ExpectedLines(input, kShortLineLimit));
    const std::vector<Line> lines = ExpectedLines(input, LineReader::kDefaultMaxLineLength);

    // The card formats' readers, on each line and on the whole input.
    CheckCardFormats(input);
    for (const Line& line : lines)
        if (!line.tooLong) CheckCardFormats(TrimLine(line.text));

    // Every form's reader, on each line and on the whole input.
    ColumnBuilder builder(kAllColumns);
    for (const InputForm form : kInputForms) {
        for (const auto topByte : TopBytesFor(form)) {
            CardRead read;
            if (ReadCard(form, input, topByte, read)) CheckFormatsBack(read, builder);
            for (const Line& line : lines) {
                if (line.tooLong) continue;
                if (ReadCard(form, TrimLine(line.text), topByte, read)) {
                    Check(read.value.topByteKnown == (!CarriesOnlyLowThreeBytes(form) || topByte.has_value()));
                    CheckFormatsBack(read, builder);
                } else {
                    Check(!read.error.empty());
                }
            }
        }
    }

    // Every reader mode's strict reading, on each line: a card that formats
    // back, with its top byte where the mode or --top-byte gives it, or why not.
    for (const ReaderMode mode : AllReaderModes()) {
        for (const auto topByte : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{0xC3}}) {
            for (const Line& line : lines) {
                if (line.tooLong) continue;
                CardRead read;
                if (ReadReaderLine(mode, TrimLine(line.text), topByte, read)) {
                    Check(read.value.topByteKnown == (ReaderModeCarriesTopByte(mode) || topByte.has_value()));
                    CheckFormatsBack(read, builder);
                } else {
                    Check(!read.error.empty());
                }
            }
        }
    }

    // A batch in every form, each in one of the formats, with the readings,
    // the CSV cells and where the input pauses picked by the input's size,
    // so that the corpus covers every combination.
    constexpr std::array kFormats = {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Jsonl};
    for (std::size_t f = 0; f < kEveryForm.size(); ++f) {
        BatchOptions options = OptionsFor(kEveryForm[f], kFormats[(f + size) % kFormats.size()], size);
        CheckBatch(ConvertLines(lines, options, size % (lines.size() + 1)), lines, options);
        if (options.format == OutputFormat::Csv) {  // and the other way of writing echoed cells
            options.csvEchoCells =
                options.csvEchoCells == CsvEchoCells::Raw ? CsvEchoCells::FormulaGuarded : CsvEchoCells::Raw;
            CheckBatch(ConvertLines(lines, options, 0), lines, options);
        }
    }
    // A batch in one reader mode, picked by the input's size.
    {
        BatchOptions options = OptionsFor(InputForm::Wg34, kFormats[size % kFormats.size()], size);
        options.allReadings = false;
        options.reverseBytes = false;
        options.columns = DefaultColumns(false);
        const auto modes = AllReaderModes();
        options.readerMode = modes[size % modes.size()];
        if (!ReaderModeCarriesTopByte(*options.readerMode) && size % 5 == 0) options.topByte = 0x0C;
        CheckBatch(ConvertLines(lines, options, size % (lines.size() + 1)), lines, options);
    }
    // And one whole run as the program makes it (a file, the line reader,
    // the output buffers).
    const BatchOptions whole =
        OptionsFor(kEveryForm[size % kEveryForm.size()], kFormats[size / 7 % kFormats.size()], size);
    CheckBatch(RunWholeBatch(input, whole), lines, whole);
    return 0;
}
