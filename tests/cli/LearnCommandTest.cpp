#include "LearnCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BatchConversion.h"
#include "MemoryFile.h"

namespace kavrino::cli {
namespace {

using testing::MemoryFile;

struct LearnRun {
    int status;
    std::string out;
    std::string reports;
};

LearnRun Learn(const LearnOptions& options, std::string_view input, const std::vector<std::string>& samples = {}) {
    MemoryFile in(input);
    MemoryFile out;
    MemoryFile reports;
    const int status = RunLearn(options, samples, in.Fd(), out.Fd(), reports.Fd());
    return {status, out.Text(), reports.Text()};
}

LearnOptions InFormat(OutputFormat format, std::size_t most = kDefaultLearnedLayouts) {
    LearnOptions options;
    options.format = format;
    options.most = most;
    return options;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Four H10301 cards: 123/4567, 12/34567, 200/1, 7/65000.
constexpr std::string_view kFourCards = "2F623AE 123/4567\n2190E0F 12/34567\n3900002 200/1\n20FFBD0 7/65000\n";

constexpr std::string_view kH10301Line =
    "name=H10301 label=\"H10301 26-bit, facility 8 + card 16\" bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25";
constexpr std::string_view kH10301Note =
    "too few samples: 1 other layout with these fields fits every sample as well; about 4 more cards would settle it";

TEST(RunLearn, JsonLinesGiveEveryLayoutWithNumbersAsNumbers) {
    const LearnRun run = Learn(InFormat(OutputFormat::Jsonl, 2), kFourCards);
    EXPECT_EQ(run.status, kExitSuccess);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U);
    const nlohmann::json first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first, nlohmann::json({{"rank", 1},
                                     {"format", "H10301"},
                                     {"parity", "ok"},
                                     {"unexplained", 0},
                                     {"explains", 4},
                                     {"more_samples", 4},
                                     {"layout", kH10301Line},
                                     {"fails", nullptr},
                                     {"note", kH10301Note}}));
    const nlohmann::json second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["format"], "custom");
    EXPECT_EQ(second["layout"], "bits=26 fc=2-9 cn=10-25 even=1:2-16 odd=26:17-25");
    // Only two of the eleven layouts that fit are listed: the report says so.
    EXPECT_EQ(run.reports, "kavrino-cli: 11 layouts explain every sample; the best 2 are listed (--most N)\n");
}

TEST(RunLearn, CsvHasAHeaderAndQuotesTheLayoutLine) {
    const LearnRun run = Learn(InFormat(OutputFormat::Csv, 1), kFourCards);
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.out,
              "rank,format,parity,unexplained,explains,more_samples,layout,fails,note\r\n"
              "1,H10301,ok,0,4,4,\"name=H10301 label=\"\"H10301 26-bit, facility 8 + card 16\"\" bits=26 fc=2-9 "
              "cn=10-25 even=1:2-13 odd=26:14-25\",," +
                  std::string(kH10301Note) + "\r\n");
}

TEST(RunLearn, TableLinesUpItsColumnsWithNoBlanksAtTheEnd) {
    const LearnRun run = Learn(InFormat(OutputFormat::Table, 3), kFourCards);
    EXPECT_EQ(run.status, kExitSuccess);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_TRUE(lines[0].starts_with("rank  format  parity  unexplained  explains  more_samples  layout")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("1     H10301  ok      0            4         4             name=H10301"))
        << lines[1];
    for (const std::string& line : lines) EXPECT_NE(line.back(), ' ') << line;
    // Every layout starts in the column of its header.
    const std::size_t layoutColumn = lines[0].find("layout");
    EXPECT_EQ(lines[1].find("name=H10301"), layoutColumn);
    EXPECT_EQ(lines[2].find("bits=26"), layoutColumn);
}

// CRLF line ends, a byte order mark, blank and comment lines are all read as
// the batch reads them; the sample numbers stay the input's line numbers.
TEST(RunLearn, ReadsLinesAsTheBatchDoesAndNamesTheLineOfAFailingSample) {
    const std::string input =
        "\xEF\xBB\xBF# four H10301 cards and one misprint\r\n"
        "2F623AE 123/4567\r\n"
        "\r\n"
        "2190E0F 12/34567\r\n"
        "2F623AE 123/4568\r\n"
        "3900002 200/1\r\n"
        "20FFBD0 7/65000";
    const LearnRun run = Learn(InFormat(OutputFormat::Jsonl, 1), input);
    EXPECT_EQ(run.status, kExitSomeRowFailed);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U);
    const nlohmann::json nearest = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(nearest["format"], "H10301");
    EXPECT_EQ(nearest["explains"], 4);
    EXPECT_EQ(nearest["fails"], "line 5 (2F623AE 123/4568): cn reads 4567, not 4568");
    EXPECT_EQ(run.reports,
              "kavrino-cli: no layout explains all 5 samples; the nearest are listed, each with the first sample it "
              "fails\n");
}

// Samples typed through a Chinese input method (full-width digits, letters,
// slash and comma, the ideographic space) learn what their ASCII learns, and
// the reports say they were read as ASCII, as --from auto says it.
TEST(RunLearn, FullWidthSamplesAreReadAsAsciiAndSaySo) {
    const std::string asAscii = Learn(InFormat(OutputFormat::Jsonl), kFourCards).out;
    ASSERT_FALSE(asAscii.empty());
    const std::string wide1 = "\xEF\xBC\x92\xEF\xBC\xA6\xEF\xBC\x96\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\xA1\xEF\xBC\xA5"
                              "\xE3\x80\x80\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x8F\xEF\xBC\x94\xEF\xBC\x95"
                              "\xEF\xBC\x96\xEF\xBC\x97";  // ２Ｆ６２３ＡＥ　１２３／４５６７
    const std::string wide4 = "20FFBD0 \xEF\xBC\x97\xEF\xBC\x8C\xEF\xBC\x96\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90"
                              "\xEF\xBC\x90";  // 20FFBD0 ７，６５０００
    struct Case {
        std::vector<std::string> samples;  // as arguments; empty: kFourCards's lines as input, as changed below
        std::string input;
        std::string reports;
    };
    const std::vector<Case> cases = {
        {{}, std::string(kFourCards), ""},
        {{}, wide1 + "\n2190E0F 12/34567\n3900002 200/1\n" + wide4 + "\n",
         "kavrino-cli: line 1: full-width characters read as ASCII (and in 1 more sample(s))\n"},
        {{}, "# typed by hand\n2F623AE 123/4567\n2190E0F 12/34567\n3900002 200/1\n" + wide4 + "\n",
         "kavrino-cli: line 5: full-width characters read as ASCII\n"},
        {{"2F623AE 123/4567", "2190E0F 12/34567", "3900002 200/1", wide4}, "",
         "kavrino-cli: argument 4: full-width characters read as ASCII\n"},
    };
    const std::string cut = "kavrino-cli: 11 layouts explain every sample; the best 10 are listed (--most N)\n";
    for (const Case& c : cases) {
        const LearnRun run = Learn(InFormat(OutputFormat::Jsonl), c.input, c.samples);
        EXPECT_EQ(run.status, kExitSuccess) << c.reports << run.reports;
        EXPECT_EQ(run.out, asAscii) << c.reports;
        EXPECT_EQ(run.reports, c.reports + cut);
    }
}

TEST(RunLearn, SamplesGivenAsArgumentsAreNamedByTheirNumber) {
    const std::vector<std::string> samples = {"2F623AE 123/4567", "2190E0F 12/34567", "2F623AE 123/4568"};
    const LearnRun run = Learn(InFormat(OutputFormat::Jsonl, 1), "ignored 1/2\n", samples);
    EXPECT_EQ(run.status, kExitSomeRowFailed);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["fails"], "argument 3 (2F623AE 123/4568): cn reads 4567, not 4568");
}

// A refused sample stops the learning: every refused line is reported, and
// nothing is written.
TEST(RunLearn, RefusedSamplesAreEachReportedAndNothingIsLearned) {
    const std::string input = "2F623AE 123/4567\nnot a frame 1/2\n2190E0F 12/34567\n" + std::string(1 << 20, '7') +
                              "\n2F623AE\n3900002 200/1\n";
    const LearnRun run = Learn(InFormat(OutputFormat::Csv), input);
    EXPECT_EQ(run.status, kExitSomeRowFailed);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> reports = Lines(run.reports);
    ASSERT_EQ(reports.size(), 4U) << run.reports;
    EXPECT_EQ(reports[0],
              "kavrino-cli: line 2: 'not' is not a frame: expected hex digits (0x optional), or 0b and binary digits");
    EXPECT_EQ(reports[1], "kavrino-cli: line 4: line longer than 65536 bytes, starting '" + std::string(40, '7') + "'");
    EXPECT_EQ(reports[2],
              "kavrino-cli: line 5: '2F623AE': expected the frame, blanks, then the numbers printed on the card "
              "(2F623AE 123/4567, or the card number alone)");
    EXPECT_EQ(reports[3], "kavrino-cli: nothing learned: 3 sample line(s) refused");
}

TEST(RunLearn, SamplesOfTwoLengthsAreRefusedNamingTheLine) {
    const LearnRun run = Learn(InFormat(OutputFormat::Table), "2F623AE 123/4567\n1029A0F4D2 666/31337\n");
    EXPECT_EQ(run.status, kExitSomeRowFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.reports,
              "kavrino-cli: line 2: '1029A0F4D2 666/31337': its frame is 37 to 40 bits long, the frames before it 26 "
              "to 28: learn from the cards of one format at a time\n");
}

TEST(RunLearn, StopsReadingPastTenThousandSamples) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "2F623AE 123/4567\n";
    const LearnRun run = Learn(InFormat(OutputFormat::Csv), input);
    EXPECT_EQ(run.status, kExitSomeRowFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.reports, "kavrino-cli: line 10001: more than 10000 samples: learn from fewer\n");
}

TEST(RunLearn, OptionsOutOfRangeAreUsageErrors) {
    struct Case {
        int frameBits;
        std::size_t most;
        std::string_view report;
    };
    const std::vector<Case> cases = {
        {0, 0, "kavrino-cli: --most 0 is not a count of layouts: 1 to 100\nRun with --help for more information.\n"},
        {0, kMaxLearnedLayouts + 1,
         "kavrino-cli: --most 101 is not a count of layouts: 1 to 100\nRun with --help for more information.\n"},
        {65, 10, "kavrino-cli: --bits 65 is not a frame length: 1 to 64 bits\nRun with --help for more information.\n"},
    };
    for (const Case& c : cases) {
        LearnOptions options;
        options.frameBits = c.frameBits;
        options.most = c.most;
        const LearnRun run = Learn(options, kFourCards);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.reports, c.report);
    }
}

}  // namespace
}  // namespace kavrino::cli
