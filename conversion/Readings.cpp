/*
 * Rewrites a frame as a reader with another byte order, bit order or swapped data lines would send
 * it. The frame overload first clamps the width to 0 to 64 and clears the bits above it, so no
 * result reaches past that width. The card overload passes its bits through the same code with the
 * width DataBits gives, and keeps the card's other fields.
 */
#include "Readings.h"

#include <cstdint>

namespace kavrino {
namespace {

constexpr int kMaxReadingBits = 64;

std::uint64_t ReverseBytes(std::uint64_t bits, int byteCount) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < byteCount; ++i) {
        reversed = (reversed << kBitsPerByte) | (bits & kByteMask);
        bits >>= kBitsPerByte;
    }
    return reversed;
}

std::uint64_t ReverseBits(std::uint64_t bits, int bitCount) {
    std::uint64_t reversed = 0;
    for (int i = 0; i < bitCount; ++i) {
        reversed = (reversed << 1) | (bits & 1U);
        bits >>= 1;
    }
    return reversed;
}

std::uint64_t DataMask(int bitCount) {
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own branch.
    return bitCount >= kMaxReadingBits ? ~std::uint64_t{0} : (std::uint64_t{1} << bitCount) - 1U;
}

}  // namespace

std::string_view ReadingTag(Reading reading) {
    switch (reading) {
        case Reading::AsRead: return kReadingAsRead;
        case Reading::BytesReversed: return kReadingBytesReversed;
        case Reading::BitsReversed: return kReadingBitsReversed;
        case Reading::Inverted: return kReadingInverted;
    }
    return kReadingAsRead;
}

std::uint64_t ApplyReading(std::uint64_t frame, int bitCount, Reading reading) {
    bitCount = bitCount < 0 ? 0 : (bitCount > kMaxReadingBits ? kMaxReadingBits : bitCount);
    frame &= DataMask(bitCount);
    switch (reading) {
        case Reading::AsRead: break;
        case Reading::BytesReversed:
            // A width such as 26 is not whole bytes and falls through to the masked frame.
            if (bitCount % kBitsPerByte == 0) return ReverseBytes(frame, bitCount / kBitsPerByte);
            break;
        case Reading::BitsReversed: return ReverseBits(frame, bitCount);
        case Reading::Inverted: return ~frame & DataMask(bitCount);
    }
    return frame;
}

CardValue ApplyReading(const CardValue& value, Reading reading) {
    CardValue result = value;
    result.bits = static_cast<std::uint32_t>(ApplyReading(std::uint64_t{value.bits}, DataBits(value), reading));
    return result;
}

}  // namespace kavrino
