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

// A card read out of turn is moved to its person's place: the rows between
// shift by one, each keeps its double reads, and "repeats" follows the card.
TEST_F(CardStackTest, AMovedRowTakesItsPlaceAndTheOthersKeepTheirOrder) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add("4F61BC00", 0);
    stack.Add("4F61BC00", 100);  // absorbed into row 1
    stack.Add("5061BC00", 2000);
    stack.Add("5161BC00", 4000);
    stack.Add("4F61BC00", 6000);
    ExpectRows(stack, {{"ok", 0, 1}, {"ok"}, {"ok"}, {"duplicate", 1}});

    ASSERT_TRUE(stack.Move(4, 1));  // toward the front: rows 1 to 3 move down one
    ExpectRows(stack, {{"ok"}, {"duplicate", 1, 1}, {"ok"}, {"ok"}});
    const auto texts = [&stack] {
        std::vector<std::string> shown;
        for (const StackRow& row : stack.Rows()) shown.emplace_back(row.read.text);
        return shown;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"4F61BC00", "4F61BC00", "5061BC00", "5161BC00"}));
    ASSERT_TRUE(stack.Move(2, 4));  // toward the end: rows 3 and 4 move up one
    EXPECT_EQ(texts(), (std::vector<std::string>{"4F61BC00", "5061BC00", "5161BC00", "4F61BC00"}));
    ExpectRows(stack, {{"ok"}, {"ok"}, {"ok"}, {"duplicate", 1, 1}});
    ASSERT_TRUE(stack.Move(3, 3));
    EXPECT_EQ(stack.Reads()[3].size(), 2U);

    EXPECT_FALSE(stack.Move(0, 1));
    EXPECT_FALSE(stack.Move(1, 5));
    EXPECT_FALSE(stack.Move(5, 1));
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

TEST_F(CardStackTest, AFaultNamesItsCharacterAfterTheRowsAroundItMoved) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add(kCardReversed, 0);
    stack.Add("4E61BCx0", 2000);
    stack.Add("4E61BC\xE4\xB8\x80" "0", 4000);  // a CJK character where a digit belongs
    ASSERT_TRUE(stack.Delete(1));  // moves the reads after it
    ASSERT_EQ(stack.Rows().size(), 2U);
    EXPECT_EQ(stack.Rows()[0].fault.fault, ReaderFault::NotHexDigit);
    EXPECT_EQ(stack.Rows()[0].offending, "x");
    EXPECT_EQ(stack.Rows()[1].offending, "\xE4\xB8\x80");
}

TEST_F(CardStackTest, FullWidthReadsAsTheReaderMeantIt) {
    StackSettings decimal;
    decimal.mode = ReaderMode::Decimal10;
    CardStack stack(decimal, catalog);
    stack.Add("\xEF\xBC\x90\xEF\xBC\x90" "12345678", 0);  // two full-width zeros first
    ExpectRows(stack, {{"ok"}});
    EXPECT_TRUE(stack.Rows()[0].narrowed);
    EXPECT_EQ(stack.Rows()[0].card, (CardValue{0x00BC614EU, true}));
    EXPECT_EQ(stack.Rows()[0].read.text, "\xEF\xBC\x90\xEF\xBC\x90" "12345678");  // kept as typed
}

TEST_F(CardStackTest, RestoreGivesBackTheStackItsReadsDescribe) {
    CardStack stack(ReversedHex(), catalog);
    stack.Add(kCardReversed, 0);
    stack.Add(kCardReversed, 300);
    stack.Add("4E61BC0", 2000);
    stack.Add(kCardReversed, 4000);

    CardStack again(ReversedHex(), catalog);
    again.Restore(stack.Reads());
    ExpectRows(again, {{"ok", 0, 1}, {"misread"}, {"duplicate", 1}});
    EXPECT_EQ(again.Reads(), stack.Reads());
    again.Restore({{}, {{"4F61BC00", 10}}});  // a row without a read is no row
    ExpectRows(again, {{"ok"}});
}

TEST_F(CardStackTest, ThePrintedSampleReadsAsCardsArePrinted) {
    const CardValue whole{0x00BC614EU, true};
    const CardValue lowBytes{0x00BC614EU, false};
    const struct {
        std::string_view text;
        PrintedSampleFault fault;
        CardValue card;
    } cases[] = {
        {"0012345678 188,24910", PrintedSampleFault::None, whole},
        {"188/24910 0012345678", PrintedSampleFault::None, whole},
        {"0012345678", PrintedSampleFault::None, whole},
        {"18824910", PrintedSampleFault::None, lowBytes},
        {"188,24910", PrintedSampleFault::None, lowBytes},
        {"\xEF\xBC\x91\xEF\xBC\x98\xEF\xBC\x98\xEF\xBC\x8C" "24910", PrintedSampleFault::None, lowBytes},
        {"0012345678 188,24911", PrintedSampleFault::Disagree, {}},
        {"  ", PrintedSampleFault::Empty, {}},
        {"4E61BC00", PrintedSampleFault::NotPrinted, {}},
    };
    for (const auto& c : cases) {
        const PrintedSample sample = ReadPrintedSample(c.text, catalog);
        EXPECT_EQ(sample.fault, c.fault) << c.text;
        if (c.fault == PrintedSampleFault::None) {
            EXPECT_EQ(sample.card, c.card) << c.text;
        }
    }
    const PrintedSample printed = ReadPrintedSample("0012345678 188,24910", catalog);
    EXPECT_EQ(ModesExplaining(printed.card, kCardReversed), std::vector{ReaderMode::Hex8Reversed});
}

TEST(KnownCardsTest, EveryCellOfACardsDigitsIsAKnownCard) {
    const std::vector<CardValue> cards = ReadKnownCards(
        "\xEF\xBB\xBFID,Name,Card\r\n7,Li,0012345678\r\n8,\"Wang\",'18824911\n9;x;\t4294967295\t\n"
        "10,too big,4294967296\n11,short,1234567\n12,group past 255,25624910");
    EXPECT_EQ(cards, (std::vector<CardValue>{{0x00BC614EU, true}, {0x00BC614FU, false}, {0xFFFFFFFFU, true}}));
}

}  // namespace
}  // namespace kavrino
