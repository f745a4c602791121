// kavrino-cli --reader-mode: lines as a desk reader typed them, each read
// strictly in the reader's mode into a card's columns, a line that does not
// fit it an error row saying why; read back as a user's script would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

// The cells of the rows after the header (input first), each row's cells joined by "|".
std::vector<std::string> Rows(const std::string& csv) {
    std::vector<std::string> rows;
    const auto records = ReadCsv(csv);
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::string row;
        for (std::size_t i = 0; i < records[r].size(); ++i) row += (i == 0 ? "" : "|") + records[r][i];
        rows.push_back(row);
    }
    return rows;
}

// The rows of the default columns after the input:
// wg34|hex|wg26|facility|card|wg26_hex|frame26|frame34|note|error.
const std::string kCard = "0012345678|00BC614E|18824910|188|24910|BC614E|378C29C|20178C29C||";
const std::string kTopByteUnknown = "top byte unknown: give --top-byte for the WG34 columns";
const std::string kLowBytes = "||18824910|188|24910|BC614E|378C29C||" + kTopByteUnknown + "|";
const std::string kWide = "full-width characters read as ASCII";
std::string Error(const std::string& message) { return "|||||||||" + message; }

struct ModeLine {
    std::string line;
    std::string row;  // as kCard, without the input
};

struct ModeCase {
    std::string mode;
    std::vector<ModeLine> lines;
};

TEST(ReaderModeProgram, EachLineIsReadStrictlyInTheModeAndAMisreadSaysWhy) {
    const std::vector<ModeCase> cases = {
        {"dec10",
         {{"0012345678", kCard},
          {"1315027968", "1315027968|4E61BC00|09748128|097|48128|61BC00|0C37801|29CC37800|WG26 drops top byte 4E|"},
          {"4294967296", Error("'4294967296' is above 4294967295, the most a reader in mode dec10 types")},
          {"12345678", Error("'12345678': 8 characters where a reader in mode dec10 types 10 (like 0012345678)")},
          {"001234567B",
           Error("'001234567B': 'B' is not a decimal digit, where a reader in mode dec10 types one (like 0012345678)")},
          {"\uFF10\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18",
           "0012345678|00BC614E|18824910|188|24910|BC614E|378C29C|20178C29C|" + kWide + "|"},
          {"", Error("empty line")}}},
        {"dec8",
         {{"18824910", kLowBytes},
          {"99999999", Error("'99999999': facility group 999 is above 255; card group 99999 is above 65535; a reader "
                             "in mode dec8 types at most 255 for the facility and 65535 for the card")},
          {"188249101", Error("'188249101': 9 characters where a reader in mode dec8 types 8 (like 18824910)")},
          {"1", Error("'1': 1 character where a reader in mode dec8 types 8 (like 18824910)")},
          {"188 2491",
           Error("'188 2491': ' ' is not a decimal digit, where a reader in mode dec8 types one (like 18824910)")},
          // The character as typed, not as read.
          {"\uFF11\uFF18\uFF18\uFF12\uFF14\uFF19\uFF11\uFF38",
           Error("'\uFF11\uFF18\uFF18\uFF12\uFF14\uFF19\uFF11\uFF38': '\uFF38' is not a decimal digit, where a "
                 "reader in mode dec8 types one (like 18824910)")},
          {"\uFF11\uFF18\uFF18\uFF12\uFF14\uFF19\uFF11",
           Error("'\uFF11\uFF18\uFF18\uFF12\uFF14\uFF19\uFF11': 7 characters where a reader in mode dec8 types 8 "
                 "(like 18824910)")}}},
        {"dec8-comma",
         {{"188,24910", kLowBytes},
          {"18824910", Error("'18824910': 8 characters where a reader in mode dec8-comma types 9 (like 188,24910)")},
          {"188924910", Error("'188924910': no comma after the 3 digits of the facility group, where a reader in "
                              "mode dec8-comma types one (like 188,24910)")},
          {"1882,4910", Error("'1882,4910': ',' is not a decimal digit, where a reader in mode dec8-comma types one "
                              "(like 188,24910)")},
          {"256,00001", Error("'256,00001': facility group 256 is above 255; a reader in mode dec8-comma types at "
                              "most 255 for the facility and 65535 for the card")}}},
        {"hex8",
         {{"00BC614E", kCard},
          {"00bc614e", kCard},
          {"00BC614G",
           Error("'00BC614G': 'G' is not a hex digit, where a reader in mode hex8 types one (like 00BC614E)")},
          {"00BC61\u53F7",
           Error("'00BC61\u53F7': '\u53F7' is not a hex digit, where a reader in mode hex8 types one (like "
                 "00BC614E)")},
          {"BC614E", Error("'BC614E': 6 characters where a reader in mode hex8 types 8 (like 00BC614E)")}}},
        {"hex8-reversed",
         {{"4E61BC00", kCard},
          {"4E61BC0", Error("'4E61BC0': 7 characters where a reader in mode hex8-reversed types 8 (like 4E61BC00)")}}},
        {"dec10-reversed",
         {{"1315027968", kCard},
          {"4294967296", Error("'4294967296' is above 4294967295, the most a reader in mode dec10-reversed types")}}},
        {"hex10",
         {{"0000BC614E", kCard},
          // The first byte is the reader's own, no part of the card number.
          {"0100BC614E", kCard},
          {"00BC614E", Error("'00BC614E': 8 characters where a reader in mode hex10 types 10 (like 0000BC614E)")}}},
        {"hex6-dec8",
         {{"12345678", kLowBytes},
          {"16777215", "||25565535|255|65535|FFFFFF|1FFFFFF||" + kTopByteUnknown + "|"},
          {"16777216", Error("'16777216' is above 16777215, the most a reader in mode hex6-dec8 types")}}},
        {"fc-cn",
         {{"188,24910", kLowBytes},
          {"188/24910", kLowBytes},
          {"\uFF11\uFF18\uFF18\uFF0C\uFF12\uFF14\uFF19\uFF11\uFF10",
           "||18824910|188|24910|BC614E|378C29C||" + kWide + "; " + kTopByteUnknown + "|"},
          {"256,70000", Error("'256,70000': facility group 256 is above 255; card group 70000 is above 65535; a "
                              "reader in mode fc-cn types at most 255 for the facility and 65535 for the card")},
          {"188", Error("'188': not two numbers, the facility and the card, separated by /, a comma, a colon or "
                        "blanks, as a reader in mode fc-cn types them (like 188,24910)")},
          {"188;24910", Error("'188;24910': ';' is neither a decimal digit nor /, a comma, a colon or a blank, which "
                              "a reader in mode fc-cn types (like 188,24910)")}}},
        {"frame26",
         {{"378C29C", kLowBytes},
          {"378C29D", Error("'378C29D': parity bit 26 is wrong (odd parity over bits 14-25), in the 26-bit frame a "
                            "reader in mode frame26 types")},
          {"7FFFFFF", Error("'7FFFFFF' is above 3FFFFFF, the most a reader in mode frame26 types")},
          {"378C29", Error("'378C29': 6 characters where a reader in mode frame26 types 7 (like 378C29C)")}}},
        {"frame34",
         {{"20178C29C", kCard},
          {"30178C29C", Error("'30178C29C': parity bit 1 is wrong (even parity over bits 2-17), in the 34-bit frame "
                              "a reader in mode frame34 types")},
          {"7FFFFFFFF", Error("'7FFFFFFFF' is above 3FFFFFFFF, the most a reader in mode frame34 types")}}},
    };
    for (const ModeCase& c : cases) {
        // As a reader types them: each line ends in CR LF.
        std::string input;
        std::vector<std::string> expected;
        std::string reports;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            input += c.lines[i].line + "\r\n";
            expected.push_back(c.lines[i].line + "|" + c.lines[i].row);
            const std::size_t error = c.lines[i].row.find("|||||||||");
            if (error == 0)
                reports += "kavrino-cli: line " + std::to_string(i + 1) + ": " + c.lines[i].row.substr(9) + "\n";
        }
        const auto result = RunCli({"--reader-mode", c.mode, "--format", "csv"}, input);
        EXPECT_EQ(result.exitStatus, reports.empty() ? 0 : 1) << c.mode << "\n" << result.err;
        EXPECT_EQ(Rows(result.out), expected) << c.mode << "\n" << result.out;
        EXPECT_EQ(result.err, reports) << c.mode;
    }
}

// A card a reader typed gives the row the same card gives as kavrino-cli has
// always read its number, with --top-byte where the mode leaves the top byte out.
TEST(ReaderModeProgram, ACardGivesTheRowOfTheSameCardReadAsANumber) {
    struct Case {
        std::vector<std::string> readerArgs;
        std::string line;
        std::vector<std::string> fromArgs;
        std::string number;
    };
    const std::vector<Case> cases = {
        {{"--reader-mode", "dec10"}, "0212287057", {"--from", "wg34"}, "0212287057"},
        {{"--reader-mode", "hex8"}, "0CA73E51", {"--from", "hex"}, "0CA73E51"},
        {{"--reader-mode", "hex8-reversed"}, "513EA70C", {"--from", "hex"}, "0CA73E51"},
        {{"--reader-mode", "dec10-reversed"}, "1363060492", {"--from", "wg34"}, "212287057"},
        {{"--reader-mode", "frame34"}, "2194E7CA3", {"--from", "frame34"}, "2194E7CA3"},
        {{"--reader-mode", "dec8"}, "16715953", {"--from", "wg26"}, "16715953"},
        {{"--reader-mode", "dec8", "--top-byte", "0C"}, "16715953", {"--from", "wg26", "--top-byte", "0C"},
         "16715953"},
        {{"--reader-mode", "dec8-comma", "--top-byte", "0C"}, "167,15953", {"--from", "wg26", "--top-byte", "0C"},
         "16715953"},
        {{"--reader-mode", "hex6-dec8", "--top-byte", "0c"}, "10960465", {"--from", "wg26", "--top-byte", "0C"},
         "16715953"},
        {{"--reader-mode", "fc-cn", "--top-byte", "0C"}, "167/15953", {"--from", "wg26", "--top-byte", "0C"},
         "16715953"},
        {{"--reader-mode", "frame26", "--top-byte", "0C"}, "34E7CA3", {"--from", "frame26", "--top-byte", "0C"},
         "34E7CA3"},
    };
    for (const Case& c : cases) {
        auto readerArgs = c.readerArgs;
        readerArgs.insert(readerArgs.end(), {"--format", "jsonl", c.line});
        auto fromArgs = c.fromArgs;
        fromArgs.insert(fromArgs.end(), {"--format", "jsonl", c.number});
        const auto read = RunCli(readerArgs);
        const auto asNumber = RunCli(fromArgs);
        ASSERT_EQ(read.exitStatus, 0) << c.line << ": " << read.err;
        ASSERT_EQ(asNumber.exitStatus, 0) << c.number << ": " << asNumber.err;
        auto readRow = nlohmann::json::parse(read.out);
        auto numberRow = nlohmann::json::parse(asNumber.out);
        EXPECT_EQ(readRow.at("input"), c.line);
        readRow.erase("input");
        numberRow.erase("input");
        // The note of a WG26 number says nothing a mode of fixed length needs.
        EXPECT_EQ(readRow, numberRow) << c.line;
    }
}

TEST(ReaderModeProgram, EveryOutputFormatAndExportTakesTheMode) {
    const std::string input = "4E61BC00\r\n4E61BC0\r\n";
    const auto table = RunCli({"--reader-mode", "hex8-reversed", "--columns", "input,wg34,note"}, input);
    EXPECT_EQ(table.exitStatus, 1);
    const auto tableLines = SplitLines(table.out);
    ASSERT_EQ(tableLines.size(), 3U) << table.out;
    EXPECT_EQ(tableLines[1].rfind("4E61BC00  0012345678", 0), 0U) << table.out;
    EXPECT_NE(tableLines[2].find("error: '4E61BC0': 7 characters where a reader in mode hex8-reversed types 8"),
              std::string::npos)
        << table.out;

    const auto jsonl = RunCli({"--reader-mode", "dec8", "--format", "jsonl", "--columns", "wg34,wg26"},
                              "18824910\n1882491x\n");
    EXPECT_EQ(jsonl.exitStatus, 1);
    const auto jsonLines = SplitLines(jsonl.out);
    ASSERT_EQ(jsonLines.size(), 2U) << jsonl.out;
    EXPECT_EQ(nlohmann::json::parse(jsonLines[0]), nlohmann::json::parse(R"({"wg34":null,"wg26":"18824910"})"));
    EXPECT_EQ(nlohmann::json::parse(jsonLines[1]).at("error"),
              "'1882491x': 'x' is not a decimal digit, where a reader in mode dec8 types one (like 18824910)");

    const auto tsv = RunCli({"--reader-mode", "fc-cn", "--format", "tsv", "--columns", "input,wg26", "--header",
                             "wg26=\u5361\u53F7"},
                            "188/24910\n");
    EXPECT_EQ(tsv.exitStatus, 0) << tsv.err;
    EXPECT_EQ(tsv.out, "input\t\u5361\u53F7\terror\r\n188/24910\t18824910\t\r\n");

    const auto gbk = RunCli({"--reader-mode", "dec10", "--format", "csv", "--no-header", "--encoding", "gbk",
                             "--columns", "input,wg34"},
                            "\uFF10\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\n");
    EXPECT_EQ(gbk.exitStatus, 0) << gbk.err;
    // U+FF10 to U+FF19 are A3 B0 to A3 B9 in GBK.
    EXPECT_EQ(gbk.out, "\xA3\xB0\xA3\xB0\xA3\xB1\xA3\xB2\xA3\xB3\xA3\xB4\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8,0012345678,\r\n");

    TemporaryFile cards;
    cards.Write("20178C29C\r\n30178C29C\r\n");
    TemporaryFile sheet;
    const auto xlsx = RunCli({"--reader-mode", "frame34", "--format", "xlsx", "--input", cards.Path(), "--output",
                              sheet.Path(), "--columns", "input,wg34"});
    EXPECT_EQ(xlsx.exitStatus, 1);
    EXPECT_NE(xlsx.err.find("line 2: '30178C29C': parity bit 1 is wrong"), std::string::npos) << xlsx.err;
    // The sheet written, read back as an --input in the same mode: its column of cards is found by the mode.
    const auto back = RunCli({"--reader-mode", "frame34", "--format", "csv", "--input", sheet.Path(), "--columns",
                              "input,wg34"});
    EXPECT_EQ(back.exitStatus, 1) << back.err;
    EXPECT_EQ(Rows(back.out).at(0), "20178C29C|0012345678|");
}

TEST(ReaderModeProgram, AStackPairsWithItsPeopleInOrderMisreadsKeptInTheirPlace) {
    TemporaryFile people;
    people.Write("\u5DE5\u53F7,\u59D3\u540D\r\n1001,\u5F20\u4E09\r\n1002,\u674E\u56DB\r\n1003,\u738B\u4E94\r\n");
    const auto result = RunCli({"--reader-mode", "hex8-reversed", "--format", "csv", "--people", people.Path(),
                                "--columns", "input,wg34,wg26"},
                               "4E61BC00\r\n4E61BCX0\r\n513EA70C\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out,
              "\u5DE5\u53F7,\u59D3\u540D,input,wg34,wg26,error\r\n"
              "1001,\u5F20\u4E09,4E61BC00,0012345678,18824910,\r\n"
              "1002,\u674E\u56DB,4E61BCX0,,,\"'4E61BCX0': 'X' is not a hex digit, where a reader in mode "
              "hex8-reversed types one (like 4E61BC00)\"\r\n"
              "1003,\u738B\u4E94,513EA70C,0212287057,16715953,\r\n");
    EXPECT_EQ(result.err, "kavrino-cli: line 2: '4E61BCX0': 'X' is not a hex digit, where a reader in mode "
                          "hex8-reversed types one (like 4E61BC00)\n");
}

// Hostile lines: one past the line limit, control characters, a byte that
// is no UTF-8; each an error row, the lines around them still read.
TEST(ReaderModeProgram, HostileLinesAreErrorRowsAndTheRestStillRead) {
    const std::string longLine(2 << 20, '4');
    const std::string input = "00BC614E\n" + longLine + "\n00BC\x1B" "14E\n00BC\xFF" "14E\n00BC614E\n";
    const auto result = RunCli({"--reader-mode", "hex8", "--format", "csv", "--columns", "wg34"}, input);
    EXPECT_EQ(result.exitStatus, 1);
    const auto rows = Rows(result.out);
    ASSERT_EQ(rows.size(), 5U) << result.err;
    EXPECT_EQ(rows[0], "0012345678|");
    EXPECT_EQ(rows[1].rfind("|line longer than", 0), 0U) << rows[1].substr(0, 80);
    EXPECT_EQ(rows[2], "|'00BC\x1B" "14E': '\x1B' is not a hex digit, where a reader in mode hex8 types one (like "
                       "00BC614E)");
    EXPECT_EQ(rows[3], "|'00BC\xFF" "14E': '\xFF' is not a hex digit, where a reader in mode hex8 types one (like "
                       "00BC614E)");
    EXPECT_EQ(rows[4], "0012345678|");
    // The report writes the control character out.
    EXPECT_NE(result.err.find("line 3: '00BC\\x1B14E': '\\x1B' is not a hex digit"), std::string::npos) << result.err;
}

TEST(ReaderModeProgram, OptionsThatSayOtherwiseAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // the first line on standard error
    };
    const std::string ids = "dec10,dec8,dec8-comma,hex8,hex8-reversed,dec10-reversed,hex10,hex6-dec8,fc-cn,frame26,"
                            "frame34";
    const std::vector<Case> cases = {
        {{"--reader-mode", "hex9"}, "--reader-mode: hex9 not in {" + ids + "}"},
        {{"--reader-mode", ""}, "--reader-mode:  not in {" + ids + "}"},
        {{"--reader-mode", "dec10", "--from", "frame"}, "--reader-mode excludes --from frame"},
        {{"--reader-mode", "dec10", "--from", "wg26"}, "--reader-mode excludes --from wg26"},
        {{"--reader-mode", "dec10", "--reverse-bytes"}, "--reader-mode excludes --reverse-bytes"},
        {{"--reader-mode", "dec10", "--all-readings"}, "--reader-mode excludes --all-readings"},
        {{"--reader-mode", "fc-cn", "--wiegand", "H10301"}, "--reader-mode excludes --wiegand"},
        {{"--reader-mode", "fc-cn", "--layout", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25"},
         "--reader-mode excludes --layout"},
        {{"--reader-mode", "frame26", "--learn"}, "--reader-mode excludes --learn"},
        {{"--reader-mode", "hex8", "--top-byte", "0C"},
         "kavrino-cli: --top-byte applies with --reader-mode only to the modes that do not carry the card's top "
         "byte: dec8, dec8-comma, hex6-dec8, fc-cn, frame26"},
        {{"--reader-mode", "dec8", "--top-byte", "100"}, "kavrino-cli: --top-byte needs one byte in hex (00 to FF), "
                                                         "not '100'"},
        {{"--reader-mode", "frame26", "--bits", "26"}, "kavrino-cli: --bits applies only to --from frame"},
        {{"--reader-mode", "dec8", "--columns", "input,format"},
         "kavrino-cli: column 'format' needs --from frame or --from fc-cn"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.push_back("18824910");
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')).substr(0, c.error.size()), c.error);
        EXPECT_NE(result.err.find("Run with --help for more information."), std::string::npos) << result.err;
    }
    // --from at its default says nothing otherwise.
    const auto wg34 = RunCli({"--from", "wg34", "--reader-mode", "dec8", "--top-byte", "0C", "--format", "csv",
                              "--columns", "wg34"},
                             "18824910\n");
    EXPECT_EQ(wg34.exitStatus, 0) << wg34.err;
    EXPECT_EQ(Rows(wg34.out), std::vector<std::string>{"0213672270|"});
}

TEST(ReaderModeProgram, HelpGivesEveryModeWithWhatItTypes) {
    const auto help = RunCli({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    for (const std::string each :
         {"--reader-mode ID:{dec10,", "dec10 \"0012345678\"", "dec8 \"18824910\"", "dec8-comma \"188,24910\"",
          "hex8 \"00BC614E\"", "hex8-reversed \"4E61BC00\"", "dec10-reversed \"1315027968\"", "hex10 \"0000BC614E\"",
          "hex6-dec8 \"12345678\"", "fc-cn \"188,24910\"", "frame26 \"378C29C\"", "frame34 \"20178C29C\""})
        EXPECT_NE(help.out.find(each), std::string::npos) << each;
}

}  // namespace
}  // namespace kavrino::cli::testing
