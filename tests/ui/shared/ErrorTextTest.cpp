// The error box's text rules, without any window.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "ErrorText.h"

namespace {

struct FullStopCase {
    const char* name;
    std::string message;
    std::string shown;
};

class FullStopRule : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopRule, AppendsOneFullStopAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(kavrino::EndWithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRule,
    testing::Values(FullStopCase{"conversion_error", "'12 ' is not a valid integer value",
                                 "'12 ' is not a valid integer value."},
                    FullStopCase{"ends_in_full_stop", "done.", "done."},
                    FullStopCase{"hyphen_just_below", "x-", "x-"},
                    FullStopCase{"slash_just_above", "x/", "x/."},
                    FullStopCase{"quote_below", "'x'", "'x'"},
                    FullStopCase{"empty", "", ""},
                    FullStopCase{"chinese_last_character", "卡号", "卡号."},
                    FullStopCase{"lone_continuation_byte", "\x80", "\x80."}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return std::string(info.param.name); });

// The conversions' message for a quoted text.
std::string InvalidIntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

// How many Unicode characters a well-formed UTF-8 text holds; -1 when it is
// not well-formed (checked byte by byte, independently of the code under test).
long long Utf8Characters(const std::string& text) {
    long long characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned long value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0FU;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07U;
        } else {
            return -1;
        }
        if (at + length > text.size()) return -1;
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + i]);
            if ((byte & 0xC0U) != 0x80U) return -1;
            value = (value << 6U) | (byte & 0x3FU);
        }
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
        at += length;
    }
    return characters;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct BoxTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorBoxTextRule : public testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTextRule, ShowsTheMessageWithItsFullStopReadablyOnOneLine) {
    const BoxTextCase& c = GetParam();
    EXPECT_EQ(kavrino::ErrorBoxText(c.message), c.shown);
    EXPECT_FALSE(kavrino::ErrorBoxTextIsShortened(c.message));
}

const std::string Replacement = "\xEF\xBF\xBD";  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    ShortMessages, ErrorBoxTextRule,
    testing::Values(
        BoxTextCase{"conversion_error", "'12 ' is not a valid integer value", "'12 ' is not a valid integer value."},
        BoxTextCase{"ends_in_blank", "done ", "done "},
        BoxTextCase{"empty", "", ""},
        BoxTextCase{"chinese", "'卡号' is not a valid integer value", "'卡号' is not a valid integer value."},
        BoxTextCase{"four_byte_character", "\xF0\x9F\x92\xB3", "\xF0\x9F\x92\xB3."},
        // What would break the line or turn the text round is written out,
        // as everywhere a text from outside is shown on one line.
        BoxTextCase{"line_feed", "'1\n2' is not a valid integer value", "'1\\x0A2' is not a valid integer value."},
        BoxTextCase{"carriage_return_and_tab", "\r\t", "\\x0D\\x09"},
        BoxTextCase{"right_to_left_override", "\xE2\x80\xAE" "12", "\\u202E12."},
        BoxTextCase{"cut_off_character", "'\xE5\x8D' x", "'\\xE5\\x8D' x."},
        // Up to 301 characters as shown, nothing is left out.
        BoxTextCase{"exactly_301_characters", std::string(300, 'x'), std::string(300, 'x') + "."},
        BoxTextCase{"301_chinese_characters", Repeat("卡", 300), Repeat("卡", 300) + "."},
        BoxTextCase{"74_escapes_and_4_characters", Repeat("\n", 74) + "abcd", Repeat("\\x0A", 74) + "abcd."}),
    [](const testing::TestParamInfo<BoxTextCase>& info) { return std::string(info.param.name); });

struct ShortenedCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorBoxTextShortening : public testing::TestWithParam<ShortenedCase> {};

TEST_P(ErrorBoxTextShortening, KeepsTheFirst200AndLast100CharactersAroundAnEllipsis) {
    const ShortenedCase& c = GetParam();
    const std::string shown = kavrino::ErrorBoxText(c.message);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(kavrino::ErrorBoxTextIsShortened(c.message));
    EXPECT_LE(Utf8Characters(shown), 301);
    EXPECT_LE(shown.size(), 1204U);
}

const std::string Tail = "' is not a valid integer value.";  // 31 characters

INSTANTIATE_TEST_SUITE_P(
    LongMessages, ErrorBoxTextShortening,
    testing::Values(
        ShortenedCase{"302_characters", std::string(301, 'x'),
                      std::string(200, 'x') + "…" + std::string(99, 'x') + "."},
        ShortenedCase{"million_digits", InvalidIntegerMessage(std::string(1'000'000, '7')),
                      "'" + std::string(199, '7') + "…" + std::string(69, '7') + Tail},
        ShortenedCase{"words_and_blanks", InvalidIntegerMessage(Repeat("word ", 20'000)),
                      "'" + Repeat("word ", 39) + "word…ord " + Repeat("word ", 13) + Tail},
        ShortenedCase{"chinese_cut_at_characters", InvalidIntegerMessage(Repeat("卡号", 50'000)),
                      "'" + Repeat("卡号", 99) + "卡…号" + Repeat("卡号", 34) + Tail},
        ShortenedCase{"four_byte_characters", Repeat("\xF0\x9F\x92\xB3", 1000),
                      Repeat("\xF0\x9F\x92\xB3", 200) + "…" + Repeat("\xF0\x9F\x92\xB3", 99) + "."},
        // An escape is shown whole or not at all: after "a", 49 escapes of
        // four characters fit into the first 200.
        ShortenedCase{"escapes_stay_whole", "a" + Repeat("\n", 1000), "a" + Repeat("\\x0A", 49) + "…" +
                                                                      Repeat("\\x0A", 25)},
        ShortenedCase{"broken_bytes", Repeat("\xFF", 5000), Repeat("\\xFF", 50) + "…" + Repeat("\\xFF", 24) + "."}),
    [](const testing::TestParamInfo<ShortenedCase>& info) { return std::string(info.param.name); });

TEST(ErrorBoxText, AnyBytesGiveBoundedWellFormedTextOnOneLine) {
    std::mt19937 random(20091226);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths around the limit and far beyond it; bytes mostly from the
    // troublesome ranges (controls, UTF-8 lead and continuation bytes).
    for (const std::size_t length : {0U, 1U, 2U, 3U, 150U, 299U, 300U, 301U, 302U, 303U, 1'000U, 20'000U}) {
        for (int round = 0; round < 30; ++round) {
            std::string message;
            for (std::size_t i = 0; i < length; ++i) message += static_cast<char>(byte(random));
            const std::string shown = kavrino::ErrorBoxText(message);
            ASSERT_GE(Utf8Characters(shown), 0) << "length " << length << " round " << round;
            EXPECT_LE(Utf8Characters(shown), 301);
            EXPECT_LE(shown.size(), 1204U);
            for (const char c : shown) {
                ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "a raw control character";
            }
            EXPECT_EQ(shown.find("\xE2\x80\xA8"), std::string::npos);
            EXPECT_EQ(shown.find("\xC2\x85"), std::string::npos);
            if (kavrino::ErrorBoxTextIsShortened(message)) {
                EXPECT_NE(shown.find("…"), std::string::npos);
            }
            const std::string details = kavrino::ErrorBoxDetails(message);
            ASSERT_GE(Utf8Characters(details), 0);
        }
    }
}

TEST(ErrorBoxDetails, HoldTheWholeMessageWithItsFullStopAsWellFormedText) {
    EXPECT_EQ(kavrino::ErrorBoxDetails("'12 ' is not a valid integer value"), "'12 ' is not a valid integer value.");
    EXPECT_EQ(kavrino::ErrorBoxDetails(""), "");
    // Line breaks stay line breaks in the multi-line details.
    EXPECT_EQ(kavrino::ErrorBoxDetails(InvalidIntegerMessage("1\n2")), "'1\n2' is not a valid integer value.");
    EXPECT_EQ(kavrino::ErrorBoxDetails("\xE5\x8D"), Replacement + ".");

    const std::string words = InvalidIntegerMessage(Repeat("word ", 3'000));
    EXPECT_EQ(kavrino::ErrorBoxDetails(words), words + ".");
    const std::string chinese = InvalidIntegerMessage(Repeat("卡", 19'968));  // 20,000 characters with the full stop
    EXPECT_EQ(kavrino::ErrorBoxDetails(chinese), chinese + ".");
}

TEST(ErrorBoxDetails, KeepTheFirst10000AndLast9999CharactersOfALongerMessage) {
    const std::string digits = InvalidIntegerMessage(std::string(1'000'000, '7'));
    const std::string details = kavrino::ErrorBoxDetails(digits);
    EXPECT_EQ(details, "'" + std::string(9'999, '7') + "…" + std::string(9'968, '7') + Tail);
    EXPECT_EQ(Utf8Characters(details), 20'000);

    const std::string chinese = InvalidIntegerMessage(Repeat("卡", 19'969));  // 20,001 with the full stop
    EXPECT_EQ(kavrino::ErrorBoxDetails(chinese), "'" + Repeat("卡", 9'999) + "…" + Repeat("卡", 9'968) + Tail);
}

}  // namespace
