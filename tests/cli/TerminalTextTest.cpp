// What a table shows a terminal, and how CSV keeps spreadsheets from running
// echoed input as formulas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RowFormats.h"

namespace kavrino::cli {
namespace {

using namespace std::string_literals;

const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kWide = "\xE5\x8D\xA1";             // 卡, two columns
const std::string kAcuteAccent = "\xCC\x81";          // U+0301, combining, no column
const std::string kEAcute = "\xC3\xA9";               // é, one column

TEST(EscapeForTerminal, EscapesWhatATerminalWouldActOnAndKeepsTextAsItIs) {
    const std::string kText = "caf" + kEAcute + " " + kWide + " \xF0\x9F\x98\x80 \xC2\xA0";  // emoji, no-break space
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain 'text'", "plain 'text'"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {"nul\0tab\tdel\x7f"s, "nul\\x00tab\\x09del\\x7F"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},          // C1 CSI, as UTF-8
        {"\x9B" "2J", "\\x9B2J"},                   // C1 CSI, a bare byte
        {"bad \xFF \x80 \xC0\xAF", "bad \\xFF \\x80 \\xC0\\xAF"},  // stray, continuation, overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},        // a surrogate
        {"cut \xE5\x8D", "cut \\xE5\\x8D"},         // a character cut short
        {kText, kText},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(EscapeForTerminal(text), expected) << text;
}

TEST(AppendForTerminal, ShortensInTheMiddleBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t maxColumns;
        std::string shown;
        std::size_t columns;
    };
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += text;
        return all;
    };
    const std::string eAcutes = repeated("e" + kAcuteAccent, 7);  // 7 columns, 21 bytes
    const std::string zalgo = "e" + repeated(kAcuteAccent, 1000);  // 1 column, 2,001 bytes
    const std::vector<Case> cases = {
        {"abcdef", 6, "abcdef", 6},
        {"abcdefg", 6, "abc" + kEllipsis + "fg", 6},
        {"abcdefg", 1, kEllipsis, 1},
        {"abcdefg", 0, "", 0},
        {"", 3, "", 0},
        // Multi-byte characters stay whole: 7 columns of 2 bytes each.
        {kEAcute + kEAcute + kEAcute + kEAcute + kEAcute + kEAcute + kEAcute, 5,
         kEAcute + kEAcute + kEllipsis + kEAcute + kEAcute, 5},
        // A wide character that does not fit is left out, not split.
        {kWide + kWide + kWide + kWide + kWide + kWide, 6, kWide + kEllipsis + kWide, 5},
        {kWide + kWide + kWide, 6, kWide + kWide + kWide, 6},
        // An escaped byte is shown whole ("\x01", 4 columns) or not at all.
        {"\x01\x02\x03\x04", 9, "\\x01" + kEllipsis + "\\x04", 9},
        {"\x01\x02\x03\x04", 8, "\\x01" + kEllipsis, 5},
        // A combining mark takes no column but counts one towards the limit;
        // the end never starts with a mark cut off from its letter.
        {eAcutes, 14, eAcutes, 7},
        {eAcutes, 7, "e" + kAcuteAccent + "e" + kEllipsis + "e" + kAcuteAccent, 4},
        {eAcutes, 3, "e" + kEllipsis, 2},
        {zalgo, 40, "e" + repeated(kAcuteAccent, 19) + kEllipsis, 2},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        EXPECT_EQ(AppendForTerminal(out, c.text, c.maxColumns), c.columns) << c.text << " in " << c.maxColumns;
        EXPECT_EQ(out, "|" + c.shown) << c.text << " in " << c.maxColumns;
    }
}

TEST(Table, AlignsByTerminalColumnsNotBytes) {
    auto table = MakeRowFormatter(OutputFormat::Table, {Column::Input, Column::Wg34});
    CardTexts card;
    card.wg34 = "0000000001";
    std::string out;
    table->Row(RowView{kWide + kWide + kEAcute, "", &card, ""}, out);  // 5 columns, 8 bytes
    table->Row(RowView{"1", "", &card, ""}, out);
    table->End(out);
    EXPECT_EQ(out, "input  wg34\n" + kWide + kWide + kEAcute + "  0000000001\n1      0000000001\n");
}

TEST(Table, CapsCellsSoThatOneLongCellDoesNotWidenTheColumn) {
    auto table = MakeRowFormatter(OutputFormat::Table, {Column::Input, Column::Wg34, Column::Note});
    CardTexts card;
    card.wg34 = "0000000001";
    card.note = std::string(200, 'n');
    std::string out;
    table->Row(RowView{std::string(1000, 'x'), "", nullptr, "bad " + std::string(1000, 'y') + " end"}, out);
    table->Row(RowView{"1", "", &card, ""}, out);
    table->End(out);
    const std::string input = std::string(20, 'x') + kEllipsis + std::string(19, 'x');
    const std::string error = "error: bad " + std::string(76, 'y') + kEllipsis + std::string(75, 'y') + " end";
    const std::string note = std::string(80, 'n') + kEllipsis + std::string(79, 'n');
    EXPECT_EQ(out, "input" + std::string(37, ' ') + "wg34        note\n" + input + "  " + error + "\n1" +
                       std::string(41, ' ') + "0000000001  " + note + "\n");
}

TEST(Csv, GuardsFieldsThatASpreadsheetWouldRunAsAFormula) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t1", "'\t1"},
        {"\r1", "\"'\r1\""},
        {"=1,2", "\"'=1,2\""},
        {"=\"x\"", "\"'=\"\"x\"\"\""},
        {"1=2", "1=2"},
        {"'x", "'x"},
        {" =1", " =1"},
        {"", ""},
    };
    for (const auto& [field, expected] : cases) {
        std::string out;
        AppendFormulaGuardedCsvField(out, field);
        EXPECT_EQ(out, expected) << field;
    }
}

TEST(Csv, GuardsOnlyTheCellsThatEchoInputUnlessRaw) {
    CardTexts card;
    card.wg34 = "0000000001";
    card.note = "-note";  // not input: never guarded
    std::string guarded;
    std::string raw;
    for (auto [echoCells, out] :
         {std::pair{CsvEchoCells::FormulaGuarded, &guarded}, std::pair{CsvEchoCells::Raw, &raw}}) {
        auto csv = MakeRowFormatter(OutputFormat::Csv, {Column::Input, Column::Wg34, Column::Note}, echoCells);
        csv->Row(RowView{"+1", "", &card, ""}, *out);
        csv->Row(RowView{"=x", "", nullptr, "=x is bad"}, *out);
    }
    EXPECT_EQ(guarded, "'+1,0000000001,-note,\r\n'=x,,,'=x is bad\r\n");
    EXPECT_EQ(raw, "+1,0000000001,-note,\r\n=x,,,=x is bad\r\n");
}

}  // namespace
}  // namespace kavrino::cli
