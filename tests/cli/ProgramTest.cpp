// Runs the real kavrino-cli and reads its output back: CSV with a CSV reader,
// JSON Lines with a JSON parser, tables by their columns.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

const std::vector<std::string> kAllColumns = {"input", "wg34", "hex",     "wg26",    "facility", "card",
                                              "wg26_hex", "frame26", "frame34", "note", "error"};

using Row = std::map<std::string, std::string>;

// Runs with --format csv and gives the rows as column name -> text.
std::vector<Row> CsvRows(const ProgramResult& result) {
    const auto records = ReadCsv(result.out);
    EXPECT_FALSE(records.empty()) << "no header row";
    std::vector<Row> rows;
    if (records.empty()) return rows;
    const auto& header = records.front();
    for (std::size_t r = 1; r < records.size(); ++r) {
        EXPECT_EQ(records[r].size(), header.size()) << "record " << r << " has a different field count";
        Row row;
        for (std::size_t i = 0; i < header.size() && i < records[r].size(); ++i) row[header[i]] = records[r][i];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<nlohmann::json> JsonRows(const ProgramResult& result) {
    std::vector<nlohmann::json> rows;
    for (const std::string& line : SplitLines(result.out)) rows.push_back(nlohmann::json::parse(line));
    return rows;
}

// The card 0013961168 = 0x00D507D0 in every column.
const Row kCard13961168 = {{"wg34", "0013961168"}, {"hex", "00D507D0"},     {"wg26", "21302000"},
                           {"facility", "213"},    {"card", "02000"},       {"wg26_hex", "D507D0"},
                           {"frame26", "3AA0FA1"}, {"frame34", "201AA0FA1"}, {"note", ""},
                           {"error", ""}};

void ExpectColumns(const Row& row, const Row& expected, const std::string& context) {
    for (const auto& [column, text] : expected) {
        const auto found = row.find(column);
        ASSERT_NE(found, row.end()) << context << ": no column " << column;
        EXPECT_EQ(found->second, text) << context << ": column " << column;
    }
}

TEST(Program, CsvHasTheHeaderAndOneRowPerCardInOrder) {
    const auto result = RunCli({"--format", "csv"}, "0013961168\n212287057\r\n  4294967295\t\n0");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto records = ReadCsv(result.out);
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(records[0], kAllColumns);
    const std::vector<std::vector<std::string>> expected = {
        {"0013961168", "0013961168", "00D507D0", "21302000", "213", "02000", "D507D0", "3AA0FA1", "201AA0FA1", "",
         ""},
        {"212287057", "0212287057", "0CA73E51", "16715953", "167", "15953", "A73E51", "34E7CA3", "2194E7CA3",
         "WG26 drops top byte 0C", ""},
        {"4294967295", "4294967295", "FFFFFFFF", "25565535", "255", "65535", "FFFFFF", "1FFFFFF", "1FFFFFFFF",
         "WG26 drops top byte FF", ""},
        {"0", "0000000000", "00000000", "00000000", "000", "00000", "000000", "0000001", "000000001", "", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(records[i + 1], expected[i]) << "row " << i;
}

TEST(Program, EachInputFormReadsTheSameCard) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        Row expected;
    };
    const Row lowThreeBytesOnly = {{"wg34", ""},         {"hex", ""},      {"wg26", "21302000"},
                                   {"facility", "213"}, {"card", "02000"}, {"wg26_hex", "D507D0"},
                                   {"frame26", "3AA0FA1"}, {"frame34", ""},
                                   {"note", "top byte unknown: give --top-byte for the WG34 columns"}};
    const std::vector<Case> cases = {
        {{"--from", "wg34"}, "0013961168", kCard13961168},
        {{}, "13961168", kCard13961168},
        {{"--from", "hex"}, "00 D5 07 D0", kCard13961168},
        {{"--from", "hex"}, "00:D5:07:D0", kCard13961168},
        {{"--from", "hex"}, "00D507D0", kCard13961168},
        {{"--from", "hex"}, "D5:07:D0", kCard13961168},
        {{"--from", "wg26"}, "21302000", lowThreeBytesOnly},
        {{"--from", "wg26", "--top-byte", "00"}, "21302000", kCard13961168},
        {{"--from", "wg26", "--top-byte", "0C"}, "21302000",
         {{"wg34", "0215287760"}, {"hex", "0CD507D0"}, {"wg26", "21302000"}, {"frame34", "219AA0FA1"},
          {"note", "WG26 drops top byte 0C"}}},
        {{"--from", "frame26"}, "3AA0FA1", lowThreeBytesOnly},
        {{"--from", "frame26"}, "0x3AA0FA1", lowThreeBytesOnly},
        {{"--from", "frame26"}, "0b11101010100000111110100001", lowThreeBytesOnly},
        {{"--from", "frame26", "--top-byte", "0"}, "3AA0FA1", kCard13961168},
        {{"--from", "frame34"}, "201AA0FA1", kCard13961168},
        {{"--from", "frame34"}, "0b1000000001101010100000111110100001", kCard13961168},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "csv"});
        const auto result = RunCli(args, c.input + "\n");
        const std::string context = c.input + " with " + ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exitStatus, 0) << context << ": " << result.err;
        const auto rows = CsvRows(result);
        ASSERT_EQ(rows.size(), 1U) << context;
        EXPECT_EQ(rows[0].at("input"), c.input) << context;
        ExpectColumns(rows[0], c.expected, context);
    }
}

TEST(Program, CardsOnTheCommandLineTakeThePlaceOfStandardInput) {
    const auto result = RunCli({"--format", "csv", "--columns", "wg34", "13961168", " 0x1F "}, "99\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadCsv(result.out), (std::vector<std::vector<std::string>>{
                                       {"wg34", "error"}, {"0013961168", ""}, {"0000000031", ""}}));
}

TEST(Program, JsonLinesParseBackWithNullForUnknownValues) {
    const auto result = RunCli({"--format", "jsonl", "--from", "wg26"}, "21302000\n1302000\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto rows = JsonRows(result);
    ASSERT_EQ(rows.size(), 2U);
    const nlohmann::json first = {{"input", "21302000"},
                                  {"wg34", nullptr},
                                  {"hex", nullptr},
                                  {"wg26", "21302000"},
                                  {"facility", "213"},
                                  {"card", "02000"},
                                  {"wg26_hex", "D507D0"},
                                  {"frame26", "3AA0FA1"},
                                  {"frame34", nullptr},
                                  {"note", "top byte unknown: give --top-byte for the WG34 columns"}};
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1]["wg26"], "01302000");
    EXPECT_EQ(rows[1]["note"], "zero-filled to 8 digits; top byte unknown: give --top-byte for the WG34 columns");
}

TEST(Program, JsonEscapesWhatTheInputHolds) {
    const std::string input = "1\"2\\3\x01\xFF";
    const auto result = RunCli({"--format", "jsonl", "--columns", "input,wg34"}, input + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    const auto rows = JsonRows(result);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["input"], "1\"2\\3\x01\xEF\xBF\xBD");  // the stray byte becomes U+FFFD
    EXPECT_TRUE(rows[0]["wg34"].is_null());
    EXPECT_TRUE(rows[0].contains("error"));
}

TEST(Program, TableAlignsItsColumnsUnderTheHeader) {
    const auto result = RunCli({"--columns", "input,wg34,wg26,note"}, "13961168\n0x1F\n1234567890123\n7\n");
    EXPECT_EQ(result.exitStatus, 1);
    const auto lines = SplitLines(result.out);
    ASSERT_EQ(lines.size(), 5U) << result.out;
    const std::vector<std::string> expected = {
        "input          wg34        wg26      note",
        "13961168       0013961168  21302000",
        "0x1F           0000000031  00000031  read as hex",
        "1234567890123  error: '1234567890123' is outside 0 to 4294967295, the range of a 32-bit card number",
        "7              0000000007  00000007",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Program, FailedRowsCarryTheirErrorAndTheRestStillConvert) {
    const std::string input = "13961168\n12x\n\n4294967296\n212287057\n";
    const auto csv = RunCli({"--format", "csv", "--columns", "input,wg34"}, input);
    EXPECT_EQ(csv.exitStatus, 1);
    const std::vector<std::vector<std::string>> expected = {
        {"input", "wg34", "error"},
        {"13961168", "0013961168", ""},
        {"12x", "", "'12x' is not a valid integer value"},
        {"", "", "empty line"},
        {"4294967296", "", "'4294967296' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {"212287057", "0212287057", ""},
    };
    EXPECT_EQ(ReadCsv(csv.out), expected);
    EXPECT_EQ(csv.err,
              "kavrino-cli: line 2: '12x' is not a valid integer value\n"
              "kavrino-cli: line 3: empty line\n"
              "kavrino-cli: line 4: '4294967296' is outside 0 to 4294967295, the range of a 32-bit card number\n");

    const auto json = RunCli({"--format", "jsonl", "--columns", "input,wg34"}, input);
    EXPECT_EQ(json.exitStatus, 1);
    const auto rows = JsonRows(json);
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_FALSE(rows[0].contains("error"));
    EXPECT_EQ(rows[1], (nlohmann::json{{"input", "12x"}, {"wg34", nullptr},
                                       {"error", "'12x' is not a valid integer value"}}));
    EXPECT_EQ(rows[4]["wg34"], "0212287057");
}

TEST(Program, ArgumentErrorsNameTheArgument) {
    const auto result = RunCli({"--columns", "wg34", "1", "x"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "kavrino-cli: argument 2: 'x' is not a valid integer value\n");
}

TEST(Program, ReportsShowControlCharactersEscaped) {
    const auto result = RunCli({"--columns", "wg34"}, "1\x1b[2J\n");
    EXPECT_EQ(result.err, "kavrino-cli: line 1: '1\\x1B[2J' is not a valid integer value\n");
}

TEST(Program, FrameParityAndLengthAreChecked) {
    struct Case {
        std::string form;
        std::string frame;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"frame26", "3AA0FA0", "'3AA0FA0': parity bit 26 is wrong (odd parity over bits 14-25)"},
        {"frame26", "1AA0FA1", "'1AA0FA1': parity bit 1 is wrong (even parity over bits 2-13)"},
        {"frame26", "1AA0FA0",
         "'1AA0FA0': parity bit 1 is wrong (even parity over bits 2-13); parity bit 26 is wrong (odd parity over "
         "bits 14-25)"},
        {"frame26", "0b1110101010000011111010000",
         "'0b1110101010000011111010000': a 26-bit frame needs 26 binary digits, not 25"},
        {"frame26", "7AA0FA1", "'7AA0FA1' is longer than 26 bits"},
        {"frame26", "3AA0FG1", "'3AA0FG1' is not a Wiegand frame: expected hex digits, or 0b and binary digits"},
        {"frame34", "201AA0FA0", "'201AA0FA0': parity bit 34 is wrong (odd parity over bits 18-33)"},
        {"frame34", "001AA0FA1", "'001AA0FA1': parity bit 1 is wrong (even parity over bits 2-17)"},
        {"frame34", "601AA0FA1", "'601AA0FA1' is longer than 34 bits"},
    };
    for (const Case& c : cases) {
        const auto result = RunCli({"--from", c.form, "--format", "csv", "--columns", "wg26"}, c.frame + "\n");
        EXPECT_EQ(result.exitStatus, 1) << c.frame;
        const auto rows = CsvRows(result);
        ASSERT_EQ(rows.size(), 1U) << c.frame;
        EXPECT_EQ(rows[0].at("error"), c.error);
        EXPECT_EQ(rows[0].at("wg26"), "") << c.frame;
    }
}

TEST(Program, Wg26GroupsOutOfRangeSayWhich) {
    const auto result = RunCli({"--from", "wg26", "--format", "csv", "--columns", "input"},
                               "25600000\n00065536\n99999999\n123456789\n");
    EXPECT_EQ(result.exitStatus, 1);
    const auto rows = CsvRows(result);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].at("error"), "'25600000': facility group 256 is above 255");
    EXPECT_EQ(rows[1].at("error"), "'00065536': card group 65536 is above 65535");
    EXPECT_EQ(rows[2].at("error"), "'99999999': facility group 999 is above 255; card group 99999 is above 65535");
    EXPECT_EQ(rows[3].at("error"), "'123456789' is not a WG26 number: expected up to 8 decimal digits");
}

TEST(Program, ReverseBytesReadsTheBytesTheOtherWayRound) {
    const auto result = RunCli({"--reverse-bytes", "--format", "csv", "--columns", "input,reading,wg34,hex,wg26"},
                               "0013961168\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto rows = CsvRows(result);
    ASSERT_EQ(rows.size(), 1U);
    ExpectColumns(rows[0], {{"input", "0013961168"}, {"reading", "bytes-reversed"}, {"wg34", "3490174208"},
                            {"hex", "D007D500"}, {"wg26", "00754528"}},
                  "reversed");
}

TEST(Program, AllReadingsGiveOneTaggedRowEach) {
    const auto result = RunCli({"--all-readings", "--format", "csv"}, "0013961168\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto records = ReadCsv(result.out);
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(records[0][1], "reading");
    const std::vector<std::vector<std::string>> expected = {
        {"0013961168", "as-read", "0013961168", "00D507D0", "21302000", "213", "02000", "D507D0", "3AA0FA1",
         "201AA0FA1", "", ""},
        {"0013961168", "bytes-reversed", "3490174208", "D007D500", "00754528", "007", "54528", "07D500", "00FAA01",
         "1A00FAA00", "WG26 drops top byte D0", ""},
        {"0013961168", "bits-reversed", "0199273216", "0BE0AB00", "22443776", "224", "43776", "E0AB00", "3C15600",
         "017C15600", "WG26 drops top byte 0B", ""},
        {"0013961168", "inverted", "4281006127", "FF2AF82F", "04263535", "042", "63535", "2AF82F", "255F05F",
         "3FE55F05F", "WG26 drops top byte FF", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(records[i + 1], expected[i]) << "reading " << i;
}

TEST(Program, AllReadingsOfAWg26NumberStayWithinItsThreeBytes) {
    const auto result = RunCli({"--all-readings", "--from", "wg26", "--format", "csv", "--columns", "wg26,frame26"},
                               "21302000\nbad\n");
    EXPECT_EQ(result.exitStatus, 1);
    const std::vector<std::vector<std::string>> expected = {
        {"reading", "wg26", "frame26", "error"},
        {"as-read", "21302000", "3AA0FA1", ""},
        {"bytes-reversed", "20802005", "3A00FAB", ""},
        {"bits-reversed", "01157515", "017C156", ""},
        {"inverted", "04263535", "255F05F", ""},
        {"", "", "", "'bad' is not a WG26 number: expected up to 8 decimal digits"},
    };
    EXPECT_EQ(ReadCsv(result.out), expected);
}

TEST(Program, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--from", "decimal", "1"},
        {"--format", "xml", "1"},
        {"--columns", "wg34,serial", "1"},
        {"--columns", ",", "1"},
        {"--top-byte", "0C", "1"},
        {"--from", "wg26", "--top-byte", "100", "1"},
        {"--from", "wg26", "--top-byte", "G", "1"},
        {"--reverse-bytes", "--all-readings", "1"},
        {"--no-such-option"},
    };
    for (const auto& args : cases) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("--help"), std::string::npos) << ::testing::PrintToString(args) << result.err;
    }
    EXPECT_EQ(RunCli({"--columns", "wg34,serial"}).err,
              "kavrino-cli: unknown column 'serial' in --columns (columns: "
              "input,reading,wg34,hex,wg26,facility,card,facility_card,wg26_hex,frame26,frame34,note)\n"
              "Run with --help for more information.\n");
}

TEST(Program, HelpAndVersion) {
    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "kavrino-cli " KAVRINO_TEST_VERSION "\n");

    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const std::string option : {"--from", "--top-byte", "--reverse-bytes", "--all-readings", "--columns",
                                     "--format", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kavrino::cli::testing
