// kavrino-cli over the card-format table: --wiegand, --from fc-cn, --from
// frame, --bits and --list-formats, read back as a user's script would.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

using Row = std::map<std::string, std::string>;

// The records after the header, as column name -> text.
std::vector<Row> RowsOf(const std::string& csv) {
    const auto records = ReadCsv(csv);
    std::vector<Row> rows;
    // Output without even a header gives no rows, and records[0] below would not exist.
    if (records.empty()) return rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        Row row;
        // Stops at the shorter of header and record. A missing cell therefore has no key, and at()
        // on it throws and fails the test instead of passing as empty text.
        for (std::size_t i = 0; i < records[0].size() && i < records[r].size(); ++i) row[records[0][i]] = records[r][i];
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(CardFormatProgram, EncodesFacilityAndCardNumbersInTheFormatNamed) {
    const auto result = RunCli(
        {"--wiegand", "H10304", "--from", "fc-cn", "--format", "csv", "--columns", "format,fc,cn,frame,parity"},
        "666/31337\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole output is compared, which also fixes the CRLF line ends and the error column,
    // added last though --columns does not name it. In the frame the card number sits one bit
    // above the closing parity bit: 31337 x 2 is F4D2 in hex, the last four digits, and 666 is the
    // 29A before the 0.
    EXPECT_EQ(result.out, "format,fc,cn,frame,parity,error\r\nH10304,666,31337,1029A0F4D2,ok,\r\n");
}

// The published examples and every format's maxima, written by fc-cn, then
// read back by --from frame in the same format, in hex and in bits.
TEST(CardFormatProgram, EveryFormatRoundTripsThroughItsFrame) {
    struct Case {
        std::string format;
        std::string numbers;
        std::string fc;
        std::string cn;
        std::string frame;
    };
    // The names also cover lower case and aliases, and the numbers the separators slash, comma,
    // colon and space. H10302 has no facility field, so it takes a single number and its fc column
    // stays empty. For H10301 0/0 the frame is 0000001, because the odd parity bit must be set
    // when all the bits it covers are zero.
    const std::vector<Case> cases = {
        {"h10301", "123/4567", "123", "4567", "2F623AE"},
        {"H10301", "255/65535", "255", "65535", "1FFFFFF"},
        {"26-bit", "0/0", "0", "0", "0000001"},
        {"H10306", "65535,65535", "65535", "65535", "1FFFFFFFF"},
        {"H10304", "666/31337", "666", "31337", "1029A0F4D2"},
        {"H10304", "65535/524287", "65535", "524287", "0FFFFFFFFF"},
        {"H10302", "11850046624", "", "11850046624", "0584A2B940"},
        {"H10302", "34359738367", "", "34359738367", "0FFFFFFFFF"},
        {"C1k35s", "1337:2137", "1337", "2137", "4A72010B3"},
        {"C1000-35", "4095 1048575", "4095", "1048575", "5FFFFFFFE"},  // worked out by hand
        {"c1k48s", "42069/42069", "42069", "42069", "00A4550148AB"},
        {"C1000-48", "4194303/8388607", "4194303", "8388607", "BFFFFFFFFFFF"},
        {"C1000-48", "0/0", "0", "0", "000000000001"},  // bit 48 set, so bit 1 is not
    };
    for (const Case& c : cases) {
        const auto written = RunCli({"--from", "fc-cn", "--wiegand", c.format, "--format", "csv", "--columns",
                                     "fc,cn,frame,frame_bin,parity", c.numbers});
        // The rows are indexed below, so a failed run has to end the test here, with the program's
        // own message.
        ASSERT_EQ(written.exitStatus, 0) << c.format << " " << c.numbers << ": " << written.err;
        const auto rows = RowsOf(written.out);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0].at("frame"), c.frame) << c.format << " " << c.numbers;
        EXPECT_EQ(rows[0].at("fc"), c.fc);
        EXPECT_EQ(rows[0].at("cn"), c.cn);
        EXPECT_EQ(rows[0].at("parity"), "ok");
        // The second form takes its digits from the frame_bin column just written, so that column
        // is checked by being read back. The 0b prefix marks the text as binary digits rather than
        // hex.
        for (const std::string& frame : {c.frame, "0b" + rows[0].at("frame_bin")}) {
            const auto read = RunCli({"--from", "frame", "--wiegand", c.format, "--format", "csv", "--columns",
                                      "format,fc,cn,parity", frame});
            ASSERT_EQ(read.exitStatus, 0) << frame << ": " << read.err;
            const auto back = RowsOf(read.out);
            ASSERT_EQ(back.size(), 1U);
            EXPECT_EQ(back[0].at("fc"), c.fc) << frame;
            EXPECT_EQ(back[0].at("cn"), c.cn) << frame;
            EXPECT_EQ(back[0].at("parity"), "ok");
        }
    }
}

// A 37-bit frame is always both H10304 and H10302 (and ten hex digits may be
// 40 bits); the line fails only when no candidate passes.
TEST(CardFormatProgram, AFrameWithoutAFormatListsItsCandidatesGroupedByLine) {
    const auto result = RunCli({"--from", "frame", "--format", "csv", "--columns", "input,format,fc,cn,parity"},
                               "0584A2B940\n0584A2B941\n2F623AE\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "kavrino-cli: line 2: '0584A2B941': no card format of its length passes its parity check\n");
    EXPECT_EQ(result.out,
              "input,format,fc,cn,parity,error\r\n"
              "0584A2B940,H10304,22602,89248,ok,\r\n"
              "0584A2B940,H10302,,11850046624,ok,\r\n"
              "0584A2B940,CASI40,,11850046624,ok,\r\n"
              "0584A2B940,CASI40-FC,22602,89248,ok,\r\n"
              "0584A2B940,P10001,1412,41657,bit 33 wrong; bit 34 wrong; bit 36 wrong; bit 37 wrong; bit 39 wrong; "
              "bit 1 wrong; bit 2 wrong; bit 3 wrong; bit 4 wrong,\r\n"
              "0584A2B941,H10304,22602,89248,bit 37 wrong,\r\n"
              "0584A2B941,H10302,,11850046624,bit 37 wrong,\r\n"
              "0584A2B941,CASI40,,11850046624,bit 40 wrong,\r\n"
              "0584A2B941,CASI40-FC,22602,89248,bit 40 wrong,\r\n"
              "0584A2B941,P10001,1412,41657,bit 33 wrong; bit 34 wrong; bit 36 wrong; bit 37 wrong; bit 39 wrong; "
              "bit 40 wrong; bit 1 wrong; bit 2 wrong; bit 3 wrong; bit 4 wrong,\r\n"
              "2F623AE,H10301,123,4567,ok,\r\n"
              "2F623AE,Indala26,1969,471,ok,\r\n"
              "2F623AE,Indala27,3032,9134,ok,\r\n");
    // Those that pass come first, verified before reference: 201AA0FA1 is
    // H10306 (and CSN34, its card serial number reading), and not C1000-35.
    const auto nine = RunCli({"--from", "frame", "--format", "csv", "--columns", "parity", "201AA0FA1"});
    EXPECT_EQ(nine.exitStatus, 0) << nine.err;
    EXPECT_EQ(nine.out, "format,parity,error\r\nH10306,ok,\r\nCSN34,ok,\r\nHID36-OEM,ok,\r\nBQT34,ok,\r\n"
                        "C1000-35,bit 2 wrong; bit 35 wrong,\r\nZK-W36A,bit 1 wrong; bit 36 wrong,\r\n")
        << "the format column is added so that the candidates can be told apart";
}

// A frame from a reader that turned it: each reading a group of every
// format of the frame's length, and the card found in the group of the turn.
TEST(CardFormatProgram, AllReadingsOfAFrameFindTheCardInTheGroupOfItsTurn) {
    struct Case {
        std::vector<std::string> options;
        std::string frame;  // as the turning reader sent it
        std::string reading;
        std::string format;
        std::string fc;
        std::string cn;
        std::string turnedBack;
        std::string note;  // a part of the row's note, or empty
    };
    // Inversion works within the format's length: for 26 bits, 3FFFFFF - 109DC51 = 2F623AE in hex.
    // The --bits 37 case writes its frame with nine digits, which alone would hold at most 36
    // bits; the option supplies the leading zero. The options go in front of the frame, and an
    // empty list leaves the choice of format to the program.
    const std::vector<Case> cases = {
        // H10304 666/31337 (1029A0F4D2), its 37 bits sent last first.
        {{}, "0965E0B281", "bits-reversed", "H10304", "666", "31337", "1029A0F4D2", ""},
        // CASI40 123456789 (000EB79A2B), its five bytes least significant first.
        {{}, "2B9AB70E00", "bytes-reversed", "CASI40", "", "123456789", "000EB79A2B", ""},
        // H10301 123/4567 (2F623AE) with D0 and D1 swapped.
        {{}, "109DC51", "inverted", "H10301", "123", "4567", "2F623AE", ""},
        {{"--wiegand", "H10301"}, "109DC51", "inverted", "H10301", "123", "4567", "2F623AE", ""},
        {{"--bits", "37"}, "965E0B281", "bits-reversed", "H10304", "666", "31337", "1029A0F4D2", ""},
        // 26 bits are not whole bytes: the bytes-reversed group holds the frame as read, and says so.
        {{}, "2F623AE", "bytes-reversed", "H10301", "123", "4567", "2F623AE", "26 bits are not whole bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--from", "frame", "--all-readings", "--format", "csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.frame);
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 0) << c.frame << ": " << result.err;
        const auto rows = RowsOf(result.out);
        // Every reading, in order, each with the same formats.
        std::vector<std::string> readings;
        std::map<std::string, std::vector<std::string>> formatsOf;
        for (const Row& row : rows) {
            // A name is added only when it differs from the one before, so a group split in two
            // would appear twice here and fail the comparison below.
            if (readings.empty() || readings.back() != row.at("reading")) readings.push_back(row.at("reading"));
            formatsOf[row.at("reading")].push_back(row.at("format"));
        }
        EXPECT_EQ(readings, (std::vector<std::string>{"as-read", "bytes-reversed", "bits-reversed", "inverted"}))
            << c.frame;
        // The order of formats may differ between groups, because those that pass come first in
        // each. Sorting both sides compares which formats are listed and leaves the order aside.
        std::vector<std::string> formats = formatsOf["as-read"];
        std::sort(formats.begin(), formats.end());
        for (auto& [reading, listed] : formatsOf) {
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, formats) << c.frame << " " << reading;
        }
        if (!c.options.empty() && c.options.front() == "--wiegand") {
            EXPECT_EQ(formats, std::vector<std::string>{c.format});
        }
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.at("reading") == c.reading && row.at("format") == c.format;
        });
        // found is dereferenced from here on, so the test must stop if the row is missing.
        ASSERT_NE(found, rows.end()) << c.frame << " " << result.out;
        EXPECT_EQ(found->at("fc"), c.fc) << c.frame;
        EXPECT_EQ(found->at("cn"), c.cn) << c.frame;
        // The frame column holds the frame after turning it back, not the one that was given.
        EXPECT_EQ(found->at("frame"), c.turnedBack) << c.frame;
        EXPECT_EQ(found->at("parity"), "ok") << c.frame;
        if (c.note.empty()) {
            // Only the 26-bit bytes-reversed case expects this remark, so it must not turn up on
            // the rows found for the others.
            EXPECT_EQ(found->at("note").find("whole bytes"), std::string::npos) << found->at("note");
        } else {
            EXPECT_NE(found->at("note").find(c.note), std::string::npos) << found->at("note");
        }
        // Within its group, a reading whose checks pass comes before those whose checks fail.
        const auto groupStart = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.at("reading") == c.reading; });
        // The walk ends because found itself lies in this group, at or after its first row.
        // Formats listed ahead of the card may pass by chance, but none of them may have a failed
        // check.
        for (auto row = groupStart; row != found; ++row) EXPECT_EQ(row->at("parity"), "ok") << c.frame;
    }
}

TEST(CardFormatProgram, AllReadingsOfAFrameThatNothingReadsFailTheLine) {
    // All zeros and all ones read the same in reverse, so inversion is the only turn that changes
    // them. As H10301, all zeros lacks its odd parity bit, and inverted it has an even parity bit
    // set over twelve ones, which is wrong too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--wiegand", "H10301", "0000000"}, "'0000000': H10301 fails its parity check as read and turned every way"},
        {{"FFFFFFFFFF"}, "'FFFFFFFFFF': no card format of its length passes its parity check, as read or turned any way"},
        {{"xyz"}, "'xyz' is not a Wiegand frame"},
    };
    for (const auto& [given, message] : cases) {
        std::vector<std::string> args = {"--from", "frame", "--all-readings", "--format", "csv"};
        args.insert(args.end(), given.begin(), given.end());
        const auto result = RunCli(args);
        // A frame that cannot be read is a fault of the input line, status 1, and not a usage
        // error, which gives 2.
        EXPECT_EQ(result.exitStatus, 1) << message;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

TEST(CardFormatProgram, JsonLinesAndTheTableShowWhatAFormatHasNot) {
    const auto json = RunCli({"--from", "frame", "--wiegand", "H10304", "--format", "jsonl", "--columns",
                              "format,bits,fc,cn,wg34,wg26"},
                             "1029A0F4D2\n");
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    // The whole output parses as one JSON value only because --wiegand limits the frame to a
    // single row.
    const auto h10304 = nlohmann::json::parse(json.out);
    EXPECT_EQ(h10304.at("format"), "H10304");
    EXPECT_EQ(h10304.at("bits"), 37);  // the format's length and fields are numbers
    EXPECT_EQ(h10304.at("fc"), 666);
    EXPECT_EQ(h10304.at("cn"), 31337);
    // A column that the format cannot fill is present with the value null, not left out.
    EXPECT_TRUE(h10304.at("wg34").is_null());
    const auto h10302 = nlohmann::json::parse(
        RunCli({"--from", "frame", "--wiegand", "H10302", "--format", "jsonl", "--columns", "format,fc,cn"},
               "0584A2B940\n")
            .out);
    EXPECT_EQ(h10302.at("format"), "H10302");
    EXPECT_TRUE(h10302.at("fc").is_null());
    EXPECT_EQ(h10302.at("cn"), 11850046624);
    // Unlike CSV, where the error column is there on rows that succeed, JSON lines have no error
    // key unless something failed.
    EXPECT_FALSE(h10302.contains("error"));
    // A 64-bit card number is a number too, whole.
    const auto raw64 = nlohmann::json::parse(
        RunCli({"--from", "frame", "--wiegand", "RAW64", "--format", "jsonl", "--columns", "cn"}, "FFFFFFFFFFFFFFFF\n")
            .out);
    // This is 2^64 - 1, which fits neither a signed 64-bit integer nor a double exactly, so a
    // detour through either would change it.
    EXPECT_EQ(raw64.at("cn").get<std::uint64_t>(), 18446744073709551615ULL);

    // Without --format the output is the aligned table. A dash stands for a value the format
    // lacks, and there is no error column here.
    const auto table = RunCli({"--from", "frame", "--columns", "input,format,fc,cn,wg26"}, "0584A2B940\n");
    EXPECT_EQ(table.out,
              "input       format     fc     cn           wg26\n"
              "0584A2B940  H10304     22602  89248        -\n"
              "0584A2B940  H10302     -      11850046624  -\n"
              "0584A2B940  CASI40     -      11850046624  -\n"
              "0584A2B940  CASI40-FC  22602  89248        -\n"
              "0584A2B940  P10001     1412   41657        -\n");
}

// H10306's facility x 65536 + card is the WG34 number and H10301's fields
// the WG26 groups: the card columns are those of --from frame34 / frame26.
TEST(CardFormatProgram, H10301AndH10306RowsFillTheCardColumns) {
    const std::vector<std::string> cardColumns = {
        "--format", "csv", "--columns", "wg34,hex,wg26,facility,card,facility_card,wg26_hex,frame26,frame34,note"};
    // Runs the program with one fixed set of card columns, so two ways of giving the same card can
    // be compared as whole rows. It also expects success, which keeps two failed runs from
    // counting as equal.
    const auto cardRows = [&](std::vector<std::string> args) {
        args.insert(args.end(), cardColumns.begin(), cardColumns.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return RowsOf(result.out);
    };
    // 201AA0FA1 carries facility 213 and card 2000: without its two parity bits it is 00D507D0 in
    // hex, or 213 x 65536 + 2000 = 13961168. The fc-cn form below must lead to the same row.
    EXPECT_EQ(cardRows({"--from", "frame", "--wiegand", "H10306", "201AA0FA1"}),
              cardRows({"--from", "frame34", "201AA0FA1"}));
    EXPECT_EQ(cardRows({"--from", "fc-cn", "--wiegand", "H10306", "213/2000"}),
              cardRows({"--from", "frame34", "201AA0FA1"}));
    EXPECT_EQ(cardRows({"--from", "frame", "--wiegand", "H10301", "3AA0FA1"}), cardRows({"--from", "frame26", "3AA0FA1"}));
    // A 26-bit frame has no top byte, so --top-byte supplies it on both sides.
    EXPECT_EQ(cardRows({"--from", "frame", "--wiegand", "H10301", "--top-byte", "0C", "3AA0FA1"}),
              cardRows({"--from", "frame26", "--top-byte", "0C", "3AA0FA1"}));
    const auto h10304 = cardRows({"--from", "fc-cn", "--wiegand", "H10304", "213/2000"});
    ASSERT_EQ(h10304.size(), 1U);
    // The same numbers in a 37-bit format are no WG34 or WG26 card. The row exists, but its
    // columns, the note included, stay empty.
    for (const auto& [column, text] : h10304[0]) EXPECT_EQ(text, "") << column;
}

TEST(CardFormatProgram, RowsThatFailNameTheFieldTheBitOrTheLength) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string error;
    };
    // The numbers out of range are one past the maximum: 524288 is 2^19 and 4096 is 2^12.
    // 1029A0F4D3 is the valid frame with its last bit flipped, and 029A0F4D2 has nine digits, too
    // few to hold 37 bits.
    const std::vector<Case> cases = {
        {{"--from", "fc-cn", "--wiegand", "H10304"}, "666/524288",
         "'666/524288': card 524288 is outside 0 to 524287, its 19 bits in H10304"},
        {{"--from", "fc-cn", "--wiegand", "C1000-35"}, "4096/1",
         "'4096/1': company 4096 is outside 0 to 4095, its 12 bits in C1000-35"},
        {{"--from", "fc-cn", "--wiegand", "H10302"}, "1/2", "'1/2': H10302 takes its card number in decimal"},
        {{"--from", "frame", "--wiegand", "H10304"}, "1029A0F4D3",
         "'1029A0F4D3': parity bit 37 is wrong (odd parity over bits 19-36)"},
        {{"--from", "frame", "--wiegand", "H10304"}, "029A0F4D2",
         "'029A0F4D2': a 37-bit frame is written with 10 hex digits, not 9 (--bits 37 reads it with leading zeros)"},
        {{"--from", "frame", "--wiegand", "H10301"}, "0b101", "'0b101': a 26-bit frame needs 26 binary digits, not 3"},
        {{"--from", "frame"}, "12345",
         "'12345': no card format fits 5 hex digits, which hold 17 to 20 bits (see --list-formats; --bits N sets "
         "the length)"},
        {{"--from", "frame"}, "", "empty line"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "csv", "--columns", "format,cn"});
        const auto result = RunCli(args, c.input + "\n");
        EXPECT_EQ(result.exitStatus, 1) << c.input;
        const auto rows = RowsOf(result.out);
        // A line that fails still gives one row, so the rows of a script stay in step with its
        // input.
        ASSERT_EQ(rows.size(), 1U) << c.input;
        EXPECT_EQ(rows[0].at("error"), c.error);
        EXPECT_EQ(rows[0].at("cn"), "");
        // The cell and stderr carry the same text; stderr adds only the program name and the line
        // number.
        EXPECT_EQ(result.err, "kavrino-cli: line 1: " + c.error + "\n");
    }
    // --bits fixes the length, so leading zeros may be written.
    const auto fixed = RunCli({"--from", "frame", "--bits", "37", "--format", "csv", "--columns", "format,cn",
                               "0001029A0F4D2"});
    EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
    // The two rows are H10304 and H10302. Without --bits, ten digits would also bring in the
    // 40-bit formats.
    EXPECT_EQ(RowsOf(fixed.out).size(), 2U);
}

TEST(CardFormatProgram, UsageErrorsExitWithTwo) {
    // H1030 is the start of several names and is refused rather than completed. The lengths 0 and
    // 65 lie just outside 1 to 64. Only part of each message is compared, so the list of formats
    // can grow at its end without changing this test.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--from", "fc-cn", "1/2"}, "--from fc-cn needs --wiegand ID"},
        {{"--from", "frame", "--wiegand", "H1030", "1"}, "unknown card format 'H1030' in --wiegand (formats: H10301, "
                                                         "H10306, C1000-35, H10304, H10302, C1000-48, "},
        {{"--wiegand", "H10301", "1"}, "--wiegand applies only to --from frame and --from fc-cn"},
        {{"--bits", "26", "1"}, "--bits applies only to --from frame"},
        {{"--from", "frame", "--wiegand", "H10301", "--bits", "34", "1"}, "--bits 34 does not fit --wiegand H10301"},
        {{"--from", "fc-cn", "--wiegand", "H10301", "--all-readings", "1/2"},
         "--all-readings applies to card numbers and --from frame, not to --from fc-cn or auto"},
        {{"--from", "auto", "--all-readings", "1"}, "--all-readings applies to card numbers and --from frame"},
        {{"--from", "frame", "--reverse-bytes", "1"}, "--reverse-bytes applies to card numbers, not to --from frame"},
        {{"--columns", "wg34,frame", "1"}, "column 'frame' needs --from frame or --from fc-cn"},
        {{"--from", "frame", "--bits", "65", "1"}, "--bits 65 is not a frame length: 1 to 64 bits"},
        {{"--from", "frame", "--bits", "0", "1"}, "--bits 0 is not a frame length: 1 to 64 bits"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        // A usage error must leave stdout empty, without even a header, so that a script does not
        // take the output for a result.
        EXPECT_EQ(result.out, "");
    }
}

TEST(CardFormatProgram, HelpNamesTheFormatOptions) {
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const std::string option : {"--wiegand", "--bits", "--list-formats", "fc-cn", "frame_bin", "parity verdict"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // --all-readings is one entry, which says what it does to a frame.
    const std::string entry = "\n  --all-readings";
    const std::size_t at = help.out.find(entry);
    ASSERT_NE(at, std::string::npos);
    // Searching on from just past the first match shows that the option has no second entry.
    EXPECT_EQ(help.out.find(entry, at + 1), std::string::npos);
    const std::size_t next = help.out.find("\n  --", at + 1);
    // The entry runs up to the next line that starts with a long option. If there is none, next is
    // npos and substr takes the rest of the text.
    const std::string said = help.out.substr(at, next - at);
    EXPECT_NE(said.find("with --from frame, the frame turned each of those ways"), std::string::npos) << said;
}

TEST(CardFormatProgram, ListFormatsNamesEveryFormatAndItsParity) {
    const auto result = RunCli({"--list-formats"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // The texts span line breaks, so they fix the order of the lines within a format's entry,
    // while the order of the formats is left open. "then" gives the order in which parity bits are
    // worked out: in C1000-48 bit 1 covers bits 2 and 48, so it has to come last.
    for (const std::string text :
         {"H10301 26-bit, facility 8 + card 16\n  id: H10301 (also 26-bit), 26 bits\n  facility: bits 2-9, 0 to 255\n"
          "  card: bits 10-25, 0 to 65535\n  parity: bit 1 even over bits 2-13, then bit 26 odd over bits 14-25\n",
          "  id: H10306 (also 34-bit), 34 bits\n", "  id: H10304, 37 bits\n", "  id: H10302, 37 bits\n",
          "  id: C1000-35 (also C1k35s, Corporate-1000-35), 35 bits\n  company: bits 3-14, 0 to 4095\n",
          "  id: C1000-48 (also C1k48s, Corporate-1000-48), 48 bits\n",
          "  parity: bit 2 even over bits 4-47 except 6, 9, ..., 45, then bit 48 odd over bits 3-46 except 5, 8, ..., "
          "44, then bit 1 odd over bits 2-48\n"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kavrino::cli::testing
