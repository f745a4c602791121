#pragma once

#include <cstdint>

#include "CardShape.h"

namespace kavrino {

// The data a card carries, as far as one reading tells it. A WG26 number or
// frame carries only the low three bytes; its top byte is then unknown.
struct CardValue {
    std::uint32_t bits = 0;      // the low 24 bits only while the top byte is unknown
    bool topByteKnown = true;

    bool operator==(const CardValue&) const = default;
};

[[nodiscard]] constexpr int DataBits(const CardValue& value) {
    return value.topByteKnown ? kCardBits : kWg26DataBits;
}

}  // namespace kavrino
