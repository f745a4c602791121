#include "IntegerText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kavrino {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

struct ParseCase {
    const char* name;
    std::string text;
    std::int64_t expected;
};

std::string CaseName(const char* name) { return name; }
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// --- 64-bit parser: accepted texts ------------------------------------------

class ParseInteger64Accepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseInteger64Accepts, GivesTheValue) {
    EXPECT_EQ(ParseInteger64(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseInteger64Accepts,
    testing::Values(
        ParseCase{"TenZeros", "0000000000", 0}, ParseCase{"Zero", "0", 0},
        ParseCase{"LeadingBlank", " 12", 12}, ParseCase{"ManyLeadingBlanks", "    12", 12},
        ParseCase{"PlusSign", "+7", 7}, ParseCase{"MinusOne", "-1", -1},
        ParseCase{"MinusZero", "-0", 0}, ParseCase{"BlankThenSign", "  -42", -42},
        ParseCase{"DollarHex", "$FF", 255}, ParseCase{"LowerXHex", "xff", 255},
        ParseCase{"UpperXHex", "XFF", 255}, ParseCase{"ZeroXHex", "0xFF", 255},
        ParseCase{"ZeroUpperXHex", "0XfF", 255}, ParseCase{"NegativeHex", "-$FF", -255},
        ParseCase{"PlusHex", "+$10", 16}, ParseCase{"TenDigitCard", "4294967295", 4294967295},
        ParseCase{"WiderThanCard", "9999999999", 9999999999},
        ParseCase{"Max", "9223372036854775807", kMax64},
        ParseCase{"Min", "-9223372036854775808", kMin64},
        ParseCase{"LeadingZerosBeforeMax", "0009223372036854775807", kMax64},
        ParseCase{"HexAllOnesIsMinusOne", "$FFFFFFFFFFFFFFFF", -1},
        ParseCase{"HexTopBitWrapsNegative", "$8000000000000000", kMin64},
        ParseCase{"HexMax", "$7FFFFFFFFFFFFFFF", kMax64},
        ParseCase{"NegatedHexMin", "-$8000000000000000", kMin64},
        ParseCase{"TwentyDigitHexWithLeadingZeros", "$00000000000000000001", 1},
        ParseCase{"CardBytes", "$0CA73E51", 212287057}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- 64-bit parser: refused texts ---------------------------------------------

struct RefusedCase {
    const char* name;
    std::string text;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Both forms of a parser must refuse the text, the throwing one quoting it whole.
template <typename Parse, typename TryParse>
void ExpectRefused(Parse parse, TryParse tryParse, const std::string& text) {
    try {
        parse(text);
        ADD_FAILURE() << "accepted \"" << text << '"';
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
    EXPECT_FALSE(tryParse(text).has_value());
}

class ParseInteger64Refuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(ParseInteger64Refuses, RaisesWithTheTextQuoted) {
    ExpectRefused(ParseInteger64, TryParseInteger64, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseInteger64Refuses,
    testing::Values(
        RefusedCase{"Empty", ""}, RefusedCase{"BlanksOnly", "   "},
        RefusedCase{"TrailingBlank", "12 "}, RefusedCase{"TabInFront", "\t12"},
        RefusedCase{"SignOnly", "-"}, RefusedCase{"TwoSigns", "--1"},
        RefusedCase{"PlusMinus", "+-1"}, RefusedCase{"BlankAfterSign", "- 1"},
        RefusedCase{"DollarOnly", "$"}, RefusedCase{"ZeroXOnly", "0x"},
        RefusedCase{"HexLettersWithoutPrefix", "7F"}, RefusedCase{"LetterInside", "42949672x5"},
        RefusedCase{"OnePastMax", "9223372036854775808"},
        RefusedCase{"OnePastMin", "-9223372036854775809"},
        RefusedCase{"TwentyDecimalDigits", "18446744073709551616"},
        RefusedCase{"HugeDecimal", "99999999999999999999999"},
        RefusedCase{"SeventeenHexDigits", "$10000000000000000"},
        RefusedCase{"HexWithTrailingGarbage", "$FFG"}, RefusedCase{"DoublePrefix", "$$1"},
        RefusedCase{"PrefixAfterLeadingZero", "00x1"}),
    [](const auto& info) { return CaseName(info.param.name); });

// --- 32-bit parser ------------------------------------------------------------

struct Parse32Case {
    const char* name;
    std::string text;
    std::int32_t expected;
};

void PrintTo(const Parse32Case& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseInteger32Accepts : public testing::TestWithParam<Parse32Case> {};

TEST_P(ParseInteger32Accepts, GivesTheValue) {
    EXPECT_EQ(ParseInteger32(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseInteger32Accepts,
    testing::Values(
        Parse32Case{"LeadingZero", "012", 12}, Parse32Case{"ThreeDigits", "999", 999},
        Parse32Case{"Zero", "0", 0}, Parse32Case{"MinusZero", "-0", 0},
        Parse32Case{"Max", "2147483647", 2147483647},
        Parse32Case{"Min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        Parse32Case{"LeadingBlank", " 5", 5}, Parse32Case{"NegativeGroup", "-12", -12},
        Parse32Case{"HexAllOnes", "$FFFFFFFF", -1},
        Parse32Case{"HexTopBit", "$80000000", std::numeric_limits<std::int32_t>::min()},
        Parse32Case{"HexLeadingZeros", "$000000001", 1}, Parse32Case{"ZeroXHex", "0x1f", 31},
        Parse32Case{"NegativeHex", "-$10", -16}, Parse32Case{"CardGroup", "00010", 10}),
    [](const auto& info) { return CaseName(info.param.name); });

class ParseInteger32Refuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(ParseInteger32Refuses, RaisesWithTheTextQuoted) {
    ExpectRefused(ParseInteger32, TryParseInteger32, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseInteger32Refuses,
    testing::Values(
        RefusedCase{"Empty", ""}, RefusedCase{"Blank", " "}, RefusedCase{"SignOnly", "-"},
        RefusedCase{"OnePastMax", "2147483648"}, RefusedCase{"OnePastMin", "-2147483649"},
        RefusedCase{"TenDigitsPastLimit", "2147483650"}, RefusedCase{"ElevenDigits", "99999999999"},
        RefusedCase{"NineHexDigits", "$100000000"}, RefusedCase{"LetterBehind", "12a"},
        RefusedCase{"TrailingBlank", "12 "}, RefusedCase{"DollarOnly", "$"}, RefusedCase{"ZeroXOnly", "0x"},
        RefusedCase{"MinusDollarOnly", "-$"}, RefusedCase{"BadHexDigit", "$FG"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(ParseInteger, NulIsAnOrdinaryInvalidCharacter) {
    const std::string text("1\0" "2", 3);
    EXPECT_FALSE(TryParseInteger64(text).has_value());
    EXPECT_FALSE(TryParseInteger32(text).has_value());
    EXPECT_THROW(ParseInteger64(text), EConvertError);
}

// --- Formatting ---------------------------------------------------------------

TEST(FormatHex, PadsToTheMinimumButNeverCuts) {
    struct Case {
        std::int64_t value;
        int minDigits;
        std::string expected;
    };
    const std::vector<Case> hex64 = {
        {4294967295, 10, "00FFFFFFFF"}, {-1, 10, "FFFFFFFFFFFFFFFF"}, {0, 10, "0000000000"},
        {0, 0, "0"},  {255, 0, "FF"}, {kMin64, 10, "8000000000000000"}, {1, 32, std::string(31, '0') + "1"},
        {1, 33, "1"}, {1, -5, "1"},  {0xABCDEF, 2, "ABCDEF"}};
    for (const auto& c : hex64) {
        EXPECT_EQ(FormatHex64(c.value, c.minDigits), c.expected) << c.value << " min " << c.minDigits;
    }
    const std::vector<Case> hex32 = {{999, 2, "3E7"}, {4, 4, "0004"}, {-12, 2, "FFFFFFF4"},
                                     {0, 2, "00"},    {-1, 0, "FFFFFFFF"}, {5, 40, "5"}};
    for (const auto& c : hex32) {
        EXPECT_EQ(FormatHex32(static_cast<std::int32_t>(c.value), c.minDigits), c.expected)
            << c.value << " min " << c.minDigits;
    }
}

TEST(FormatDecimal64, WritesSignAndDigitsOnly) {
    EXPECT_EQ(FormatDecimal64(-1), "-1");
    EXPECT_EQ(FormatDecimal64(0), "0");
    EXPECT_EQ(FormatDecimal64(212287057), "212287057");
    EXPECT_EQ(FormatDecimal64(kMin64), "-9223372036854775808");
    EXPECT_EQ(FormatDecimal64(kMax64), "9223372036854775807");
}

// --- CopyText -------------------------------------------------------------------

TEST(CopyText, ClampsIndexAndCount) {
    struct Case {
        const char* text;
        std::int64_t index;
        std::int64_t count;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"1234", 4, 5, "4"},  {"123", 4, 5, ""},    {"abc", 0, 2, "ab"},   {"abc", 2, -1, ""},
        {"", 1, 3, ""},       {"abc", -7, 1, "a"},  {"abc", 1, 0, ""},     {"abcdef", 2, 3, "bcd"},
        {"abc", 3, 1, "c"},   {"abc", 1, kMax64, "abc"}, {"abc", kMin64, kMax64, "abc"}, {"abc", kMax64, 1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CopyText(c.text, c.index, c.count), std::string(c.expected))
            << '"' << c.text << "\" from " << c.index << " for " << c.count;
    }
}

// --- Round trips ----------------------------------------------------------------

TEST(RoundTrip, EveryValueFormattedReadsBack) {
    std::mt19937_64 random(20091226);
    std::vector<std::int64_t> values = {0, 1, -1, kMin64, kMax64, kMin64 + 1, kMax64 - 1, 4294967295, 4294967296};
    for (int shift = 0; shift < 64; ++shift) {
        const std::uint64_t bit = std::uint64_t{1} << shift;
        for (const std::uint64_t pattern : {bit, bit - 1, 0U - bit}) values.push_back(static_cast<std::int64_t>(pattern));
    }
    for (int i = 0; i < 20000; ++i) values.push_back(static_cast<std::int64_t>(random()));
    for (const std::int64_t value : values) {
        ASSERT_EQ(ParseInteger64(FormatDecimal64(value)), value);
        ASSERT_EQ(ParseInteger64("$" + FormatHex64(value, 10)), value);
        const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        ASSERT_EQ(ParseInteger32("$" + FormatHex32(low, 2)), low);
        ASSERT_EQ(ParseInteger32(FormatDecimal64(low)), low);
    }
}

}  // namespace
}  // namespace kavrino
