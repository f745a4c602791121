#pragma once

#include <cstdint>

namespace kavrino::cli {

// The data a card carries, as far as one reading tells it. A WG26 number or
// frame carries only the low three bytes; its top byte is then unknown.
struct CardValue {
    std::uint32_t bits = 0;      // the low 24 bits only while the top byte is unknown
    bool topByteKnown = true;

    bool operator==(const CardValue&) const = default;
};

inline constexpr int kBitsPerByte = 8;
inline constexpr int kCardBits = 32;        // a full card value, as WG34 carries it
inline constexpr int kWg26DataBits = 24;    // what WG26 carries: facility byte + two card bytes
inline constexpr std::uint32_t kWg26DataMask = 0x00FF'FFFFU;

[[nodiscard]] constexpr int DataBits(const CardValue& value) {
    return value.topByteKnown ? kCardBits : kWg26DataBits;
}

}  // namespace kavrino::cli
