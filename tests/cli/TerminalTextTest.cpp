// How a table lines up and caps what it shows a terminal, and how CSV keeps spreadsheets from running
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
const std::string kEAcute = "\xC3\xA9";               // é, one column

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
