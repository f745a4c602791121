#include "CardStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardLayout.h"

namespace kavrino {
namespace {

// The card printed "0012345678 188,24910" (00 BC 61 4E), which a reader set
// to send the bytes reversed types as 4E61BC00.
constexpr std::string_view kCardReversed = "4E61BC00";

struct Expected {
    std::string_view status;
    std::size_t repeats = 0;
    std::size_t doubleReads = 0;
};

void ExpectRows(const CardStack& stack, const std::vector<Expected>& expected) {
    ASSERT_EQ(stack.Rows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StackRow& row = stack.Rows()[i];
        EXPECT_EQ(row.index, i + 1);
        EXPECT_EQ(StackStatusName(row.status), expected[i].status) << "row " << i + 1 << " " << row.read.text;
        EXPECT_EQ(row.repeats, expected[i].repeats) << "row " << i + 1;
        EXPECT_EQ(row.doubleReads, expected[i].doubleReads) << "row " << i + 1;
    }
}

class CardStackTest : public ::testing::Test {
protected:
    FormatCatalog catalog;
    StackSettings ReversedHex() const {
        StackSettings settings;
        settings.mode = ReaderMode::Hex8Reversed;
        settings.known = {{0x00000102U, true}};
        return settings;
    }
};

TEST_F(CardStackTest, AStackAtReaderSpeedGivesOneRowARead) {
    CardStack stack(ReversedHex(), catalog);
    EXPECT_TRUE(stack.Add(kCardReversed, 1000));
    EXPECT_FALSE(stack.Add(kCardReversed, 1400));  // the reader sent it twice
    EXPECT_TRUE(stack.Add("4F61BC00", 3000));
    EXPECT_TRUE(stack.Add("4E61BC0", 5000));       // a digit lost on the way
    EXPECT_TRUE(stack.Add(kCardReversed, 7000));    // the first card again
    EXPECT_TRUE(stack.Add("02010000", 9000));      // a card the access system already holds
    ExpectRows(stack, {{"ok", 0, 1}, {"ok"}, {"misread"}, {"duplicate", 1}, {"known"}});

    const StackRow& misread = stack.Rows()[2];
    EXPECT_EQ(misread.fault.fault, ReaderFault::WrongLength);
    EXPECT_EQ(misread.fault.length, 7U);
    EXPECT_EQ(misread.card, std::nullopt);
    EXPECT_EQ(stack.Rows()[0].card, (CardValue{0x00BC614EU, true}));
    EXPECT_EQ(stack.Rows()[1].card, (CardValue{0x00BC614FU, true}));
    EXPECT_EQ(stack.Count(StackStatus::Ok), 2U);
}

TEST_F(CardStackTest, OnlyTheSameTextSoonAfterIsADoubleRead) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add(kCardReversed, 0);
    stack.Add(kCardReversed, kDefaultDoubleReadWindowMs + 1);  // a second later: the card shown again
    stack.Add("4F61BC00", 3000);
    stack.Add(kCardReversed, 3100);  // soon, but after another card
    ExpectRows(stack, {{"ok"}, {"duplicate", 1}, {"ok"}, {"duplicate", 1}});
}

TEST_F(CardStackTest, UndoDeleteAndReadAgainKeepTheOrderAndTheStatusesTrue) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add(kCardReversed, 0);
    stack.Add("4E61BC0", 2000);
    stack.Add("4F61BC00", 4000);
    stack.Add(kCardReversed, 6000);
    ExpectRows(stack, {{"ok"}, {"misread"}, {"ok"}, {"duplicate", 1}});

    ASSERT_TRUE(stack.ReadAgain(2, "5061BC00", 8000));
    ExpectRows(stack, {{"ok"}, {"ok"}, {"ok"}, {"duplicate", 1}});
    ASSERT_TRUE(stack.Delete(1));  // the card it repeated is gone: it is the card's own row now
    ExpectRows(stack, {{"ok"}, {"ok"}, {"ok"}});
    EXPECT_EQ(stack.Rows()[2].read.text, kCardReversed);
    ASSERT_TRUE(stack.UndoLast());
    ExpectRows(stack, {{"ok"}, {"ok"}});
    EXPECT_EQ(stack.Rows()[1].read.text, "4F61BC00");

    EXPECT_FALSE(stack.Delete(0));
    EXPECT_FALSE(stack.Delete(3));
    EXPECT_FALSE(stack.ReadAgain(3, kCardReversed, 0));
    ASSERT_TRUE(stack.UndoLast());
    ASSERT_TRUE(stack.UndoLast());
    EXPECT_FALSE(stack.UndoLast());
}

TEST_F(CardStackTest, WithoutAModeTheSameCardInAnotherFormIsADuplicate) {
    CardStack stack(StackSettings{}, catalog);
    stack.Add("0012345678", 0);
    stack.Add("188,24910", 2000);   // the low three bytes of the same card
    stack.Add("378C29C", 4000);     // its H10301 frame
    stack.Add("not a card", 6000);
    ExpectRows(stack, {{"ok"}, {"duplicate", 1}, {"duplicate", 1}, {"misread"}});
    EXPECT_EQ(stack.Rows()[0].autoReadAs, "wg34");
    EXPECT_FALSE(stack.Rows()[3].autoError.empty());
}

TEST_F(CardStackTest, AnotherModeReadsEveryRowAgain) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add("0012345678", 0);
    ExpectRows(stack, {{"misread"}});
    StackSettings decimal;
    decimal.mode = ReaderMode::Decimal10;
    stack.SetSettings(decimal);
    ExpectRows(stack, {{"ok"}});
    EXPECT_EQ(stack.Rows()[0].card, (CardValue{0x00BC614EU, true}));
}

}  // namespace
}  // namespace kavrino
