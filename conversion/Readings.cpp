#include "Readings.h"

#include <cstdint>

namespace kavrino {
namespace {

std::uint32_t ReverseBytes(std::uint32_t bits, int byteCount) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < byteCount; ++i) {
        reversed = (reversed << kBitsPerByte) | (bits & kByteMask);
        bits >>= kBitsPerByte;
    }
    return reversed;
}

std::uint32_t ReverseBits(std::uint32_t bits, int bitCount) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < bitCount; ++i) {
        reversed = (reversed << 1) | (bits & 1U);
        bits >>= 1;
    }
    return reversed;
}

std::uint32_t DataMask(int bitCount) {
    return bitCount >= kCardBits ? kMaxCardNumber : (std::uint32_t{1} << bitCount) - 1U;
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

CardValue ApplyReading(const CardValue& value, Reading reading) {
    const int bitCount = DataBits(value);
    CardValue result = value;
    switch (reading) {
        case Reading::AsRead: break;
        case Reading::BytesReversed: result.bits = ReverseBytes(value.bits, bitCount / kBitsPerByte); break;
        case Reading::BitsReversed: result.bits = ReverseBits(value.bits, bitCount); break;
        case Reading::Inverted: result.bits = ~value.bits & DataMask(bitCount); break;
    }
    return result;
}

}  // namespace kavrino
