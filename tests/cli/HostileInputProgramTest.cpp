// Input from elsewhere, run through the real kavrino-cli: what reaches a
// terminal (the table) must not act on it, a long cell must not widen the
// table, and CSV cells that echo input must not run as spreadsheet formulas.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

bool HasTerminalControls(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
}

// Sets the terminal's title, clears the screen, then a card number.
const std::string kTitleAndClear = "\x1b]0;pwned\x07\x1b[2J12";

TEST(HostileInput, TableShowsControlBytesEscapedWhileCsvAndJsonStayExact) {
    // A right-to-left override would turn round what the terminal shows after it.
    const std::string rightToLeftOverride = "\xE2\x80\xAE";
    const auto table = RunCli({"--columns", "input,wg34"},
                              kTitleAndClear + "\n\x9b" "31m\n\xc2\x9b" "2J\n" + rightToLeftOverride + "12\n7\n");
    EXPECT_EQ(table.exitStatus, 1);
    EXPECT_FALSE(HasTerminalControls(table.out)) << table.out;
    EXPECT_FALSE(HasTerminalControls(table.err)) << table.err;
    EXPECT_EQ(table.out.find(rightToLeftOverride), std::string::npos) << table.out;
    EXPECT_EQ(table.err.find(rightToLeftOverride), std::string::npos) << table.err;
    EXPECT_NE(table.err.find("line 4: '\\u202E12' is not a valid integer value"), std::string::npos) << table.err;
    const std::vector<std::string> expected = {
        "input                      wg34",
        "\\x1B]0;pwned\\x07\\x1B[2J12  error: '\\x1B]0;pwned\\x07\\x1B[2J12' is not a valid integer value",
        "\\x9B31m                    error: '\\x9B31m' is not a valid integer value",
        "\\u009B2J                   error: '\\u009B2J' is not a valid integer value",
        "\\u202E12                   error: '\\u202E12' is not a valid integer value",
        "7                          0000000007",
    };
    EXPECT_EQ(SplitLines(table.out), expected);

    const auto csv = RunCli({"--format", "csv", "--columns", "input"}, kTitleAndClear + "\n");
    const auto records = ReadCsv(csv.out);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1][0], kTitleAndClear);

    const auto json = RunCli({"--format", "jsonl", "--columns", "input"}, kTitleAndClear + "\n");
    EXPECT_EQ(nlohmann::json::parse(json.out)["input"], kTitleAndClear);
}

TEST(HostileInput, TableShortensLongCellsInTheMiddleWhileCsvKeepsThemWhole) {
    // 30 Chinese characters (two columns each), then 30 digits.
    std::string longInput;
    for (int i = 0; i < 30; ++i) longInput += "\xE5\x8D\xA1";  // 卡
    longInput += std::string(30, '9');
    const auto table = RunCli({"--columns", "input,wg34"}, longInput + "\n1\n");
    const auto lines = SplitLines(table.out);
    ASSERT_EQ(lines.size(), 3U) << table.out;
    // 40 columns: ten wide characters, the ellipsis, then the last 19 digits.
    std::string shown;
    for (int i = 0; i < 10; ++i) shown += "\xE5\x8D\xA1";
    shown += "\xE2\x80\xA6" + std::string(19, '9');
    EXPECT_EQ(lines[0], "input" + std::string(37, ' ') + "wg34");
    EXPECT_EQ(lines[1].substr(0, shown.size() + 2), shown + "  ");
    EXPECT_EQ(lines[2], "1" + std::string(41, ' ') + "0000000001");
    // The error quotes the whole input; the table keeps at most 160 columns of it.
    EXPECT_NE(lines[1].find("' is not a valid integer value"), std::string::npos);

    const auto csv = RunCli({"--format", "csv", "--columns", "input"}, longInput + "\n");
    const auto records = ReadCsv(csv.out);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1][0], longInput);
    EXPECT_EQ(records[1][1], "'" + longInput + "' is not a valid integer value");
}

TEST(HostileInput, CsvCellsThatEchoInputNeverStartAFormula) {
    const std::string input = "=1+1\n-1\n+1\n@SUM(A1)\n=HYPERLINK(\"x\",\"y\")\n12\n";
    const auto guarded = RunCli({"--format", "csv", "--columns", "input,wg34"}, input);
    EXPECT_EQ(guarded.exitStatus, 1);
    const std::vector<std::vector<std::string>> expected = {
        {"input", "wg34", "error"},
        {"'=1+1", "", "'=1+1' is not a valid integer value"},
        {"'-1", "", "'-1' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {"'+1", "0000000001", ""},  // a card, and still guarded
        {"'@SUM(A1)", "", "'@SUM(A1)' is not a valid integer value"},
        {"'=HYPERLINK(\"x\",\"y\")", "", "'=HYPERLINK(\"x\",\"y\")' is not a valid integer value"},
        {"12", "0000000012", ""},
    };
    EXPECT_EQ(ReadCsv(guarded.out), expected);

    // --csv-raw writes them exactly as read.
    const auto raw = RunCli({"--format", "csv", "--csv-raw", "--columns", "input,wg34"}, input);
    const auto records = ReadCsv(raw.out);
    ASSERT_EQ(records.size(), expected.size());
    EXPECT_EQ(records[1][0], "=1+1");
    EXPECT_EQ(records[2][0], "-1");
    EXPECT_EQ(records[5][0], "=HYPERLINK(\"x\",\"y\")");
    EXPECT_EQ(records[6], expected[6]);

    // JSON is not read by spreadsheets as formulas: exact.
    const auto json = RunCli({"--format", "jsonl", "--columns", "input"}, "=1+1\n");
    EXPECT_EQ(nlohmann::json::parse(json.out)["input"], "=1+1");
}

TEST(HostileInput, CsvRawIsOnlyForCsv) {
    for (const std::string format : {"table", "jsonl"}) {
        const auto result = RunCli({"--format", format, "--csv-raw", "1"});
        EXPECT_EQ(result.exitStatus, 2) << format;
        EXPECT_EQ(result.out, "") << format;
        EXPECT_NE(result.err.find("--csv-raw applies only to --format csv"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace kavrino::cli::testing
