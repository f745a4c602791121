// The xlsx writer's shared strings and its sheet, read back with the
// program's own xlsx reader: every cell where it was written, texts that
// differ kept apart however alike they are, over more rows than one piece
// of the sheet holds.

#include "XlsxSheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "XlsxReader.h"
#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

TEST(SharedStrings, EachTextOnceInTheOrderFirstSeen) {
    SharedStrings shared;
    // Prefixes of one another, the empty text, a NUL inside, bytes that are no UTF-8.
    const std::vector<std::string> texts = {"1", "12", "", "123", std::string("1\0" "2", 3), "\xFF", "2", "21"};
    for (std::size_t round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(shared.Number(texts[i]), i) << "round " << round;
    ASSERT_EQ(shared.Count(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(shared.Text(i), texts[i]);
}

TEST(SharedStrings, ManyTextsAreAllFoundAgainAsTheTableGrows) {
    SharedStrings shared;
    constexpr std::size_t kTexts = 200'000;  // the table grows many times
    const auto text = [](std::size_t i) { return i % 2 == 0 ? std::to_string(i) : "员工" + std::to_string(i); };
    for (std::size_t i = 0; i < kTexts; ++i) ASSERT_EQ(shared.Number(text(i)), i);
    for (std::size_t i = kTexts; i-- > 0;) ASSERT_EQ(shared.Number(text(i)), i);
    ASSERT_EQ(shared.Count(), kTexts);
    for (std::size_t i = 0; i < kTexts; i += 997) EXPECT_EQ(shared.Text(i), text(i));
}

TEST(XlsxSheet, ReadsBackCellForCellOverManyPieces) {
    std::vector<std::vector<std::optional<std::string>>> rows = {{"工号", "姓名", "卡号", "error"}};
    for (std::size_t row = 1; row <= 6'000; ++row)
        rows.push_back({std::to_string(100'000 + row), "员工 " + std::to_string(row % 700) + " ",
                        row % 5 == 0 ? std::nullopt : std::optional(std::to_string(row * 2'654'435'761ULL % 10'000'000'000ULL)),
                        row % 3 == 0 ? std::optional("a <b> & _x0041_ c") : std::nullopt});
    XlsxSheet sheet({false, false, true, false}, MakeZipDeflater());
    for (const auto& row : rows) {
        std::vector<std::optional<std::string_view>> cells;
        for (const auto& cell : row) cells.push_back(cell ? std::optional<std::string_view>(*cell) : std::nullopt);
        sheet.AddRow(cells);
    }
    const std::string file = sheet.Finish();
    EXPECT_GT(file.size(), std::size_t{1} << 16) << "more than one piece to deflate";
    XlsxCells read;
    std::string error;
    ASSERT_TRUE(ReadFirstSheet(file, read, error)) << error;
    ASSERT_EQ(read.rows.size(), rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        ASSERT_EQ(read.rowNumbers[row], row + 1);
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const auto& written = rows[row][column];
            const bool there = column < read.rows[row].size();
            // A cell left out reads back as nothing, or empty where a later cell of its row is there.
            const std::string got = there ? read.rows[row][column].text : std::string();
            ASSERT_EQ(got, written.value_or("")) << "row " << row + 1 << ", column " << column;
        }
    }
}

}  // namespace
}  // namespace kavrino::cli
