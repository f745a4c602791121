/*
 * Holds the short paths for columns, card reading and whole rows against the full conversion,
 * which serves as the reference. Columns are compared value by value through FastColumnsCheck,
 * readers text by text, and rows by running the same lines through RunBatch and through
 * RowConverter. A few texts worked out by hand guard against both sides being wrong in the same
 * way.
 */
#include "FastRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BatchConversion.h"
#include "FastColumnsCheck.h"
#include "LineReader.h"

namespace kavrino::cli {
namespace {

#ifdef KAVRINO_SAMPLE_LONG_SWEEPS
constexpr std::uint32_t kSweepStep = 251;  // prime, so every byte position still takes every value
constexpr int kRandomSample = 50'000;
#else
constexpr std::uint32_t kSweepStep = 1;
constexpr int kRandomSample = 2'000'000;
#endif

TEST(FastColumns, AgreeWithTheChainForEveryLowThreeBytePattern) {
    FastColumnsCheck check(true);
    std::string why;
    // Top bytes at the edges of the decimal and sign ranges, and unknown.
    for (const int top : {-1, 0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        // The sweep runs once for each of the six top bytes. The step is 1 unless
        // KAVRINO_SAMPLE_LONG_SWEEPS is defined.
        for (std::uint32_t low = 0; low <= kWg26DataMask; low += kSweepStep) {
            // A top of -1 stands for a card whose highest byte is not known; the false tells the
            // columns so.
            const CardValue value = top < 0 ? CardValue{low, false}
                                            : CardValue{(static_cast<std::uint32_t>(top) << kWg26DataBits) | low, true};
            // Stops at the first mismatch, as a fault could otherwise repeat for millions of
            // values. std::hex stays in force, so top is printed in hex too and -1 shows as
            // ffffffff.
            ASSERT_TRUE(check.Agrees(value, why)) << std::hex << value.bits << " top " << top << ": " << why;
        }
    }
}

TEST(FastColumns, AgreeWithTheChainOverARandomSample) {
    FastColumnsCheck check(true);
    std::string why;
    // The fixed seed gives the same values on each run, so a failure can be repeated. The sample
    // reaches top bytes that the sweep above leaves out.
    std::mt19937 random(20240611);
    for (int i = 0; i < kRandomSample; ++i) {
        const CardValue value{static_cast<std::uint32_t>(random()), true};
        ASSERT_TRUE(check.Agrees(value, why)) << std::hex << value.bits << ": " << why;
    }
}

// 0x0CA73E51 splits into facility 0xA7 = 167 and card 0x3E51 = 15953, and wg26 sets them side by
// side as 16715953.
TEST(FastColumns, WriteThePlainArithmeticTexts) {
    char text[kMaxFastColumnText];
    const CardValue card{0x0CA73E51U, true};
    // Copies the text out of the shared buffer before the next call overwrites it.
    const auto cell = [&](Column column, const CardValue& value) {
        const auto length = FastColumnText(column, value, text);
        return length ? std::string(text, *length) : std::string("(none)");
    };
    EXPECT_EQ(cell(Column::Wg34, card), "0212287057");
    EXPECT_EQ(cell(Column::Hex, card), "0CA73E51");
    EXPECT_EQ(cell(Column::Wg26, card), "16715953");
    EXPECT_EQ(cell(Column::Facility, card), "167");
    EXPECT_EQ(cell(Column::Card, card), "15953");
    EXPECT_EQ(cell(Column::FacilityCard, card), "167:15953");
    EXPECT_EQ(cell(Column::FacilityCard, CardValue{0x01800159U, true}), "128:00345");
    EXPECT_EQ(cell(Column::Wg26Hex, card), "A73E51");
    EXPECT_EQ(cell(Column::Wg34, CardValue{0xFFFFFFFFU, true}), "4294967295");
    // Without the top byte the columns that need four bytes have no text, while wg26 needs only
    // the lower three and is unchanged.
    const CardValue lowOnly{0xA73E51U, false};
    EXPECT_EQ(cell(Column::Wg34, lowOnly), "(none)");
    EXPECT_EQ(cell(Column::Hex, lowOnly), "(none)");
    EXPECT_EQ(cell(Column::Frame34, lowOnly), "(none)");
    EXPECT_EQ(cell(Column::Wg26, lowOnly), "16715953");
}

// Where the short reader takes a text, the full reader must read the same
// value and flags; where they differ, the short reader must leave it.
void ExpectSameReadAsReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte) {
    CardValue fastValue;
    bool zeroFilled = false;
    CardRead read;
    const bool fullOk = ReadCard(form, text, topByte, read);
    if (!FastReadCard(form, text, topByte, fastValue, zeroFilled)) return;
    ASSERT_TRUE(fullOk) << InputFormName(form) << " '" << text << "'";
    EXPECT_EQ(fastValue, read.value) << InputFormName(form) << " '" << text << "'";
    EXPECT_EQ(zeroFilled, read.wg26ZeroFilled) << text;
    // The short reader has no way to report that a text was taken as hex, so it must leave such
    // texts alone.
    EXPECT_FALSE(read.readAsHex) << text;
}

TEST(FastReadCard, ReadsWhatReadCardReads) {
    // Many of these sit on a limit: 4294967295 is the largest 32-bit value and 4294967296 one too
    // many; 25565535 is facility 255 with card 65535, and 25665535 and 25565536 each push one
    // group past its limit. The last literal is split so that the 1 is not read as part of the hex
    // escape.
    const std::vector<std::string> texts = {
        "0", "1", "00", "255", "4294967295", "4294967296", "9999999999", "0000000000", "00000000001", "12345678901",
        "-1", "+1", " 1", "1 ", "$FF", "0x1F", "x1", "FF", "ff", "0CA73E51", "CA73E51", "0ca73e51", "FFFFFFFF",
        "1FFFFFFFF", "0C A7", "0C:A7", "G1", "", "25565535", "25665535", "25565536", "01302000", "1302000", "99999",
        "100000", "65535", "65536", "00000000", "000000000", "1e5", "12.5", "\xEF\xBB\xBF" "1"};
    for (const InputForm form : {InputForm::Wg34, InputForm::Hex, InputForm::Wg26})
        for (const std::string& text : texts)
            for (const auto topByte : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{0x0C}})
                ExpectSameReadAsReadCard(form, text, form == InputForm::Wg26 ? topByte : std::nullopt);

    std::mt19937 random(7);
    const std::string alphabet = "0123456789abcdefABCDEFxX$ +-:";
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        const std::size_t length = random() % 12;
        // The first character comes from the whole alphabet, later ones only from its first 22,
        // the hex digits. Signs, spaces and prefixes thus occur only in front; a text like 0x1F
        // comes from the list above. A length of 0 gives the empty text.
        for (std::size_t j = 0; j < length; ++j) text += alphabet[random() % (j == 0 ? alphabet.size() : 22)];
        for (const InputForm form : {InputForm::Wg34, InputForm::Hex, InputForm::Wg26})
            ExpectSameReadAsReadCard(form, text, form == InputForm::Wg26 ? std::optional<std::uint8_t>{0x80} : std::nullopt);
    }
}

// The batch output with the short way must be the output of the full way:
// each line through RowConverter and the formatter alone.
std::string FullWayOutput(const BatchOptions& options, const std::vector<std::string>& lines) {
    auto formatter = MakeRowFormatter(options.format, options.columns);
    RowConverter converter(options, *formatter);
    std::string out;
    std::string reports;
    formatter->Begin(out);
    std::uint64_t number = 0;
    // Numbering starts at 1. The reports are collected but not returned, as only the rows are
    // compared.
    for (const std::string& line : lines) converter.Convert(TrimLine(line), false, "line", ++number, out, reports);
    formatter->End(out);
    return out;
}

std::string BatchOutput(const BatchOptions& options, const std::string& input) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* reports = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // RunBatch reads the descriptor, not the stream: the text has to leave the stdio buffer and
    // the position has to go back to the start, or it would find nothing to read.
    std::fflush(in);
    std::rewind(in);
    RunBatch(options, {}, fileno(in), fileno(out), fileno(reports));
    // Writing through the descriptor moved the position that the stream shares, so it is set back
    // before reading.
    std::rewind(out);
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, out)) > 0;) text.append(block, got);
    std::fclose(in);
    std::fclose(out);
    std::fclose(reports);
    return text;
}

TEST(FastRowWriter, GivesTheFullWayRowsInEveryFormatAndOption) {
    // Mixes readable cards with overflow, stray spaces, a carriage return, an empty line and plain
    // nonsense, so that rows of the short way and rows left to the full way alternate in one
    // output.
    std::vector<std::string> lines = {"212287057", "0", "4294967295", "4294967296", "$FF", " 77 ", "1234\r",
                                      "0CA73E51", "CA73E51", "zz", "", "01302000", "1302000", "25665535",
                                      "16777215", "0C:A7:3E:51", "00000000001"};
    std::mt19937 random(11);
    for (int i = 0; i < 10'000; ++i) lines.push_back(std::to_string(random()));
    std::string input;
    for (const std::string& line : lines) input += line + "\n";

    // Wg34 stands in the list twice, so a repeated column has to be written twice.
    const std::vector<Column> everyColumn = {Column::Input,   Column::Wg34,    Column::Hex,     Column::Wg26,
                                             Column::Facility, Column::Card,   Column::FacilityCard,
                                             Column::Wg26Hex,  Column::Frame26, Column::Frame34, Column::Note,
                                             Column::Wg34};
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Jsonl})
        for (const InputForm form : {InputForm::Wg34, InputForm::Hex, InputForm::Wg26})
            for (const bool reverse : {false, true})
                for (const bool withTopByte : {false, true}) {
                    // The top byte is tried only with wg26 input, which leaves 16 combinations.
                    if (withTopByte && form != InputForm::Wg26) continue;
                    BatchOptions options;
                    options.format = format;
                    options.from = form;
                    options.reverseBytes = reverse;
                    options.columns = everyColumn;
                    if (withTopByte) options.topByte = 0xC3;
                    // With two threads the rows must still come out in input order, or the
                    // comparison fails.
                    options.threads = 2;
                    // Without a fast writer the batch would take the full way itself, and the
                    // comparison would prove nothing.
                    ASSERT_NE(FastRowWriter::ForOptions(options), nullptr);
                    EXPECT_EQ(BatchOutput(options, input), FullWayOutput(options, lines))
                        << OutputFormatName(format) << " " << InputFormName(form) << " reverse " << reverse;
                }
}

// The same options object is changed step by step. The format and allReadings are set back before
// the next check, so a refusal there is not owed to the one before.
TEST(FastRowWriter, LeavesTablesAndReadingsToTheFullWay) {
    BatchOptions options;
    options.format = OutputFormat::Table;
    EXPECT_EQ(FastRowWriter::ForOptions(options), nullptr);
    options.format = OutputFormat::Csv;
    options.allReadings = true;
    EXPECT_EQ(FastRowWriter::ForOptions(options), nullptr);
    options.allReadings = false;
    options.columns = {Column::Reading, Column::Wg34};
    EXPECT_EQ(FastRowWriter::ForOptions(options), nullptr);
    options.columns = {Column::Wg34};
    options.from = InputForm::Frame26;
    EXPECT_EQ(FastRowWriter::ForOptions(options), nullptr);
}

}  // namespace
}  // namespace kavrino::cli
