#include "JsonText.h"
#include "RowFormats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kavrino::cli {
namespace {

using namespace std::string_literals;

TEST(Csv, QuotesOnlyFieldsThatNeedIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0013961168", "0013961168"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"'12x' is not a valid integer value", "'12x' is not a valid integer value"},
    };
    for (const auto& [field, expected] : cases) {
        std::string out;
        AppendCsvField(out, field);
        EXPECT_EQ(out, expected) << field;
    }
}

TEST(Json, StringsParseBackToWhatWasGiven) {
    const std::vector<std::string> cases = {"plain", "", "quote \" and backslash \\", "tab\there", "nul\0x"s,
                                            "\x1b[31m", "caf\xC3\xA9"};
    for (const std::string& text : cases) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
    }
    std::string out;
    AppendJsonString(out, "bad \xFF byte");
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), "bad \xEF\xBF\xBD byte");
}

// A table holds rows back only until the input pauses, then keeps the widths
// it measured; a later, longer cell pushes its line but nothing else.
TEST(Table, GoesOutWhenTheInputPausesAndKeepsItsWidths) {
    const std::vector<Column> columns = {Column::Input, Column::Wg34};
    auto table = MakeRowFormatter(OutputFormat::Table, columns);
    CardTexts card;
    card.wg34 = "0000000001";
    std::string out;
    table->Begin(out);
    table->Row(RowView{"1", "", &card, ""}, out);
    EXPECT_EQ(out, "");
    table->EndOfBlock(out);
    EXPECT_EQ(out, "input  wg34\n1      0000000001\n");
    out.clear();
    table->Row(RowView{"00000001", "", &card, ""}, out);
    table->Row(RowView{"x", "", nullptr, "bad"}, out);
    table->End(out);
    EXPECT_EQ(out, "00000001  0000000001\nx      error: bad\n");
}

TEST(Table, ShowsUnknownValuesAsADash) {
    const std::vector<Column> columns = {Column::Wg34, Column::Wg26};
    auto table = MakeRowFormatter(OutputFormat::Table, columns);
    CardTexts card;
    card.wg34Known = false;
    card.wg26 = "21302000";
    std::string out;
    table->Row(RowView{"21302000", "", &card, ""}, out);
    table->End(out);
    EXPECT_EQ(out, "wg34  wg26\n-     21302000\n");
}

TEST(OutputFormat, Names) {
    EXPECT_EQ(OutputFormatFromName("table"), OutputFormat::Table);
    EXPECT_EQ(OutputFormatFromName("csv"), OutputFormat::Csv);
    EXPECT_EQ(OutputFormatFromName("jsonl"), OutputFormat::Jsonl);
    EXPECT_FALSE(OutputFormatFromName("json").has_value());
}

}  // namespace
}  // namespace kavrino::cli
