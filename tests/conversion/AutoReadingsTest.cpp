// --from auto's core: every way one line can be read, ranked. The frames and
// card values below are worked out by hand from the formats' layouts; the
// catalog's other formats (which grow) are checked only by the ranking's
// rule, never by their count.

#include "AutoReadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardLayout.h"
#include "Readings.h"

namespace kavrino {
namespace {

struct Expected {
    std::string_view readAs;
    bool consistent = true;
    std::string_view note;
    std::optional<CardValue> card;
    std::string_view frameHex = {};  // empty: the reading has no frame
    std::uint64_t fc = 0;            // the first two fields of the frame's format
    std::uint64_t cn = 0;
};

struct Case {
    std::string_view line;
    bool ok;
    Expected first;
    // Further readings the line must have, in this order (others may lie between).
    std::vector<Expected> later = {};
};

constexpr CardValue Full(std::uint32_t bits) { return CardValue{bits, true}; }
constexpr CardValue LowThree(std::uint32_t bits) { return CardValue{bits, false}; }

const std::vector<Case> kCases = {
    // A card's printed line: the WG34 number's low three bytes against the pair.
    {"0012345678 188,24910", true, {"printed", true, "printed numbers agree", Full(0x00BC614E), "378C29C", 188, 24910}},
    {"0012345678 188,12345", false,
     {"printed", false,
      "printed numbers disagree: WG34 0012345678 is facility 188, card 24910, not 188,12345", Full(0x00BC614E), "378C29C", 188, 24910}},
    {"0012345678 189,24910", false,
     {"printed", false,
      "printed numbers disagree: WG34 0012345678 is facility 188, card 24910, not 189,24910", Full(0x00BC614E), "378C29C", 188, 24910}},
    {"188,24910 0012345678", true, {"printed", true, "printed numbers agree", Full(0x00BC614E), "378C29C", 188, 24910}},
    {"0012345678  188 / 24910", true, {"printed", true, "printed numbers agree", Full(0x00BC614E), "378C29C", 188, 24910}},
    // Only the low three bytes are printed as facility and card: the top byte is free.
    {"3735928559 173,48879", true, {"printed", true, "printed numbers agree", Full(0xDEADBEEF), "15B7DDF", 173, 48879}},
    // Frames: the worked H10301 example, and it with its last bit flipped.
    {"2F623AE", true,
     {"frame:H10301", true, "parity ok", LowThree(0x7B11D7), "2F623AE", 123, 4567},
     {{"hex", true, "hex, zero-filled to 4 bytes", Full(0x02F623AE)}}},
    {"0x2F623AE", true,
     {"frame:H10301", true, "parity ok", LowThree(0x7B11D7), "2F623AE", 123, 4567},
     {{"hex", true, "hex, zero-filled to 4 bytes", Full(0x02F623AE)}}},
    {"2F623AF", true,
     {"", true, "", std::nullopt},
     {{"hex", true, "hex, zero-filled to 4 bytes", Full(0x02F623AF)},
      {"frame:H10301", false, "bit 26 wrong", LowThree(0x7B11D7), "2F623AF", 123, 4567}}},
    {"0F623AF", true,
     {"", true, "", std::nullopt},
     {{"frame:H10301", false, "bit 1 wrong; bit 26 wrong", LowThree(0x7B11D7), "0F623AF", 123, 4567}}},
    // Allegion's 26A example, facility 101, card 4095, as bits.
    {"0b00110010100001111111111111", true,
     {"frame:H10301", true, "parity ok", LowThree(0x650FFF), "0CA1FFF", 101, 4095}},
    {"0b1100010011101010000011011100000011", true,
     {"frame:H10306", true, "parity ok", Full(0x89D41B81), "313A83703", 0x89D4, 0x1B81}},
    // Hex bytes.
    {"0C A7 3E 51", true, {"hex", true, "4 hex bytes", Full(0x0CA73E51)}},
    {"0C:A7:3E:51", true, {"hex", true, "4 hex bytes", Full(0x0CA73E51)}},
    {"C a7 : 3E 51", true, {"hex", true, "4 hex bytes", Full(0x0CA73E51)}},
    {"A7 3E 51", true, {"hex", true, "hex, zero-filled to 4 bytes", Full(0x00A73E51)}},
    {"0CA73E51", true,
     {"hex", true, "4 hex bytes", Full(0x0CA73E51)},
     {{"data-without-parity:H10306", true, "no parity bits in the text: the parity of H10306 added",
       Full(0x0CA73E51), "2194E7CA3", 0x0CA7, 0x3E51}}},
    // 6 hex digits: a WG26 card's three bytes as sent without parity.
    {"BC614E", true,
     {"data-without-parity:H10301", true, "no parity bits in the text: the parity of H10301 added",
      LowThree(0xBC614E), "378C29C", 188, 24910},
     {{"hex", true, "hex, zero-filled to 4 bytes", Full(0x00BC614E)}}},
    // Decimal digits: WG34 and WG26 first, their hex readings after.
    {"3735928559", true, {"wg34", true, "10-digit WG34 number", Full(0xDEADBEEF)}},
    {"4294967295", true, {"wg34", true, "10-digit WG34 number", Full(0xFFFFFFFF)}},
    {"0000000000", true, {"wg34", true, "10-digit WG34 number", Full(0)}},
    {"01302000", true,
     {"wg26", true, "8-digit WG26 number", LowThree(0x0D07D0)},
     {{"wg34", true, "WG34 number, zero-filled to 10 digits", Full(1302000)},
      {"hex", true, "4 hex bytes; decimal digits read as hex", Full(0x01302000)},
      {"data-without-parity:H10306", true,
       "no parity bits in the text: the parity of H10306 added; decimal digits read as hex", Full(0x01302000),
       "202604000", 0x0130, 0x2000}}},
    {"25565535", true, {"wg26", true, "8-digit WG26 number", LowThree(0xFFFFFF)}},
    // A 5-digit group of 65536 is no WG26 number; the WG34 reading stays.
    {"25565536", true, {"wg34", true, "WG34 number, zero-filled to 10 digits", Full(25565536)}},
    {"12345", true,
     {"wg34", true, "WG34 number, zero-filled to 10 digits", Full(12345)},
     {{"wg26", true, "WG26 number, zero-filled to 8 digits", LowThree(0x003039)},
      {"hex", true, "hex, zero-filled to 4 bytes; decimal digits read as hex", Full(0x12345)}}},
    // Facility and card numbers: one reading per format they fit.
    {"188,12345", true,
     {"fc-cn:H10301", true, "the numbers fit H10301", LowThree(0xBC3039), "3786073", 188, 12345},
     {{"fc-cn:H10306", true, "the numbers fit H10306", Full(0x00BC3039), "201786073", 188, 12345}}},
    {"188/12345", true,
     {"fc-cn:H10301", true, "the numbers fit H10301", LowThree(0xBC3039), "3786073", 188, 12345}},
    // Beyond H10301's 8-bit facility: the 16-bit ones remain.
    {"256,12345", true,
     {"fc-cn:H10306", true, "the numbers fit H10306", Full(0x01003039), "202006073", 256, 12345}},
    // Lines that are nothing.
    {"hello", false, {}},
    {"", false, {}},
    {"0b", false, {}},
    {"188,", false, {}},
};

std::string FrameHex(const AutoReading& reading) {
    return reading.frame ? FrameHexText(reading.frame->format->bits, reading.frame->frame) : std::string();
}

void ExpectReading(const AutoReading& reading, const Expected& expected, std::string_view line) {
    SCOPED_TRACE(std::string(line) + " as " + reading.readAs);
    EXPECT_EQ(reading.readAs, expected.readAs);
    EXPECT_EQ(reading.consistent, expected.consistent);
    EXPECT_EQ(reading.note, expected.note);
    EXPECT_EQ(reading.card, expected.card);
    EXPECT_EQ(FrameHex(reading), expected.frameHex);
    if (reading.frame) {
        EXPECT_EQ(reading.frame->fields[0], expected.fc);
        EXPECT_EQ(reading.frame->fields[1], expected.cn);
    }
}

TEST(AutoReadings, EachLineReadEveryWayBestFirst) {
    const FormatCatalog catalog;
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.line);
        std::vector<AutoReading> readings;
        std::string error;
        const bool ok = ReadEveryWay(test.line, catalog, readings, error);
        EXPECT_EQ(ok, test.ok) << error;
        EXPECT_EQ(error.empty(), ok) << error;
        if (test.first.readAs.empty() && test.later.empty()) {
            EXPECT_TRUE(readings.empty());
            continue;
        }
        ASSERT_FALSE(readings.empty());
        if (!test.first.readAs.empty()) ExpectReading(readings.front(), test.first, test.line);
        auto from = readings.begin();
        for (const Expected& later : test.later) {
            const auto found = std::find_if(from, readings.end(),
                                            [&](const AutoReading& reading) { return reading.readAs == later.readAs; });
            ASSERT_NE(found, readings.end()) << later.readAs << " not found in order";
            ExpectReading(*found, later, test.line);
            from = found + 1;
        }
    }
}

TEST(AutoReadings, ReadingsAreRankedByTheOneRule) {
    const FormatCatalog catalog;
    for (const Case& test : kCases) {
        std::vector<AutoReading> readings;
        std::string error;
        (void)ReadEveryWay(test.line, catalog, readings, error);
        EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end(), AutoRanksBefore)) << test.line;
        // Evidence first: checks that pass, checks that fail, then what nothing checks.
        const auto group = [](const AutoReading& reading) {
            if (reading.turn != Reading::AsRead) return 3;  // as another reader sent it: after all as read
            if (!reading.consistent) return 1;
            return reading.frame && reading.kind != AutoReadKind::Printed && !HasChecks(*reading.frame->format) ? 2
                                                                                                              : 0;
        };
        EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end(),
                                   [&](const AutoReading& a, const AutoReading& b) { return group(a) < group(b); }))
            << test.line;
    }
}

// Each line with its verdict and the readings it must list, in this order.
TEST(AutoReadings, EachLineHasAVerdictInWords) {
    struct VerdictCase {
        std::string line;
        std::string verdict;
        std::vector<std::string> inOrder;  // read_as, in this order (others may lie between)
    };
    const std::vector<VerdictCase> cases = {
        {"2F623AE", "H10301: parity ok", {"frame:H10301", "hex"}},
        {"2F623AF", "no format's checks pass; nearest: H10301, bit 26 fails", {"frame:H10301", "frame:Indala27"}},
        {"0F623AF",
         "no format's checks pass; nearest: H10301, bits 1, 26 fail; H10301: parity ok, read backwards: bits reversed; "
         "H10301: parity ok, D0/D1 swapped: bits inverted",
         {"frame:H10301", "bits-reversed:H10301"}},
        {"0012345678 188,24910", "printed numbers agree", {"printed"}},
        {"0012345678 188,12345",
         "printed numbers disagree: WG34 0012345678 is facility 188, card 24910, not 188,12345",
         {"printed"}},
        {"3735928559", "10-digit WG34 number", {"wg34"}},
        {"12345", "WG34 number, zero-filled to 10 digits", {"wg34", "wg26", "hex"}},
        {"0C A7 3E 51", "4 hex bytes", {"hex"}},
        {"188,24910", "the numbers fit H10301", {"fc-cn:H10301", "fc-cn:H10306"}},
        {"BC614E", "no parity bits in the text: the parity of H10301 added", {"data-without-parity:H10301"}},
    };
    const FormatCatalog catalog;
    for (const VerdictCase& test : cases) {
        SCOPED_TRACE(test.line);
        std::vector<AutoReading> readings;
        std::string error;
        (void)ReadEveryWay(test.line, catalog, readings, error);
        EXPECT_EQ(ReasonsInWords(LineVerdict(readings)), test.verdict);
        auto from = readings.begin();
        for (const std::string& readAs : test.inOrder) {
            const auto found = std::find_if(from, readings.end(),
                                            [&](const AutoReading& reading) { return reading.readAs == readAs; });
            ASSERT_NE(found, readings.end()) << readAs << " not found in order";
            from = found + 1;
        }
    }
}

// The Indala 27-bit reading, which any 27 bits fit, comes after every reading a check looks at.
TEST(AutoReadings, AReadingNothingChecksComesAfterEveryCheckedOne) {
    const FormatCatalog catalog;
    std::vector<AutoReading> readings;
    std::string error;
    (void)ReadEveryWay("2F623AF", catalog, readings, error);
    const auto indala = std::find_if(readings.begin(), readings.end(),
                                     [](const AutoReading& reading) { return reading.readAs == "frame:Indala27"; });
    ASSERT_NE(indala, readings.end());
    EXPECT_TRUE(std::none_of(indala, readings.end(), [](const AutoReading& reading) {
        return reading.frame && reading.turn == Reading::AsRead && HasChecks(*reading.frame->format);
    }));
}

// A printed line in every form people meet: read whole, its H10301 frame with parity.
TEST(AutoReadings, PrintedLinesAreReadWhole) {
    const FormatCatalog catalog;
    for (const std::string_view line : {"0012345678 188,24910", "188,24910 0012345678", "0012345678 188/24910",
                                        "0012345678 188-24910", "188-24910 0012345678"}) {
        SCOPED_TRACE(line);
        std::vector<AutoReading> readings;
        std::string error;
        ASSERT_TRUE(ReadEveryWay(line, catalog, readings, error)) << error;
        const AutoReading& printed = readings.front();
        EXPECT_EQ(printed.readAs, "printed");
        EXPECT_EQ(printed.card, Full(0x00BC614E));
        ASSERT_TRUE(printed.frame);
        EXPECT_EQ(printed.frame->format->id, "H10301");
        EXPECT_EQ(FrameHex(printed), "378C29C");
        EXPECT_EQ(printed.frame->wrongChecks, 0U);
        EXPECT_EQ(printed.frame->fields[0], 188U);
        EXPECT_EQ(printed.frame->fields[1], 24910U);
    }
    // The pair alone, with a dash too, is the facility and card numbers.
    std::vector<AutoReading> readings;
    std::string error;
    ASSERT_TRUE(ReadEveryWay("188-24910", catalog, readings, error)) << error;
    EXPECT_EQ(readings.front().readAs, "fc-cn:H10301");
    EXPECT_EQ(FrameHex(readings.front()), "378C29C");
}

// As a Chinese input method types: full-width forms and the ideographic space read as ASCII, with a note.
TEST(AutoReadings, FullWidthInputReadsAsItsAsciiForm) {
    const FormatCatalog catalog;
    struct WideCase {
        std::string wide;
        std::string narrow;
    };
    const std::vector<WideCase> cases = {
        {"\uFF11\uFF18\uFF18\uFF0C\uFF12\uFF14\uFF19\uFF11\uFF10", "188,24910"},
        {"188\uFF0C24910", "188,24910"},
        {"\uFF10\uFF12\uFF11\uFF12\uFF12\uFF18\uFF17\uFF10\uFF15\uFF17", "0212287057"},
        {"0012345678\u3000188\uFF0F24910", "0012345678 188/24910"},
        {"\uFF21\uFF22", "AB"},
        {"\u3000\uFF12\uFF26\uFF16\uFF12\uFF13\uFF21\uFF25\u3000", "2F623AE"},
        {"0012345678 188\uFF1A24910", "0012345678 188:24910"},
    };
    for (const WideCase& test : cases) {
        SCOPED_TRACE(test.narrow);
        std::vector<AutoReading> wide;
        std::vector<AutoReading> narrow;
        std::string wideError;
        std::string narrowError;
        EXPECT_EQ(ReadEveryWay(test.wide, catalog, wide, wideError),
                  ReadEveryWay(test.narrow, catalog, narrow, narrowError));
        ASSERT_EQ(wide.size(), narrow.size());
        ASSERT_FALSE(wide.empty());
        for (std::size_t i = 0; i < wide.size(); ++i) {
            EXPECT_EQ(wide[i].readAs, narrow[i].readAs);
            EXPECT_EQ(wide[i].card, narrow[i].card);
            EXPECT_EQ(wide[i].note, narrow[i].note + "; full-width characters read as ASCII");
        }
    }
    // Other characters are refused as today, the line quoted as typed.
    std::vector<AutoReading> readings;
    std::string error;
    EXPECT_FALSE(ReadEveryWay("\uFF11\u00B7\uFF12", catalog, readings, error));
    EXPECT_EQ(error.rfind("'\uFF11\u00B7\uFF12' reads as no card", 0), 0U) << error;
}

// A frame another reader sent turned: found as it was meant, after the readings as read.
TEST(AutoReadings, AFrameAnotherReaderTurnedIsFoundTurnedBack) {
    const FormatCatalog catalog;
    const CardFormat& h10304 = *FindCardFormat("H10304");
    const FieldValues fields{666, 31337};
    const std::uint64_t frame = EncodeFrame(h10304, fields);
    struct TurnCase {
        Reading turn;
        std::string words;
    };
    for (const TurnCase& test : {TurnCase{Reading::BitsReversed, "read backwards: bits reversed"},
                                 TurnCase{Reading::Inverted, "D0/D1 swapped: bits inverted"}}) {
        SCOPED_TRACE(test.words);
        const std::uint64_t sent = ApplyReading(frame, h10304.bits, test.turn);
        std::vector<AutoReading> readings;
        std::string error;
        EXPECT_TRUE(ReadEveryWay("0b" + FrameBinaryText(h10304.bits, sent), catalog, readings, error)) << error;
        const std::string readAs = std::string(ReadingTag(test.turn)) + ":H10304";
        const auto found = std::find_if(readings.begin(), readings.end(),
                                        [&](const AutoReading& reading) { return reading.readAs == readAs; });
        ASSERT_NE(found, readings.end());
        EXPECT_EQ(found->frame->frame, frame);
        EXPECT_EQ(found->frame->fields[0], 666U);
        EXPECT_EQ(found->frame->fields[1], 31337U);
        EXPECT_EQ(found->note, "parity ok; " + test.words);
        EXPECT_TRUE(std::none_of(found, readings.end(),
                                 [](const AutoReading& reading) { return reading.turn == Reading::AsRead; }));
        const std::string verdict = ReasonsInWords(LineVerdict(readings));
        EXPECT_NE(verdict.find("H10304: parity ok, " + test.words), std::string::npos) << verdict;
    }
    // A 32-bit frame of whole bytes may also have come bytes reversed.
    EXPECT_EQ(ApplyReading(std::uint64_t{0x0CA73E51}, 32, Reading::BytesReversed), 0x513EA70CU);
    EXPECT_EQ(ApplyReading(std::uint64_t{0x2F623AE}, 26, Reading::BytesReversed), 0x2F623AEU);
    // A frame that passes as read is not turned.
    std::vector<AutoReading> readings;
    std::string error;
    ASSERT_TRUE(ReadEveryWay("2F623AE", catalog, readings, error));
    EXPECT_TRUE(std::all_of(readings.begin(), readings.end(),
                            [](const AutoReading& reading) { return reading.turn == Reading::AsRead; }));
}

// Every kind of finding has its English words, and its key for the page's texts.
TEST(AutoReadings, EveryKindOfFindingHasWordsAndAKey) {
    std::vector<std::string_view> keys;
    for (const AutoReasonKind kind : kAllAutoReasonKinds) {
        const std::string words = ReasonsInWords({AutoReason{kind, {"H10301", "26", "1", "2"}}});
        EXPECT_FALSE(words.empty());
        keys.push_back(AutoReasonKey(kind));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(AutoReadings, HexOnlyLinesHaveNoOtherReading) {
    // Blanks and colons between bytes: no frame, number or pair reads them.
    const FormatCatalog catalog;
    for (const std::string_view line : {"0C A7 3E 51", "0C:A7:3E:51", "A7 3E 51"}) {
        std::vector<AutoReading> readings;
        std::string error;
        ASSERT_TRUE(ReadEveryWay(line, catalog, readings, error)) << line;
        ASSERT_EQ(readings.size(), 1U) << line;
        EXPECT_EQ(readings.front().kind, AutoReadKind::Hex);
    }
}

TEST(AutoReadings, BitsAreNeverReadAsHexBytes) {
    // "0b1010..." would be hex digits too; 0b says they are bits.
    const FormatCatalog catalog;
    std::vector<AutoReading> readings;
    std::string error;
    ASSERT_TRUE(ReadEveryWay("0b00110010100001111111111111", catalog, readings, error)) << error;
    for (const AutoReading& reading : readings) {
        EXPECT_EQ(reading.kind, AutoReadKind::Frame) << reading.readAs;
        EXPECT_EQ(reading.frame->format->bits, 26) << reading.readAs;
    }
}

TEST(AutoReadings, NumbersOutOfEveryRangeGiveNoNumberReading) {
    const FormatCatalog catalog;
    const auto kinds = [&](std::string_view line) {
        std::vector<AutoReading> readings;
        std::string error;
        (void)ReadEveryWay(line, catalog, readings, error);
        std::vector<AutoReadKind> found;
        for (const AutoReading& reading : readings) found.push_back(reading.kind);
        return found;
    };
    const auto has = [](const std::vector<AutoReadKind>& found, AutoReadKind kind) {
        return std::find(found.begin(), found.end(), kind) != found.end();
    };
    EXPECT_FALSE(has(kinds("4294967296"), AutoReadKind::Wg34));
    EXPECT_FALSE(has(kinds("00012345678"), AutoReadKind::Wg34));  // 11 digits
    EXPECT_FALSE(has(kinds("25600000"), AutoReadKind::Wg26));
    EXPECT_FALSE(has(kinds("4294967296 0,0"), AutoReadKind::Printed));
    EXPECT_FALSE(has(kinds("00012345678 188,24910"), AutoReadKind::Printed));
}

TEST(AutoReadings, ErrorsSayWhy) {
    const FormatCatalog catalog;
    struct ErrorCase {
        std::string line;
        std::string error;
    };
    const std::vector<ErrorCase> cases = {
        {"", "empty line"},
        {"hello",
         "'hello' reads as no card: not a WG34 or WG26 number, facility and card numbers of a known format, hex "
         "bytes, or a frame of a known length"},
        {std::string("12\0" "34", 5),
         "'12\\x0034' reads as no card: not a WG34 or WG26 number, facility and card numbers of a known format, "
         "hex bytes, or a frame of a known length"},
        {"0012345678 188,12345",
         "'0012345678 188,12345': no reading passes its checks (printed, printed numbers disagree: WG34 "
         "0012345678 is facility 188, card 24910, not 188,12345)"},
        {std::string(kMaxAutoLineLength + 1, '1'), "line too long: 4097 bytes, at most 4096 are read"},
    };
    for (const ErrorCase& test : cases) {
        std::vector<AutoReading> readings;
        std::string error;
        EXPECT_FALSE(ReadEveryWay(test.line, catalog, readings, error));
        EXPECT_EQ(error, test.error);
    }
}

TEST(AutoReadings, LongHostileLinesGiveABoundedAnswer) {
    // At the cap, each shape a reader scans to its end: a clear error or a
    // few readings, and a quoted line cut short.
    const FormatCatalog catalog;
    std::string pairs;
    while (pairs.size() + 2 <= kMaxAutoLineLength) pairs += "1,";
    pairs += "1";
    for (const std::string& line : {std::string(kMaxAutoLineLength, '0'), std::string(kMaxAutoLineLength, 'F'),
                                    std::string(kMaxAutoLineLength, ' '), std::string(kMaxAutoLineLength, '\0'),
                                    "0b" + std::string(kMaxAutoLineLength - 2, '1'), pairs}) {
        std::vector<AutoReading> readings;
        std::string error;
        EXPECT_FALSE(ReadEveryWay(line, catalog, readings, error));
        EXPECT_TRUE(readings.empty());
        EXPECT_LT(error.size(), 400U) << error;
    }
}

TEST(AutoReadings, TheUsersOwnFormatsAreReadToo) {
    CardFormat own;
    std::string error;
    ASSERT_TRUE(ParseLayout("name=SITE36 bits=36 fc=2-17 cn=18-33 oem=34-35 odd=1:2-18 even=36:19-35", own, error))
        << error;
    const FormatCatalog catalog(std::vector<CardFormat>{own});
    const auto find = [](const std::vector<AutoReading>& readings, std::string_view readAs) {
        return std::find_if(readings.begin(), readings.end(),
                            [&](const AutoReading& reading) { return reading.readAs == readAs; });
    };
    std::vector<AutoReading> readings;
    ASSERT_TRUE(ReadEveryWay("45072/23456/1", catalog, readings, error)) << error;
    auto found = find(readings, "fc-cn:SITE36");
    ASSERT_NE(found, readings.end());
    EXPECT_EQ(FrameHex(*found), "D8082DD02");
    EXPECT_EQ(found->frame->fields[2], 1U);
    EXPECT_TRUE(found->exact);
    EXPECT_EQ(found->note, "the numbers fit SITE36");
    EXPECT_EQ(found->card, std::nullopt);

    // The OEM code left out is 0, and said so; that ranks it after the exact readings.
    ASSERT_TRUE(ReadEveryWay("188,12345", catalog, readings, error)) << error;
    found = find(readings, "fc-cn:SITE36");
    ASSERT_NE(found, readings.end());
    EXPECT_EQ(FrameHex(*found), "005E181C8");
    EXPECT_FALSE(found->exact);
    EXPECT_EQ(found->note, "the numbers fit SITE36; oem left out, taken as 0");
    EXPECT_EQ(find(readings, "fc-cn:H10301"), readings.begin());
    EXPECT_TRUE(std::all_of(found, readings.cend(), [](const AutoReading& reading) {
        return !reading.exact || !HasChecks(*reading.frame->format);
    }));

    // And as a frame, with its verdict.
    ASSERT_TRUE(ReadEveryWay("D8082DD02", catalog, readings, error)) << error;
    found = find(readings, "frame:SITE36");
    ASSERT_NE(found, readings.end());
    EXPECT_TRUE(found->consistent);
    EXPECT_EQ(found->note, "parity ok");
    EXPECT_EQ(found->frame->fields[0], 45072U);
    EXPECT_EQ(found->frame->fields[1], 23456U);
    (void)ReadEveryWay("D8082DD03", catalog, readings, error);
    found = find(readings, "frame:SITE36");
    ASSERT_NE(found, readings.end());
    EXPECT_FALSE(found->consistent);
    EXPECT_EQ(found->note, "bit 36 wrong");
}

TEST(AutoReadings, LayoutsWithParityRankAheadOfThoseAnyFrameFits) {
    // Two layouts of one length, the one without parity first in the catalog.
    CardFormat checked;
    CardFormat open;
    std::string error;
    ASSERT_TRUE(ParseLayout("name=P44 bits=44 fc=2-21 cn=22-43 even=1:2-22 odd=44:23-43", checked, error)) << error;
    ASSERT_TRUE(ParseLayout("name=OPEN44 bits=44 fc=1-20 cn=21-44", open, error)) << error;
    const FormatCatalog catalog(std::vector<CardFormat>{open, checked});
    const auto order = [&](std::string_view line) {
        std::vector<AutoReading> readings;
        std::string error;
        EXPECT_TRUE(ReadEveryWay(line, catalog, readings, error)) << error;
        std::vector<std::string> found;
        for (const AutoReading& reading : readings)
            if (reading.readAs.ends_with("44")) found.push_back(reading.readAs + " " + reading.note);
        return found;
    };
    // fc 1, cn 1: bit 1 even over 2-22 (one 1: set), bit 44 odd over 23-43 (one 1: clear).
    EXPECT_EQ(order("0x80000800002"), (std::vector<std::string>{"frame:P44 parity ok",
                                                              "frame:OPEN44 no parity: any frame of this length fits"}));
    EXPECT_EQ(order("1,1"), (std::vector<std::string>{"fc-cn:P44 the numbers fit P44",
                                                      "fc-cn:OPEN44 the numbers fit OPEN44; no parity bits"}));
}

}  // namespace
}  // namespace kavrino
