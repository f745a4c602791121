/*
 * Checks the text columns that ColumnBuilder makes from a card value against two separate
 * references: the window's chain of field conversions and plain printf arithmetic. One builder and
 * one CardTexts serve a whole loop, so text left over from an earlier Build would show as a
 * mismatch. The same sweep of values runs with the top byte known and with it masked off, where
 * the WG34 columns must come out empty. The remaining tests pin the exact wording of the notes,
 * the column names and their order.
 */
#include "CardColumns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CardConversions.h"

namespace kavrino::cli {
namespace {

// A format with one conversion, such as "%010u", leaves b unused: printf evaluates surplus
// arguments and ignores them. The longest text asked for here is ten characters, well inside the
// buffer.
std::string Printed(const char* format, unsigned a, unsigned b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Edge values and a spread over the whole 32-bit range.
std::vector<std::uint32_t> SweepValues() {
    std::vector<std::uint32_t> values = {0U,          1U,          0xFFU,       0x100U,      0xFFFFU,
                                         0x10000U,    0xFFFFFFU,   0x1000000U,  0x7FFFFFFFU, 0x80000000U,
                                         0xFFFFFFFEU, 0xFFFFFFFFU, 0x00D507D0U, 0x0CA73E51U, 99999U,
                                         999999U,     0x0001869FU, 0x00FF0000U};
    // The product repeats one byte four times, so 0xAB gives 0xABABABAB. The largest, 255, gives
    // 0xFFFFFFFF, so nothing wraps.
    for (std::uint32_t i = 0; i < 256; ++i) values.push_back(i * 0x01010101U);
    std::uint32_t state = 1U;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The fixed start
        // state gives the same values on each run, the first being 1015568748, so a failure can be
        // repeated.
        state = state * 1664525U + 1013904223U;
        values.push_back(state);
    }
    return values;
}

const CardRead kPlainRead{};

// The columns must be what the window's conversions give, run one after the
// other from the decimal card number, and also what plain arithmetic says.
TEST(ColumnBuilder, MatchesTheConversionChainOverASweep) {
    const auto columns = DefaultColumns(false);
    ColumnBuilder builder(columns);
    CardTexts texts;
    for (const std::uint32_t value : SweepValues()) {
        builder.Build(CardValue{value, true}, kPlainRead, texts);

        CardFields chain;
        chain.Edit1 = std::to_string(value);
        ConvertWg34DecimalToBytes(chain);
        ConvertBytesToWg26Decimal(chain);
        ConvertWg26DecimalToHex(chain);
        // The way back to decimal starts from a fresh set of fields holding only the four hex
        // bytes. chain.Edit1 already contains the input, so reusing chain would hide a conversion
        // that wrote nothing.
        CardFields typed;
        typed.Edit10 = chain.Edit3;
        typed.Edit11 = chain.Edit4;
        typed.Edit12 = chain.Edit5;
        typed.Edit13 = chain.Edit6;
        ConvertHexBytesToWg34Decimal(typed);

        const std::string context = std::to_string(value);
        ASSERT_TRUE(texts.wg34Known);
        // The column has ten digits, so the missing zeros are put in front: 13961168 becomes
        // 0013961168. A 32-bit value has at most ten digits, which keeps the subtraction from
        // wrapping.
        ASSERT_EQ(texts.wg34, std::string(10 - typed.Edit1.size(), '0') + typed.Edit1) << context;
        ASSERT_EQ(texts.hex, chain.Edit3 + chain.Edit4 + chain.Edit5 + chain.Edit6) << context;
        ASSERT_EQ(texts.wg26, chain.Edit2) << context;
        ASSERT_EQ(std::string(texts.facility) + std::string(texts.card), chain.Edit2) << context;
        ASSERT_EQ(texts.wg26Hex, chain.Edit15 + chain.Edit16 + chain.Edit17) << context;

        // For 0x00D507D0 the facility is 0xD5 = 213 and the card is 0x07D0 = 2000, so the WG26
        // text is 21302000.
        const unsigned facility = (value >> 16) & 0xFFU;
        const unsigned card = value & 0xFFFFU;
        ASSERT_EQ(texts.wg34, Printed("%010u", value)) << context;
        ASSERT_EQ(texts.hex, Printed("%08X", value)) << context;
        ASSERT_EQ(texts.facility, Printed("%03u", facility)) << context;
        ASSERT_EQ(texts.card, Printed("%05u", card)) << context;
        ASSERT_EQ(texts.wg26Hex, Printed("%06X", value & 0xFFFFFFU)) << context;
        // Seven hex digits hold 28 bits and nine hold 36, the fewest that fit 26 and 34 bits. Only
        // the length of the frame texts is checked here.
        ASSERT_EQ(texts.frame26.size(), 7U) << context;
        ASSERT_EQ(texts.frame34.size(), 9U) << context;
    }
}

TEST(ColumnBuilder, WithoutTheTopByteGivesOnlyTheWg26Columns) {
    const auto columns = DefaultColumns(false);
    ColumnBuilder builder(columns);
    CardTexts texts;
    // A full card first, so that left-over WG34 texts would show.
    builder.Build(CardValue{0x0CA73E51U, true}, kPlainRead, texts);
    for (const std::uint32_t value : SweepValues()) {
        const std::uint32_t low = value & 0xFFFFFFU;
        builder.Build(CardValue{low, false}, kPlainRead, texts);
        ASSERT_FALSE(texts.wg34Known);
        ASSERT_EQ(texts.wg34, "");
        ASSERT_EQ(texts.hex, "");
        ASSERT_EQ(texts.frame34, "");
        ASSERT_EQ(texts.wg26, Printed("%03u%05u", (low >> 16) & 0xFFU, low & 0xFFFFU)) << low;
        ASSERT_EQ(texts.wg26Hex, Printed("%06X", low)) << low;
        ASSERT_EQ(texts.note, "top byte unknown: give --top-byte for the WG34 columns");
    }
}

TEST(ColumnBuilder, Notes) {
    struct Case {
        CardValue value;
        CardRead read;
        std::string note;
    };
    CardRead hex;
    hex.readAsHex = true;
    CardRead zeroFilled;
    zeroFilled.wg26ZeroFilled = true;
    // The parts of a note are joined by "; ", with how the input was read ahead of what the
    // columns lose or lack.
    const std::vector<Case> cases = {
        {{0x00D507D0U, true}, kPlainRead, ""},
        {{0x0CA73E51U, true}, kPlainRead, "WG26 drops top byte 0C"},
        {{0x01000000U, true}, hex, "read as hex; WG26 drops top byte 01"},
        {{0xD507D0U, false}, zeroFilled, "zero-filled to 8 digits; top byte unknown: give --top-byte for the WG34 columns"},
    };
    const auto columns = DefaultColumns(false);
    ColumnBuilder builder(columns);
    CardTexts texts;
    for (const Case& c : cases) {
        builder.Build(c.value, c.read, texts);
        EXPECT_EQ(texts.note, c.note) << std::hex << c.value.bits;
    }
}

TEST(Columns, NamesAndDefaultOrder) {
    const std::vector<std::string_view> expected = {"input",    "wg34",     "hex",     "wg26",    "facility",
                                                    "card",     "wg26_hex", "frame26", "frame34", "note"};
    std::vector<std::string_view> names;
    for (const Column column : DefaultColumns(false)) names.push_back(ColumnName(column));
    EXPECT_EQ(names, expected);
    const auto withReading = DefaultColumns(true);
    // Stops the test before index 1 is read from a list that is too short.
    ASSERT_GE(withReading.size(), 2U);
    EXPECT_EQ(ColumnName(withReading[1]), "reading");
    for (const Column column : kAllColumns) EXPECT_EQ(ColumnFromName(ColumnName(column)), column);
    // Names match by exact case, so the capitals are not found although "wg34" is a column.
    EXPECT_FALSE(ColumnFromName("WG34").has_value());
}

}  // namespace
}  // namespace kavrino::cli
