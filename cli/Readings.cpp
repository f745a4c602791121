#include "Readings.h"

#include <cstdint>

#include "CliTexts.h"

namespace kavrino::cli {
namespace {

std::uint32_t ReverseBytes(std::uint32_t bits, int byteCount) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < byteCount; ++i) {
        reversed = (reversed << kBitsPerByte) | (bits & 0xFFU);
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
    return bitCount >= kCardBits ? 0xFFFF'FFFFU : (std::uint32_t{1} << bitCount) - 1U;
}

}  // namespace

std::string_view ReadingTag(Reading reading) {
    switch (reading) {
        case Reading::AsRead: return texts::kReadingAsRead;
        case Reading::BytesReversed: return texts::kReadingBytesReversed;
        case Reading::BitsReversed: return texts::kReadingBitsReversed;
        case Reading::Inverted: return texts::kReadingInverted;
    }
    return texts::kReadingAsRead;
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

}  // namespace kavrino::cli
