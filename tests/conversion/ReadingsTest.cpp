#include "Readings.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrino {
namespace {

struct ReadingCase {
    CardValue value;
    Reading reading;
    CardValue expected;
};

TEST(Readings, GiveTheValueAReaderWouldReport) {
    const CardValue card{0x00D507D0U, true};
    const CardValue wg26Only{0xD507D0U, false};
    const std::vector<ReadingCase> cases = {
        {card, Reading::AsRead, card},
        {card, Reading::BytesReversed, {0xD007D500U, true}},
        {card, Reading::BitsReversed, {0x0BE0AB00U, true}},
        {card, Reading::Inverted, {0xFF2AF82FU, true}},
        // Only the three bytes a WG26 reading carries take part.
        {wg26Only, Reading::AsRead, wg26Only},
        {wg26Only, Reading::BytesReversed, {0xD007D5U, false}},
        {wg26Only, Reading::BitsReversed, {0x0BE0ABU, false}},
        {wg26Only, Reading::Inverted, {0x2AF82FU, false}},
        {{0x80000001U, true}, Reading::BitsReversed, {0x80000001U, true}},
        {{0x00000001U, true}, Reading::BitsReversed, {0x80000000U, true}},
        {{0x000001U, false}, Reading::BitsReversed, {0x800000U, false}},
        {{0x12345678U, true}, Reading::BytesReversed, {0x78563412U, true}},
    };
    for (const ReadingCase& c : cases) {
        EXPECT_EQ(ApplyReading(c.value, c.reading), c.expected)
            << ReadingTag(c.reading) << " of 0x" << std::hex << c.value.bits;
    }
}

TEST(Readings, EachUndoesItself) {
    std::uint32_t bits = 7U;
    for (int i = 0; i < 5000; ++i) {
        bits = bits * 2654435761U + 1U;
        for (const CardValue value : {CardValue{bits, true}, CardValue{bits & 0xFFFFFFU, false}})
            for (const Reading reading : kAllReadings)
                ASSERT_EQ(ApplyReading(ApplyReading(value, reading), reading), value) << ReadingTag(reading);
    }
}

TEST(Readings, Tags) {
    const std::vector<std::string_view> expected = {"as-read", "bytes-reversed", "bits-reversed", "inverted"};
    ASSERT_EQ(kAllReadings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ReadingTag(kAllReadings[i]), expected[i]);
}

}  // namespace
}  // namespace kavrino
