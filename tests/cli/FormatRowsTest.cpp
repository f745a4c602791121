#include "FormatRows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kavrino::cli {
namespace {

const CardFormat& Format(std::string_view id) { return *FindCardFormat(id); }

TEST(FormatRows, FieldNumbersInEverySeparator) {
    struct Case {
        std::string_view format;
        std::string_view text;
        FieldValues fields;
        std::string_view frame;
    };
    const std::vector<Case> cases = {
        {"H10304", "666/31337", {666, 31337}, "1029A0F4D2"}, {"H10304", "666,31337", {666, 31337}, "1029A0F4D2"},
        {"H10304", "666:31337", {666, 31337}, "1029A0F4D2"}, {"H10304", "666 31337", {666, 31337}, "1029A0F4D2"},
        {"H10304", "666 / 31337", {666, 31337}, "1029A0F4D2"}, {"H10304", "666\t31337", {666, 31337}, "1029A0F4D2"},
        {"H10304", "0666/031337", {666, 31337}, "1029A0F4D2"}, {"H10301", "123/4567", {123, 4567}, "2F623AE"},
        {"H10302", "11850046624", {11850046624, 0}, "0584A2B940"},
        {"C1000-35", "1337/2137", {1337, 2137}, "4A72010B3"},
        {"C1000-48", "42069/42069", {42069, 42069}, "00A4550148AB"},
    };
    for (const Case& c : cases) {
        FormatRow row;
        std::string error;
        ASSERT_TRUE(ReadFieldsRow(Format(c.format), c.text, row, error)) << c.text << ": " << error;
        EXPECT_EQ(row.fields, c.fields) << c.text;
        EXPECT_EQ(FrameHexText(row.format->bits, row.frame), c.frame) << c.text;
        EXPECT_EQ(row.wrongChecks, 0U);
    }
}

TEST(FormatRows, FieldNumbersThatDoNotReadSayWhy) {
    struct Case {
        std::string_view format;
        std::string_view text;
        std::string_view error;
    };
    const std::vector<Case> cases = {
        {"H10304", "666/524288", "'666/524288': card 524288 is outside 0 to 524287, its 19 bits in H10304"},
        {"H10304", "65536/0", "'65536/0': facility 65536 is outside 0 to 65535, its 16 bits in H10304"},
        {"H10301", "256/1", "'256/1': facility 256 is outside 0 to 255, its 8 bits in H10301"},
        {"C1000-35", "4096/1", "'4096/1': company 4096 is outside 0 to 4095, its 12 bits in C1000-35"},
        {"H10302", "34359738368", "'34359738368': card 34359738368 is outside 0 to 34359738367, its 35 bits in H10302"},
        {"H10302", "99999999999999999999999",
         "'99999999999999999999999': card 99999999999999999999999 is outside 0 to 34359738367, its 35 bits in H10302"},
        {"H10304", "666", "'666': H10304 takes its facility and card numbers in decimal, separated by /, a comma, a "
                          "colon or blanks"},
        {"H10304", "666//1", "'666//1': H10304 takes its facility and card numbers in decimal, separated by /, a "
                             "comma, a colon or blanks"},
        {"H10304", "666/1/2", "'666/1/2': H10304 takes its facility and card numbers in decimal, separated by /, a "
                              "comma, a colon or blanks"},
        {"H10304", "-1/2", "'-1/2': H10304 takes its facility and card numbers in decimal, separated by /, a comma, "
                           "a colon or blanks"},
        {"H10304", "666/", "'666/': H10304 takes its facility and card numbers in decimal, separated by /, a comma, "
                           "a colon or blanks"},
        {"H10302", "1/2", "'1/2': H10302 takes its card number in decimal"},
        {"H10302", "0x12", "'0x12': H10302 takes its card number in decimal"},
    };
    for (const Case& c : cases) {
        FormatRow row;
        std::string error;
        EXPECT_FALSE(ReadFieldsRow(Format(c.format), c.text, row, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

std::vector<std::string> Candidates(const std::vector<FormatRow>& rows) {
    std::vector<std::string> shown;
    for (const FormatRow& row : rows) {
        std::string verdict;
        AppendParityVerdict(verdict, row);
        shown.push_back(std::string(row.format->id) + " " + verdict);
    }
    return shown;
}

TEST(FormatRows, AFrameListsEveryFormatItsLengthFitsThoseThatPassFirst) {
    struct Case {
        std::string_view text;
        int bits;
        bool passes;
        std::vector<std::string> candidates;
    };
    const std::string p10001Wrong = "P10001 bit 33 wrong; bit 35 wrong; bit 36 wrong; bit 37 wrong; bit 38 wrong; "
                                    "bit 39 wrong; bit 40 wrong; bit 1 wrong; bit 2 wrong; bit 3 wrong";
    const std::vector<Case> cases = {
        // H10304 and H10302 share length and parity: always both; ten digits
        // are 37 to 40 bits, so the 40-bit formats too.
        {"1029A0F4D2", 0, true, {"H10304 ok", "H10302 ok", "CASI40 ok", "CASI40-FC ok", p10001Wrong}},
        {"0584A2B941", 0, false,
         {"H10304 bit 37 wrong", "H10302 bit 37 wrong", "CASI40 bit 40 wrong", "CASI40-FC bit 40 wrong",
          "P10001 bit 33 wrong; bit 34 wrong; bit 36 wrong; bit 37 wrong; bit 39 wrong; bit 40 wrong; bit 1 wrong; "
          "bit 2 wrong; bit 3 wrong; bit 4 wrong"}},
        // Indala 27 has no parity: it fits any 27 bits, last among those that pass.
        {"2F623AE", 0, true, {"H10301 ok", "Indala26 ok", "Indala27 ok"}},
        // Nothing checks Indala 27: after those whose checks fail; the line still passes.
        {"3F623AE", 0, true, {"H10301 bit 1 wrong", "Indala26 bit 1 wrong", "Indala27 ok"}},
        // Nine digits: 33 to 36 bits; those that pass first.
        {"4A72010B3", 0, true, {"C1000-35 ok", "HID36-OEM ok", "ZK-W36A bit 1 wrong; bit 36 wrong"}},
        {"201AA0FA1", 0, true,
         {"H10306 ok", "CSN34 ok", "HID36-OEM ok", "BQT34 ok", "C1000-35 bit 2 wrong; bit 35 wrong",
          "ZK-W36A bit 1 wrong; bit 36 wrong"}},
        {"0201AA0FA1", 34, true, {"H10306 ok", "CSN34 ok", "BQT34 ok"}},
        {"0b11101010100000111110100001", 0, true, {"H10301 ok", "Indala26 ok"}},
        {"00A4550148AB", 0, true, {"C1000-48 ok"}},
        // Eight digits are a raw 32-bit frame, which fits any.
        {"12345678", 0, true, {"RAW32 ok"}},
    };
    for (const Case& c : cases) {
        std::vector<FormatRow> rows;
        std::string error;
        EXPECT_EQ(ReadFrameRows(FormatChoice{nullptr, c.bits}, c.text, rows, error), c.passes) << c.text << error;
        EXPECT_EQ(Candidates(rows), c.candidates) << c.text;
        if (!c.passes) {
            EXPECT_EQ(error, "'" + std::string(c.text) + "': no card format of its length passes its parity check");
        }
    }
}

TEST(FormatRows, AFrameThatFitsNoFormatSaysWhy) {
    struct Case {
        const CardFormat* format;
        int bits;
        std::string_view text;
        std::string_view error;
    };
    const CardFormat* h10304 = &Format("H10304");
    const std::vector<Case> cases = {
        {nullptr, 0, "12345", "'12345': no card format fits 5 hex digits, which hold 17 to 20 bits (see "
                              "--list-formats; --bits N sets the length)"},
        {nullptr, 0, "0b101", "'0b101': no card format has 3 bits (see --list-formats)"},
        {nullptr, 30, "1", "'1': no card format has 30 bits (see --list-formats)"},
        {nullptr, 26, "7AA0FA1", "'7AA0FA1' is longer than 26 bits"},
        {nullptr, 0, "12G", "'12G' is not a Wiegand frame: expected hex digits, or 0b and binary digits"},
        {h10304, 0, "029A0F4D2", "'029A0F4D2': a 37-bit frame is written with 10 hex digits, not 9 (--bits 37 reads "
                                 "it with leading zeros)"},
        {h10304, 0, "2029A0F4D2", "'2029A0F4D2' is longer than 37 bits"},
        {h10304, 0, "0b101", "'0b101': a 37-bit frame needs 37 binary digits, not 3"},
        {h10304, 0, "1029A0F4D3", "'1029A0F4D3': parity bit 37 is wrong (odd parity over bits 19-36)"},
        {h10304, 37, "01029A0F4D2", ""},
        {&Format("C1000-35"), 0, "4A72010B2",
         "'4A72010B2': parity bit 35 is wrong (odd parity over bits 2-33 except 4, 7, ..., 31); parity bit 1 is "
         "wrong (odd parity over bits 2-35)"},
    };
    for (const Case& c : cases) {
        std::vector<FormatRow> rows;
        std::string error;
        EXPECT_EQ(ReadFrameRows(FormatChoice{c.format, c.bits}, c.text, rows, error), c.error.empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(FormatRows, TheListNamesEveryFormatWithItsFieldsAndParity) {
    const std::string list = FormatListText(BuiltInCatalog());
    for (const std::string_view line : {
             "H10301 26-bit, facility 8 + card 16\n  id: H10301 (also 26-bit), 26 bits\n  facility: bits 2-9, 0 to "
             "255\n  card: bits 10-25, 0 to 65535\n  parity: bit 1 even over bits 2-13, then bit 26 odd over bits "
             "14-25\n",
             "H10302 37-bit, no facility, card 35\n  id: H10302, 37 bits\n  card: bits 2-36, 0 to 34359738367\n",
             "  parity: bit 2 even over bits 3-34 except 5, 8, ..., 32, then bit 35 odd over bits 2-33 except 4, 7, "
             "..., 31, then bit 1 odd over bits 2-35\n",
             "  id: C1000-48 (also C1k48s, Corporate-1000-48), 48 bits\n  company: bits 3-24, 0 to 4194303\n  card: "
             "bits 25-47, 0 to 8388607\n",
         })
        EXPECT_NE(list.find(line), std::string::npos) << line << "\nin:\n" << list;
}

}  // namespace
}  // namespace kavrino::cli
