#include "Wiegand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kavrino::cli {
namespace {

struct KnownFrame {
    const WiegandLayout* layout;
    std::uint32_t data;
    std::uint64_t frame;
};

// Worked out by hand: bit 1 even over the first half of the data, the last
// bit odd over the second half.
const std::vector<KnownFrame> kKnownFrames = {
    {&kWiegand26, 0xD507D0U, 0x3AA0FA1U},          // card 0013961168 = 0x00D507D0
    {&kWiegand34, 0x00D507D0U, 0x201AA0FA1U},
    {&kWiegand26, 0xA73E51U, 0x34E7CA3U},
    {&kWiegand34, 0x0CA73E51U, 0x2194E7CA3U},
    {&kWiegand26, 0x000000U, 0x0000001U},          // no ones: only the odd parity bit is set
    {&kWiegand34, 0x00000000U, 0x000000001U},
    {&kWiegand26, 0xFFFFFFU, 0x1FFFFFFU},          // twelve ones a half: even already, odd needs its bit
    {&kWiegand34, 0xFFFFFFFFU, 0x1FFFFFFFFU},
    {&kWiegand26, 0x800000U, 0x3000001U},          // one in the first half only
    {&kWiegand26, 0x000001U, 0x0000002U},          // one in the second half only
};

TEST(Wiegand, BuildsTheKnownFrames) {
    for (const KnownFrame& known : kKnownFrames) {
        EXPECT_EQ(BuildWiegandFrame(*known.layout, known.data), known.frame)
            << known.layout->frameBits << "-bit frame of 0x" << std::hex << known.data;
        const WiegandCheck check = CheckWiegandFrame(*known.layout, known.frame);
        EXPECT_EQ(check.data, known.data);
        EXPECT_TRUE(check.leadingParityOk && check.trailingParityOk) << std::hex << known.frame;
    }
}

// Bits are numbered from 1 as sent, most significant first: a flip of bit 1
// or of a bit in 2..(1 + half) breaks only the leading parity, any later bit
// only the trailing one.
TEST(Wiegand, AFlippedBitBreaksTheParityThatCoversIt) {
    for (const KnownFrame& known : kKnownFrames) {
        const WiegandLayout& layout = *known.layout;
        for (int bit = 1; bit <= layout.frameBits; ++bit) {
            const std::uint64_t flipped = known.frame ^ (std::uint64_t{1} << (layout.frameBits - bit));
            const WiegandCheck check = CheckWiegandFrame(layout, flipped);
            const bool inLeadingHalf = bit <= 1 + layout.dataBits / 2;
            EXPECT_EQ(check.leadingParityOk, !inLeadingHalf) << layout.frameBits << "-bit frame, bit " << bit;
            EXPECT_EQ(check.trailingParityOk, inLeadingHalf) << layout.frameBits << "-bit frame, bit " << bit;
        }
    }
}

TEST(Wiegand, EveryBuiltFrameChecksBackToItsData) {
    std::uint32_t data = 1U;
    for (int i = 0; i < 20000; ++i) {
        data = data * 2654435761U + 12345U;
        for (const WiegandLayout* layout : {&kWiegand26, &kWiegand34}) {
            const std::uint32_t payload = layout == &kWiegand26 ? (data & 0xFFFFFFU) : data;
            const std::uint64_t frame = BuildWiegandFrame(*layout, payload);
            ASSERT_LT(frame, std::uint64_t{1} << layout->frameBits);
            const WiegandCheck check = CheckWiegandFrame(*layout, frame);
            ASSERT_EQ(check.data, payload);
            ASSERT_TRUE(check.leadingParityOk && check.trailingParityOk) << std::hex << frame;
        }
    }
}

}  // namespace
}  // namespace kavrino::cli
