#include "CardConversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "IntegerText.h"

namespace kavrino {
namespace {

using Conversion = void (*)(CardFields&);

// Runs a conversion that must fail: the message must be exact and no field may change.
void ExpectRefused(Conversion convert, const CardFields& before, const std::string& message) {
    CardFields fields = before;
    try {
        convert(fields);
        ADD_FAILURE() << "conversion accepted the input";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_EQ(fields, before) << "a failing conversion changed a field";
}

TEST(CardFields, StartWithTheWindowsInitialTexts) {
    const CardFields fields;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {fields.Edit1, "0000000000"}, {fields.Edit2, "00000000"}, {fields.Edit3, "00"},  {fields.Edit4, "00"},
        {fields.Edit5, "00"},         {fields.Edit6, "00"},       {fields.Edit7, "00"},  {fields.Edit8, "00"},
        {fields.Edit9, "0000"},       {fields.Edit10, "0C"},      {fields.Edit11, "A7"}, {fields.Edit12, "3E"},
        {fields.Edit13, "51"},        {fields.Edit14, "00"},      {fields.Edit15, "00"}, {fields.Edit16, "00"},
        {fields.Edit17, "00"}};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i].first, expected[i].second) << "field " << i;
}

TEST(CardChain, FromTheInitialTextsThroughAllFourButtons) {
    CardFields fields;
    ConvertHexBytesToWg34Decimal(fields);
    EXPECT_EQ(fields.Edit1, "212287057");  // not padded to ten digits

    ConvertWg34DecimalToBytes(fields);
    EXPECT_EQ(fields.Edit3, "0C");
    EXPECT_EQ(fields.Edit4, "A7");
    EXPECT_EQ(fields.Edit5, "3E");
    EXPECT_EQ(fields.Edit6, "51");

    ConvertBytesToWg26Decimal(fields);
    EXPECT_EQ(fields.Edit2, "16715953");

    ConvertWg26DecimalToHex(fields);
    EXPECT_EQ(fields.Edit8, "A7");
    EXPECT_EQ(fields.Edit9, "3E51");
    EXPECT_EQ(fields.Edit15, "A7");
    EXPECT_EQ(fields.Edit16, "3E");
    EXPECT_EQ(fields.Edit17, "51");
    EXPECT_EQ(fields.Edit7, "00");
    EXPECT_EQ(fields.Edit14, "00");
}

// --- WG34 decimal to bytes ------------------------------------------------------

TEST(Wg34DecimalToBytes, WritesTheLow32BitsAsFourBytes) {
    struct Case {
        std::string edit1;
        std::array<std::string, 4> bytes;  // Edit3..Edit6
    };
    const std::vector<Case> cases = {
        {"4294967295", {"FF", "FF", "FF", "FF"}}, {"9999999999", {"54", "0B", "E3", "FF"}},
        {"-1", {"FF", "FF", "FF", "FF"}},         {" 12", {"00", "00", "00", "0C"}},
        {"$FF", {"00", "00", "00", "FF"}},        {"0x1F", {"00", "00", "00", "1F"}},
        {"0000000000", {"00", "00", "00", "00"}}, {"0013961168", {"00", "D5", "07", "D0"}},
        {"-9223372036854775808", {"00", "00", "00", "00"}}, {"4294967296", {"00", "00", "00", "00"}}};
    for (const auto& c : cases) {
        CardFields fields;
        fields.Edit1 = c.edit1;
        CardFields expected = fields;
        expected.Edit3 = c.bytes[0];
        expected.Edit4 = c.bytes[1];
        expected.Edit5 = c.bytes[2];
        expected.Edit6 = c.bytes[3];
        ConvertWg34DecimalToBytes(fields);
        EXPECT_EQ(fields, expected) << "Edit1 \"" << c.edit1 << '"';
    }
}

TEST(Wg34DecimalToBytes, UnreadableNumberChangesNothing) {
    CardFields fields;
    fields.Edit3 = "AA";
    for (const std::string text : {"12 ", "", "42949672x5", "9223372036854775808"}) {
        fields.Edit1 = text;
        ExpectRefused(ConvertWg34DecimalToBytes, fields, "'" + text + "' is not a valid integer value");
    }
}

// --- Bytes to WG26 decimal --------------------------------------------------------

TEST(BytesToWg26Decimal, JoinsThreeDigitAndFiveDigitGroups) {
    struct Case {
        std::string edit4, edit5, edit6, edit2;
    };
    const std::vector<Case> cases = {
        {"FF", "FF", "FF", "25565535"},
        {"1FF", "00", "00", "51100000"},             // 511 keeps its last three digits
        {"0A", "FFFF", "FF", "01077215"},            // 16777215 keeps its last five
        {"00", "1", "2", "00000018"},                // "1" and "2" are joined into "$12"
        {"FFFFFFFFFFFFFFFF", "00", "00", "0-100000"},  // -1 padded is "0000000000-1"
        {"A7", "3E", "51", "16715953"},
        {"00", "00", "00", "00000000"}};
    for (const auto& c : cases) {
        CardFields fields;
        fields.Edit3 = "ZZ";  // the top byte has no place in WG26 and is not read
        fields.Edit4 = c.edit4;
        fields.Edit5 = c.edit5;
        fields.Edit6 = c.edit6;
        CardFields expected = fields;
        expected.Edit2 = c.edit2;
        ConvertBytesToWg26Decimal(fields);
        EXPECT_EQ(fields, expected) << c.edit4 << ' ' << c.edit5 << ' ' << c.edit6;
    }
}

TEST(BytesToWg26Decimal, UnreadableByteChangesNothing) {
    CardFields fields;
    fields.Edit4 = "";
    ExpectRefused(ConvertBytesToWg26Decimal, fields, "'$' is not a valid integer value");
    fields.Edit4 = "G1";
    ExpectRefused(ConvertBytesToWg26Decimal, fields, "'$G1' is not a valid integer value");
    // The first group reads, so the message quotes the second one.
    fields.Edit4 = "A7";
    fields.Edit5 = "3E";
    fields.Edit6 = "5 ";
    ExpectRefused(ConvertBytesToWg26Decimal, fields, "'$3E5 ' is not a valid integer value");
}

// --- WG26 decimal to hex ----------------------------------------------------------

TEST(Wg26DecimalToHex, WritesBothHexRows) {
    struct Case {
        std::string edit2;
        std::string edit8, edit9, edit15, edit16, edit17;
    };
    const std::vector<Case> cases = {
        {"25565535", "FF", "FFFF", "FF", "FF", "FF"},
        {"99999999", "3E7", "1869F", "3E7", "18", "69"},  // the second row shows only four digits
        {"1234", "7B", "0004", "7B", "00", "04"},
        {"12345678901", "7B", "B26E", "7B", "B2", "6E"},  // past the eighth character is ignored
        {"$FF12345", "FF", "3039", "FF", "30", "39"},     // each group reads on its own
        {"-1200010", "FFFFFFF4", "000A", "FFFFFFF4", "00", "0A"},
        {"16715953", "A7", "3E51", "A7", "3E", "51"}};
    for (const auto& c : cases) {
        CardFields fields;
        fields.Edit2 = c.edit2;
        fields.Edit7 = "7?";
        fields.Edit14 = "14?";
        CardFields expected = fields;
        expected.Edit8 = c.edit8;
        expected.Edit9 = c.edit9;
        expected.Edit15 = c.edit15;
        expected.Edit16 = c.edit16;
        expected.Edit17 = c.edit17;
        ConvertWg26DecimalToHex(fields);
        EXPECT_EQ(fields, expected) << "Edit2 \"" << c.edit2 << '"';
    }
}

TEST(Wg26DecimalToHex, UnreadableGroupChangesNothing) {
    CardFields fields;
    fields.Edit8 = "11";
    fields.Edit2 = "123";  // the five-digit group is empty
    ExpectRefused(ConvertWg26DecimalToHex, fields, "'' is not a valid integer value");
    fields.Edit2 = "1x345678";
    ExpectRefused(ConvertWg26DecimalToHex, fields, "'1x3' is not a valid integer value");
    fields.Edit2 = "12345 78";
    ExpectRefused(ConvertWg26DecimalToHex, fields, "'45 78' is not a valid integer value");
    fields.Edit2 = "";
    ExpectRefused(ConvertWg26DecimalToHex, fields, "'' is not a valid integer value");
}

// --- Hex bytes to WG34 decimal ----------------------------------------------------

TEST(HexBytesToWg34Decimal, JoinsTheTypedBytesAsTheyStand) {
    struct Case {
        std::array<std::string, 4> bytes;  // Edit10..Edit13
        std::string edit1;
    };
    const std::vector<Case> cases = {
        {{"FF", "FF", "FF", "FF"}, "4294967295"},
        {{"FFFF", "FFFF", "FFFF", "FFFF"}, "-1"},  // sixteen hex digits wrap negative
        {{"1", "2", "3", "4"}, "4660"},
        {{"0C", "", "3E", "51"}, "802385"},        // an empty field drops out of the join
        {{"00", "D5", "07", "D0"}, "13961168"},
        {{"0c", "a7", "3e", "51"}, "212287057"}};
    for (const auto& c : cases) {
        CardFields fields;
        fields.Edit10 = c.bytes[0];
        fields.Edit11 = c.bytes[1];
        fields.Edit12 = c.bytes[2];
        fields.Edit13 = c.bytes[3];
        CardFields expected = fields;
        expected.Edit1 = c.edit1;
        ConvertHexBytesToWg34Decimal(fields);
        EXPECT_EQ(fields, expected) << c.bytes[0] << ' ' << c.bytes[1] << ' ' << c.bytes[2] << ' ' << c.bytes[3];
    }
}

TEST(HexBytesToWg34Decimal, UnreadableByteChangesNothing) {
    CardFields fields;
    fields.Edit1 = "keep me";
    fields.Edit12 = "GG";
    ExpectRefused(ConvertHexBytesToWg34Decimal, fields, "'$0CA7GG51' is not a valid integer value");
    fields.Edit12 = "3E";
    fields.Edit10 = "1FFFFFFFFFF";  // seventeen significant digits in all
    ExpectRefused(ConvertHexBytesToWg34Decimal, fields, "'$1FFFFFFFFFFA73E51' is not a valid integer value");
}

// --- The chain on many cards -------------------------------------------------------

// For every 32-bit card, the bytes read back to the same number, and the WG26
// texts are the decimal groups of its low three bytes.
TEST(CardChain, EveryCardSurvivesTheRoundTrip) {
    std::mt19937 random(13961168);
    std::vector<std::uint32_t> cards = {0, 1, 0xFF, 0xFFFF, 0xFFFFFF, 0x1000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (int i = 0; i < 5000; ++i) cards.push_back(static_cast<std::uint32_t>(random()));
    for (const std::uint32_t card : cards) {
        CardFields fields;
        char decimal[11];
        std::snprintf(decimal, sizeof decimal, "%010u", card);
        fields.Edit1 = decimal;
        ConvertWg34DecimalToBytes(fields);
        fields.Edit10 = fields.Edit3;
        fields.Edit11 = fields.Edit4;
        fields.Edit12 = fields.Edit5;
        fields.Edit13 = fields.Edit6;
        ConvertBytesToWg26Decimal(fields);
        ConvertWg26DecimalToHex(fields);
        ConvertHexBytesToWg34Decimal(fields);

        ASSERT_EQ(fields.Edit1, std::to_string(card));
        char wg26[9];
        std::snprintf(wg26, sizeof wg26, "%03u%05u", (card >> 16) & 0xFFU, card & 0xFFFFU);
        ASSERT_EQ(fields.Edit2, wg26);
        char facilityHex[3];
        char cardHex[5];
        std::snprintf(facilityHex, sizeof facilityHex, "%02X", (card >> 16) & 0xFFU);
        std::snprintf(cardHex, sizeof cardHex, "%04X", card & 0xFFFFU);
        ASSERT_EQ(fields.Edit8, facilityHex);
        ASSERT_EQ(fields.Edit15, facilityHex);
        ASSERT_EQ(fields.Edit9, cardHex);
        ASSERT_EQ(fields.Edit16 + fields.Edit17, cardHex);
    }
}

}  // namespace
}  // namespace kavrino
