// How a text from outside is shown: one table for what is written out, one
// for cutting a long text in the middle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShownText.h"

namespace kavrino {
namespace {

using namespace std::string_literals;

const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kReplacement = "\xEF\xBF\xBD";      // U+FFFD
const std::string kWide = "\xE5\x8D\xA1";             // 卡, two columns
const std::string kAcuteAccent = "\xCC\x81";          // U+0301, combining, no column
const std::string kEAcute = "\xC3\xA9";               // é, one column

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct ShowCase {
    const char* name;
    std::string text;
    std::string writtenOut;  // for one line: the error box, a terminal
    std::string kept;        // for a multi-line field
};

TEST(ShowText, WritesOutWhatWouldActOnTheDisplayAndKeepsTextAsItIs) {
    const std::string text = "caf" + kEAcute + " " + kWide + " \xF0\x9F\x98\x80 \xC2\xA0";  // emoji, no-break space
    const std::vector<ShowCase> cases = {
        {"plain", "plain 'text'", "plain 'text'", "plain 'text'"},
        {"letters_beyond_ascii", text, text, text},
        {"terminal_title_sequence", "\x1b]0;title\x07", "\\x1B]0;title\\x07", "\x1b]0;title\x07"},
        {"nul_tab_delete", "nul\0tab\tdel\x7f"s, "nul\\x00tab\\x09del\\x7F", "nul\0tab\tdel\x7f"s},
        {"line_breaks", "1\n2\r", "1\\x0A2\\x0D", "1\n2\r"},
        {"c1_csi_as_utf8", "\xC2\x9B" "2J", "\\u009B2J", "\xC2\x9B" "2J"},
        {"c1_next_line", "a\xC2\x85", "a\\u0085", "a\xC2\x85"},
        {"line_and_paragraph_separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029",
         "a\xE2\x80\xA8" "b\xE2\x80\xA9"},
        // A card list must not turn round what a terminal or the box shows.
        {"right_to_left_override", "\xE2\x80\xAE" "12", "\\u202E12", "\xE2\x80\xAE" "12"},
        {"embedding", "\xE2\x80\xAA" "1", "\\u202A1", "\xE2\x80\xAA" "1"},
        {"isolates", "\xE2\x81\xA6" "1\xE2\x81\xA9", "\\u20661\\u2069", "\xE2\x81\xA6" "1\xE2\x81\xA9"},
        // Bytes that are not UTF-8: each byte written out, or each broken
        // piece one U+FFFD.
        {"c1_csi_bare_byte", "\x9B" "2J", "\\x9B2J", kReplacement + "2J"},
        {"stray_continuation_overlong", "bad \xFF \x80 \xC0\xAF", "bad \\xFF \\x80 \\xC0\\xAF",
         "bad " + kReplacement + " " + kReplacement + " " + kReplacement + kReplacement},
        {"surrogate", "a\xED\xA0\x80", "a\\xED\\xA0\\x80", "a" + Repeat(kReplacement, 3)},
        {"beyond_unicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", Repeat(kReplacement, 4)},
        {"character_cut_short", "cut \xE5\x8D", "cut \\xE5\\x8D", "cut " + kReplacement},
        {"cut_short_before_a_letter", "'\xE5\x8D' x", "'\\xE5\\x8D' x", "'" + kReplacement + "' x"},
        {"empty", "", "", ""},
    };
    for (const ShowCase& c : cases) {
        EXPECT_EQ(ShowText(c.text, ControlCharacters::WrittenOut), c.writtenOut) << c.name;
        EXPECT_EQ(ShowText(c.text, ControlCharacters::Kept), c.kept) << c.name;
    }
}

TEST(AppendForTerminal, ShortensInTheMiddleBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t maxColumns;
        std::string shown;
        std::size_t columns;
    };
    const std::string eAcutes = Repeat("e" + kAcuteAccent, 7);  // 7 columns, 21 bytes
    const std::string zalgo = "e" + Repeat(kAcuteAccent, 1000);  // 1 column, 2,001 bytes
    const std::vector<Case> cases = {
        {"abcdef", 6, "abcdef", 6},
        {"abcdefg", 6, "abc" + kEllipsis + "fg", 6},
        {"abcdefg", 1, kEllipsis, 1},
        {"abcdefg", 0, "", 0},
        {"", 3, "", 0},
        // Multi-byte characters stay whole: 7 columns of 2 bytes each.
        {Repeat(kEAcute, 7), 5, kEAcute + kEAcute + kEllipsis + kEAcute + kEAcute, 5},
        // A wide character that does not fit is left out, not split.
        {Repeat(kWide, 6), 6, kWide + kEllipsis + kWide, 5},
        {Repeat(kWide, 3), 6, Repeat(kWide, 3), 6},
        // An escape is shown whole ("\x01", 4 columns; "\u202E", 6) or not at all.
        {"\x01\x02\x03\x04", 9, "\\x01" + kEllipsis + "\\x04", 9},
        {"\x01\x02\x03\x04", 8, "\\x01" + kEllipsis, 5},
        {"\xE2\x80\xAE" "1234567", 12, "\\u202E" + kEllipsis + "34567", 12},
        // A combining mark takes no column but counts one towards the limit;
        // the end never starts with a mark cut off from its letter.
        {eAcutes, 14, eAcutes, 7},
        {eAcutes, 7, "e" + kAcuteAccent + "e" + kEllipsis + "e" + kAcuteAccent, 4},
        {eAcutes, 3, "e" + kEllipsis, 2},
        {zalgo, 40, "e" + Repeat(kAcuteAccent, 19) + kEllipsis, 2},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        EXPECT_EQ(AppendForTerminal(out, c.text, c.maxColumns), c.columns) << c.text << " in " << c.maxColumns;
        EXPECT_EQ(out, "|" + c.shown) << c.text << " in " << c.maxColumns;
    }
}

// The first 2 and the last 4 characters of a text longer than 7.
TEST(AppendShownText, CountsCharactersForABoxAndKeepsEscapesWhole) {
    struct Case {
        const char* name;
        std::string text;
        ControlCharacters controls;
        std::string shown;
        std::size_t characters;
    };
    const std::vector<Case> cases = {
        {"fits", "abcde", ControlCharacters::WrittenOut, "abcde", 5},
        {"wide_characters_count_one", Repeat(kWide, 5), ControlCharacters::WrittenOut, Repeat(kWide, 5), 5},
        {"cut", "abcdefghi", ControlCharacters::WrittenOut, "ab" + kEllipsis + "fghi", 7},
        {"escapes_whole", "a\n\n\n\n", ControlCharacters::WrittenOut, "a" + kEllipsis + "\\x0A", 6},
        {"broken_bytes_kept_as_replacements", Repeat("\xFF", 9), ControlCharacters::Kept,
         Repeat(kReplacement, 2) + kEllipsis + Repeat(kReplacement, 4), 7},
        {"broken_bytes_written_out", "a" + Repeat("\xFF", 9), ControlCharacters::WrittenOut,
         "a" + kEllipsis + "\\xFF", 6},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(AppendShownText(out, c.text, c.controls, TextMeasure::Characters, 2, 4), c.characters) << c.name;
        EXPECT_EQ(out, c.shown) << c.name;
    }
}

// What an error quotes of a line or a token: its controls written out, its
// ends kept around an ellipsis when it is long.
TEST(QuotedText, QuotesWithControlsWrittenOutAndTheMiddleLeftOut) {
    struct Case {
        std::string text;
        std::size_t ends;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"", 4, "''"},
        {"bits=26", 4, "'bits=26'"},
        {"a\x1B[2J", 8, "'a\\x1B[2J'"},
        {"0123456789", 4, "'0123" + kEllipsis + "6789'"},
        {Repeat(kWide, 10), 2, "'" + Repeat(kWide, 2) + kEllipsis + Repeat(kWide, 2) + "'"},
        {"\xFF", 4, "'\\xFF'"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuotedText(c.text, c.ends), c.quoted) << c.text;
}

}  // namespace
}  // namespace kavrino
