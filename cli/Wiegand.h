#pragma once

// Wiegand frames: the data bits between two parity bits. Bits are numbered
// from 1 in the order sent, most significant first. Bit 1 is even parity over
// the first half of the data bits, the last bit odd parity over the second half.

#include <cstdint>

namespace kavrino::cli {

struct WiegandLayout {
    int frameBits;  // 26 or 34
    int dataBits;   // frameBits - 2
};

inline constexpr WiegandLayout kWiegand26{26, 24};
inline constexpr WiegandLayout kWiegand34{34, 32};

// The frame carrying `data` (its low layout.dataBits bits) with both parity bits set.
[[nodiscard]] std::uint64_t BuildWiegandFrame(const WiegandLayout& layout, std::uint32_t data);

struct WiegandCheck {
    std::uint32_t data = 0;
    bool leadingParityOk = false;   // bit 1, even
    bool trailingParityOk = false;  // bit frameBits, odd
};

// Splits a frame (its low layout.frameBits bits) into data and parity verdicts.
[[nodiscard]] WiegandCheck CheckWiegandFrame(const WiegandLayout& layout, std::uint64_t frame);

}  // namespace kavrino::cli
