#pragma once

// The ways a reader can get a card's value wrong that integrators meet most:
// bytes sent least significant first, bits in the wrong order, and the two
// Wiegand data lines (D0/D1) swapped, which inverts every bit.

#include <array>
#include <cstdint>
#include <string_view>

#include "CardValue.h"

namespace kavrino {

inline constexpr std::string_view kReadingAsRead = "as-read";
inline constexpr std::string_view kReadingBytesReversed = "bytes-reversed";
inline constexpr std::string_view kReadingBitsReversed = "bits-reversed";
inline constexpr std::string_view kReadingInverted = "inverted";

enum class Reading { AsRead, BytesReversed, BitsReversed, Inverted };

inline constexpr std::array kAllReadings = {Reading::AsRead, Reading::BytesReversed, Reading::BitsReversed,
                                            Reading::Inverted};

// The name of a reading, as the command line and its rows write it.
[[nodiscard]] std::string_view ReadingTag(Reading reading);

// The value the card would give under `reading`. Only the bytes that are
// known take part: three while the top byte is unknown, else four.
[[nodiscard]] CardValue ApplyReading(const CardValue& value, Reading reading);

// The same for a frame of `bitCount` bits (at most 64) as another reader
// would have sent it; bytes are reversed only in a frame of whole bytes, and
// a frame of another length comes back as it is.
[[nodiscard]] std::uint64_t ApplyReading(std::uint64_t frame, int bitCount, Reading reading);

}  // namespace kavrino
