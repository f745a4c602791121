#include "ReaderModes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kavrino {
namespace {

// The card printed "0012345678 188,24910": 00 BC 61 4E.
constexpr CardValue kPrintedCard{0x00BC614EU, true};

struct Written {
    std::string_view id;
    std::string_view text;
};

// What a reader in each mode types for that card, worked out by hand.
const std::vector<Written> kWrittenForms = {
    {"dec10", "0012345678"},        {"dec8", "18824910"},         {"dec8-comma", "188,24910"},
    {"hex8", "00BC614E"},           {"hex8-reversed", "4E61BC00"}, {"dec10-reversed", "1315027968"},
    {"hex10", "0000BC614E"},        {"hex6-dec8", "12345678"},    {"fc-cn", "188,24910"},
    {"frame26", "378C29C"},         {"frame34", "20178C29C"},
};

TEST(ReaderModes, EachModeWritesAndReadsTheCardAsAReaderTypesIt) {
    ASSERT_EQ(AllReaderModes().size(), kWrittenForms.size());
    for (const Written& form : kWrittenForms) {
        const std::optional<ReaderMode> mode = ReaderModeFromId(form.id);
        ASSERT_TRUE(mode) << form.id;
        EXPECT_EQ(ReaderModeId(*mode), form.id);
        EXPECT_EQ(WriteAsReader(*mode, kPrintedCard), std::string(form.text)) << form.id;
        const ReaderRead read = ReadAsReader(*mode, form.text);
        ASSERT_TRUE(read.Fits()) << form.id;
        EXPECT_TRUE(SameCard(read.card, kPrintedCard)) << form.id;
        EXPECT_EQ(read.card.topByteKnown, ReaderModeCarriesTopByte(*mode)) << form.id;
    }
    EXPECT_FALSE(ReaderModeFromId("HEX8"));
    EXPECT_FALSE(ReaderModeFromId(""));
}

TEST(ReaderModes, ModesCarryingTheTopByteNeedItToWrite) {
    const CardValue lowThreeBytes{0xBC614EU, false};
    EXPECT_FALSE(WriteAsReader(ReaderMode::Decimal10, lowThreeBytes));
    EXPECT_FALSE(WriteAsReader(ReaderMode::Hex8Reversed, lowThreeBytes));
    EXPECT_EQ(WriteAsReader(ReaderMode::Decimal8Comma, lowThreeBytes), "188,24910");
    EXPECT_EQ(WriteAsReader(ReaderMode::Frame26, lowThreeBytes), "378C29C");
}

TEST(ReaderModes, EveryCardRoundTripsInEveryMode) {
    std::uint32_t bits = 12345U;
    for (int i = 0; i < 3000; ++i) {
        bits = bits * 2654435761U + 97U;
        constexpr std::array kCorners = {0U, 0xFFFFFFFFU, 0xFFU, 0x01000000U};
        const CardValue card{i < static_cast<int>(kCorners.size()) ? kCorners[static_cast<std::size_t>(i)] : bits, true};
        for (const ReaderMode mode : AllReaderModes()) {
            const std::optional<std::string> text = WriteAsReader(mode, card);
            ASSERT_TRUE(text) << ReaderModeId(mode);
            const ReaderRead read = ReadAsReader(mode, *text);
            ASSERT_TRUE(read.Fits()) << ReaderModeId(mode) << " " << *text;
            ASSERT_TRUE(SameCard(read.card, card)) << ReaderModeId(mode) << " " << *text;
            if (ReaderModeCarriesTopByte(mode)) {
                ASSERT_EQ(read.card, card) << ReaderModeId(mode) << " " << *text;
            }
        }
    }
}

TEST(ReaderModes, TheSampleCardTellsWhichModesTheReaderMayBeIn) {
    struct Case {
        CardValue printed;
        std::string_view read;
        std::vector<std::string_view> modes;
    };
    const CardValue printedGroupsOnly{0xBC614EU, false};
    const std::vector<Case> cases = {
        {kPrintedCard, "4E61BC00", {"hex8-reversed"}},
        {kPrintedCard, "0012345678", {"dec10"}},
        {kPrintedCard, "18824910", {"dec8"}},
        {kPrintedCard, "12345678", {"hex6-dec8"}},
        {kPrintedCard, "188,24910", {"dec8-comma", "fc-cn"}},
        {kPrintedCard, "188/24910", {"fc-cn"}},
        {kPrintedCard, "00bc614e", {"hex8"}},
        {kPrintedCard, "378C29C", {"frame26"}},
        // Only the low three bytes printed: the modes that agree on those.
        {printedGroupsOnly, "4E61BC00", {"hex8-reversed"}},
        {printedGroupsOnly, "FF12345678", {}},
        // Another card, a read short of a digit, a read of nothing.
        {kPrintedCard, "0012345679", {}},
        {kPrintedCard, "001234567", {}},
        {kPrintedCard, "", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> found;
        for (const ReaderMode mode : ModesExplaining(c.printed, c.read)) found.push_back(ReaderModeId(mode));
        EXPECT_EQ(found, c.modes) << "read " << c.read;
    }
}

TEST(ReaderModes, AReadThatDoesNotFitItsModeSaysWhyAndIsNeverGuessed) {
    struct Case {
        ReaderMode mode;
        std::string_view text;
        ReaderFault fault;
        std::string_view offending = {};
        std::size_t length = 0;
        std::size_t expected = 0;
    };
    const std::vector<Case> cases = {
        {ReaderMode::Decimal10, "", ReaderFault::Empty},
        {ReaderMode::Decimal10, "001234567", ReaderFault::WrongLength, {}, 9, 10},
        {ReaderMode::Decimal10, "00123456789", ReaderFault::WrongLength, {}, 11, 10},
        {ReaderMode::Hex8Reversed, "4E61BC0", ReaderFault::WrongLength, {}, 7, 8},
        {ReaderMode::Decimal8Comma, "188,2491", ReaderFault::WrongLength, {}, 8, 9},
        {ReaderMode::Decimal10, "00123456G8", ReaderFault::NotDigit, "G"},
        {ReaderMode::Decimal10, "0012 45678", ReaderFault::NotDigit, " "},
        // A full-width digit is one character, named whole.
        {ReaderMode::Decimal8, "\xEF\xBC\x91" "8824910", ReaderFault::NotDigit, "\xEF\xBC\x91"},
        {ReaderMode::Hex8, "4E61BG00", ReaderFault::NotHexDigit, "G"},
        {ReaderMode::Decimal8Comma, "188.24910", ReaderFault::NotDigit, "."},
        {ReaderMode::Decimal8Comma, "188249100", ReaderFault::NoSeparator},
        {ReaderMode::FacilityCard, "18824910", ReaderFault::NoSeparator},
        {ReaderMode::FacilityCard, "188;24910", ReaderFault::NotDigit, ";"},
        {ReaderMode::Decimal8, "25665536", ReaderFault::GroupOutOfRange},
        {ReaderMode::FacilityCard, "188,65536", ReaderFault::GroupOutOfRange},
        {ReaderMode::Decimal10, "4294967296", ReaderFault::ValueOutOfRange},
        {ReaderMode::Hex6AsDecimal8, "16777216", ReaderFault::ValueOutOfRange},
        {ReaderMode::Frame26, "478C29C", ReaderFault::ValueOutOfRange},
        {ReaderMode::Frame26, "378C29D", ReaderFault::ParityFails},
        {ReaderMode::Frame34, "20178C29D", ReaderFault::ParityFails},
    };
    for (const Case& c : cases) {
        const ReaderRead read = ReadAsReader(c.mode, c.text);
        EXPECT_EQ(read.fault, c.fault) << ReaderModeId(c.mode) << " " << c.text;
        if (c.fault == ReaderFault::NotDigit || c.fault == ReaderFault::NotHexDigit) {
            EXPECT_EQ(read.offending, c.offending) << c.text;
        }
        if (c.fault == ReaderFault::WrongLength) {
            EXPECT_EQ(read.length, c.length) << c.text;
            EXPECT_EQ(read.expectedLength, c.expected) << c.text;
        }
    }
    const ReaderRead groups = ReadAsReader(ReaderMode::Decimal8, "25665536");
    EXPECT_EQ(groups.facility, 256U);
    EXPECT_EQ(groups.cardGroup, 65536U);
    const ReaderRead parity = ReadAsReader(ReaderMode::Frame26, "378C29D");
    EXPECT_EQ(parity.frameBits, 26);
    EXPECT_NE(parity.wrongChecks, 0U);
}

TEST(ReaderModes, SameCardComparesOnlyTheBytesBothKnow) {
    EXPECT_TRUE(SameCard({0x00BC614EU, true}, {0xBC614EU, false}));
    EXPECT_TRUE(SameCard({0x01BC614EU, true}, {0xBC614EU, false}));
    EXPECT_FALSE(SameCard({0x01BC614EU, true}, {0x00BC614EU, true}));
    EXPECT_FALSE(SameCard({0xBC614FU, false}, {0xBC614EU, false}));
}

}  // namespace
}  // namespace kavrino
