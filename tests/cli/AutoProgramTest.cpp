// kavrino-cli --from auto: whatever a line holds, one row each way it reads,
// ranked, with read_as saying which; read back as a user's script would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

// The cells of the rows after the header, each row's cells joined by "|".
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

TEST(AutoProgram, APrintedLineIsCheckedForAgreement) {
    const auto result = RunCli({"--from", "auto", "--format", "csv", "--columns", "read_as,wg34,wg26,note"},
                               "0012345678 188,24910\n0012345678 188,12345\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(Rows(result.out),
              (std::vector<std::string>{
                  "printed|0012345678|18824910|printed numbers agree|",
                  "printed|0012345678|18824910|printed numbers disagree: WG34 0012345678 is facility 188, card "
                  "24910, not 188,12345|"}));
    EXPECT_EQ(result.err, "kavrino-cli: line 2: '0012345678 188,12345': no reading passes its checks (printed, "
                          "printed numbers disagree: WG34 0012345678 is facility 188, card 24910, not 188,12345)\n");
}

TEST(AutoProgram, EachLineGivesEveryReadingRanked) {
    struct Case {
        std::string line;
        std::string first;  // read_as|format|fc|cn|frame|parity of the best reading
    };
    const std::vector<Case> cases = {
        {"2F623AE", "frame:H10301|H10301|123|4567|2F623AE|ok"},
        {"0x2F623AE", "frame:H10301|H10301|123|4567|2F623AE|ok"},
        {"3735928559", "wg34|||||"},
        {"0C A7 3E 51", "hex|||||"},
        {"BC614E", "data-without-parity:H10301|H10301|188|24910|378C29C|ok"},
        {"188/24910", "fc-cn:H10301|H10301|188|24910|378C29C|ok"},
        {"0b11101010100000111110100001", "frame:H10301|H10301|213|2000|3AA0FA1|ok"},
    };
    for (const Case& c : cases) {
        const auto result =
            RunCli({"--from", "auto", "--format", "csv", "--columns", "read_as,format,fc,cn,frame,parity"}, c.line + "\n");
        EXPECT_EQ(result.exitStatus, 0) << c.line << "\n" << result.err;
        const auto rows = Rows(result.out);
        ASSERT_FALSE(rows.empty()) << c.line;
        EXPECT_EQ(rows.front(), c.first + "|") << c.line << "\n" << result.out;
    }
}

// A frame whose parity fails is still shown, naming the bit, and the verdict
// says no format's checks pass; the Indala 27-bit reading, which nothing
// checks, comes after every checked one.
TEST(AutoProgram, AFailingParityBitIsNamedAndTheVerdictSaysSo) {
    const auto result =
        RunCli({"--from", "auto", "--format", "jsonl", "--columns", "verdict,format,parity"}, "2F623AF\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto lines = SplitLines(result.out);
    ASSERT_GE(lines.size(), 2U);
    std::size_t lastChecked = 0;
    std::size_t indala27 = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto row = nlohmann::json::parse(lines[i]);
        ASSERT_TRUE(row.contains("read_as")) << lines[i];
        EXPECT_EQ(row.at("verdict"), "no format's checks pass; nearest: H10301, bit 26 fails") << lines[i];
        if (row.at("format") == "H10301") {
            EXPECT_EQ(row.at("parity"), "bit 26 wrong");
        }
        if (row.at("format") == "H10301" || row.at("format") == "Indala26") lastChecked = i;
        if (row.at("format") == "Indala27") indala27 = i;
    }
    EXPECT_GT(indala27, lastChecked) << result.out;
}

// The printed line read whole, in each form people meet, typed as a Chinese
// input method types it too; and a 37-bit frame another reader sent backwards.
TEST(AutoProgram, LinesAreReadWholeWithTheirVerdict) {
    struct Case {
        std::string line;
        std::string first;  // verdict|read_as|format|fc|cn|frame|parity|frame34|wg34 of the first reading
    };
    const std::string printed = "printed numbers agree|printed|H10301|188|24910|378C29C|ok|20178C29C|0012345678";
    const std::vector<Case> cases = {
        {"0012345678 188,24910", printed},
        {"188,24910 0012345678", printed},
        {"0012345678 188/24910", printed},
        {"0012345678 188-24910", printed},
        {"0012345678 188,12345",
         "printed numbers disagree: WG34 0012345678 is facility 188, card 24910, not 188,12345|printed|H10301|188|"
         "24910|378C29C|numbers disagree|20178C29C|0012345678"},
        {"\uFF10\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\u3000\uFF11\uFF18\uFF18\uFF0C"
         "\uFF12\uFF14\uFF19\uFF11\uFF10",
         printed},
        {"\uFF11\uFF18\uFF18\uFF0C\uFF12\uFF14\uFF19\uFF11\uFF10",
         "the numbers fit H10301|fc-cn:H10301|H10301|188|24910|378C29C|ok||"},
        {"2F623AE", "H10301: parity ok|frame:H10301|H10301|123|4567|2F623AE|ok||"},
    };
    for (const Case& c : cases) {
        const auto result = RunCli({"--from", "auto", "--format", "csv", "--columns",
                                    "verdict,read_as,format,fc,cn,frame,parity,frame34,wg34"},
                                   c.line + "\n");
        const auto rows = Rows(result.out);
        ASSERT_FALSE(rows.empty()) << c.line;
        EXPECT_EQ(rows.front(), c.first + "|") << c.line << "\n" << result.out;
    }
    // Typed full-width, the note says so.
    const auto wide = RunCli({"--from", "auto", "--format", "csv", "--columns", "read_as,note"},
                             "\uFF11\uFF18\uFF18\uFF0C\uFF12\uFF14\uFF19\uFF11\uFF10\n");
    EXPECT_EQ(Rows(wide.out).at(1), "fc-cn:H10306|the numbers fit H10306; full-width characters read as ASCII|");
    // H10304 facility 666, card 31337, its 37 bits sent last first.
    const auto backwards = RunCli({"--from", "auto", "--format", "csv", "--columns", "verdict,read_as,fc,cn,note"},
                                  "0b0100101100101111000001011001010000001\n");
    EXPECT_EQ(backwards.exitStatus, 0) << backwards.err;
    bool found = false;
    for (const std::string& row : Rows(backwards.out))
        if (row.find("|bits-reversed:H10304|666|31337|parity ok; read backwards: bits reversed|") != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << backwards.out;
    EXPECT_NE(Rows(backwards.out).front().find("H10304: parity ok, read backwards: bits reversed"), std::string::npos)
        << backwards.out;
}

TEST(AutoProgram, ALineNoReadingFitsFailsWithItsReason) {
    const auto result = RunCli({"--from", "auto", "--format", "csv", "--columns", "read_as"}, "hello\n\n");
    EXPECT_EQ(result.exitStatus, 1);
    const auto records = ReadCsv(result.out);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_NE(records[1].back().find("'hello' reads as no card"), std::string::npos) << result.out;
    EXPECT_EQ(records[2].back(), "empty line");
    // --from auto takes no single format.
    const auto usage = RunCli({"--from", "auto", "--wiegand", "H10301", "1"});
    EXPECT_EQ(usage.exitStatus, 2);
}

// The user's own formats are candidates too.
TEST(AutoProgram, AFormatsFileJoinsTheReadings) {
    TemporaryFile file;
    file.Write("name=SITE30 bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29\n");
    const auto site = RunCli({"--formats-file", file.Path(), "--wiegand", "SITE30", "--from", "fc-cn", "--format",
                              "csv", "--columns", "frame", "1000/9999"});
    const auto frame = ReadCsv(site.out).at(1).at(0);
    const auto result = RunCli({"--formats-file", file.Path(), "--from", "auto", "--format", "csv", "--columns",
                                "read_as,confidence,fc,cn,parity", frame});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    bool seen = false;
    for (const std::string& row : Rows(result.out))
        if (row == "frame:SITE30|custom|1000|9999|ok|") seen = true;
    EXPECT_TRUE(seen) << result.out;
}

}  // namespace
}  // namespace kavrino::cli::testing
