#include "Wiegand.h"

#include <bit>

namespace kavrino::cli {
namespace {

constexpr std::uint64_t LowMask(int bits) { return (std::uint64_t{1} << bits) - 1U; }

// Data bits covered by the leading (even) parity bit: the first half as sent.
constexpr std::uint64_t LeadingHalf(const WiegandLayout& layout, std::uint64_t data) {
    return data >> (layout.dataBits / 2);
}

constexpr std::uint64_t TrailingHalf(const WiegandLayout& layout, std::uint64_t data) {
    return data & LowMask(layout.dataBits / 2);
}

constexpr bool HasOddOnes(std::uint64_t bits) { return (std::popcount(bits) & 1) != 0; }

}  // namespace

std::uint64_t BuildWiegandFrame(const WiegandLayout& layout, std::uint32_t data) {
    const std::uint64_t payload = data & LowMask(layout.dataBits);
    // Even parity: the bit makes the count of ones in bit 1 and its half even.
    const std::uint64_t leading = HasOddOnes(LeadingHalf(layout, payload)) ? 1U : 0U;
    // Odd parity: the bit makes the count of ones in its half and itself odd.
    const std::uint64_t trailing = HasOddOnes(TrailingHalf(layout, payload)) ? 0U : 1U;
    return (leading << (layout.frameBits - 1)) | (payload << 1) | trailing;
}

WiegandCheck CheckWiegandFrame(const WiegandLayout& layout, std::uint64_t frame) {
    const std::uint64_t payload = (frame >> 1) & LowMask(layout.dataBits);
    const std::uint64_t leading = (frame >> (layout.frameBits - 1)) & 1U;
    const std::uint64_t trailing = frame & 1U;
    WiegandCheck check;
    check.data = static_cast<std::uint32_t>(payload);
    check.leadingParityOk = !HasOddOnes(LeadingHalf(layout, payload) | (leading << layout.dataBits));
    check.trailingParityOk = HasOddOnes(TrailingHalf(layout, payload) | (trailing << layout.dataBits));
    return check;
}

}  // namespace kavrino::cli
