#include "CardFormats.h"

#include <algorithm>
#include <bit>

namespace kavrino {
namespace {

constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

// The integer bit of 1-based position `position` in a frame of `bits` bits.
constexpr std::uint64_t PositionBit(int bits, int position) { return std::uint64_t{1} << (bits - position); }

constexpr int FieldShift(const CardFormat& format, const FormatField& field) {
    return format.bits - (field.firstBit + field.length - 1);
}

constexpr bool HasOddOnes(std::uint64_t bits) { return (std::popcount(bits) & 1) != 0; }

bool StartsWithPrefix(std::string_view text, char lower) {
    return text.size() >= 2 && text[0] == '0' && ToUpper(text[1]) == ToUpper(lower);
}

}  // namespace

const CardFormat* FindCardFormat(std::string_view name) {
    for (const CardFormat& format : kCardFormats) {
        if (SameIgnoringCase(format.id, name)) return &format;
        for (const std::string_view alias : format.aliases)
            if (SameIgnoringCase(alias, name)) return &format;
    }
    return nullptr;
}

const FormatField* FacilityField(const CardFormat& format) {
    for (const FormatField& field : format.fields)
        if (field.role == FieldRole::Facility) return &field;
    return nullptr;
}

const FormatField* FieldOutOfRange(const CardFormat& format, const FieldValues& values) {
    for (std::size_t i = 0; i < format.fields.size(); ++i)
        if (values[i] > FieldMax(format.fields[i])) return &format.fields[i];
    return nullptr;
}

std::uint64_t EncodeFrame(const CardFormat& format, const FieldValues& values) {
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const FormatField& field = format.fields[i];
        frame |= (values[i] & FieldMax(field)) << FieldShift(format, field);
    }
    // In order: a later parity bit may cover an earlier one.
    for (const ParityBit& bit : format.parity) {
        const bool oddOnes = HasOddOnes(frame & bit.coverMask);
        const bool set = bit.parity == Parity::Even ? oddOnes : !oddOnes;
        if (set) frame |= PositionBit(format.bits, bit.position);
    }
    return frame;
}

FieldValues DecodeFrame(const CardFormat& format, std::uint64_t frame) {
    FieldValues values{};
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const FormatField& field = format.fields[i];
        values[i] = (frame >> FieldShift(format, field)) & FieldMax(field);
    }
    return values;
}

std::uint32_t WrongParityBits(const CardFormat& format, std::uint64_t frame) {
    std::uint32_t wrong = 0;
    for (std::size_t i = 0; i < format.parity.size(); ++i) {
        const ParityBit& bit = format.parity[i];
        const bool oddOnes = HasOddOnes(frame & (bit.coverMask | PositionBit(format.bits, bit.position)));
        const bool ok = bit.parity == Parity::Even ? !oddOnes : oddOnes;
        if (!ok) wrong |= std::uint32_t{1} << i;
    }
    return wrong;
}

std::string CoverageText(const ParityCoverage& covers) {
    std::string text = std::to_string(covers.first) + "-" + std::to_string(covers.last);
    if (covers.skipStep != 0) {
        text += " except " + std::to_string(covers.skipFirst) + ", " +
                std::to_string(covers.skipFirst + covers.skipStep) + ", ..., " + std::to_string(covers.skipLast);
    }
    return text;
}

std::string FrameHexText(int bits, std::uint64_t frame) {
    std::string text(static_cast<std::size_t>(FrameHexDigits(bits)), '0');
    for (auto at = text.rbegin(); at != text.rend(); ++at) {
        *at = kHexDigits[frame & 0xFU];
        frame >>= kBitsPerHexDigit;
    }
    return text;
}

std::string FrameBinaryText(int bits, std::uint64_t frame) {
    std::string text(static_cast<std::size_t>(bits), '0');
    for (int position = 1; position <= bits; ++position)
        if ((frame & PositionBit(bits, position)) != 0) text[static_cast<std::size_t>(position - 1)] = '1';
    return text;
}

std::optional<CardValue> CardValueOfFields(const CardFormat& format, const FieldValues& values) {
    const auto bits = static_cast<std::uint32_t>((values[0] << kCardGroupBits) | values[1]);
    switch (format.cardValue) {
        case CardValueFit::None: break;
        case CardValueFit::LowThreeBytes: return CardValue{bits & kWg26DataMask, false};
        case CardValueFit::FullValue: return CardValue{bits, true};
    }
    return std::nullopt;
}

FieldValues FieldsOfCardValue(const CardFormat& format, std::uint32_t bits) {
    const std::uint32_t facility =
        format.cardValue == CardValueFit::LowThreeBytes ? FacilityGroup(bits) : bits >> kCardGroupBits;
    return {facility, CardGroup(bits)};
}

FrameTextError ReadFrameText(std::string_view text, int hexCharacters, FrameText& out) {
    out = FrameText{};
    std::string_view digits = text;
    // Without a known length, a text such as 0B64895 can only be hex.
    const std::string_view afterPrefix = text.substr(std::min<std::size_t>(2, text.size()));
    const bool binaryDigitsOnly = std::all_of(afterPrefix.begin(), afterPrefix.end(), IsBinaryDigit);
    if (StartsWithPrefix(text, 'b') && static_cast<int>(text.size()) != hexCharacters &&
        (hexCharacters != 0 || binaryDigitsOnly)) {
        digits.remove_prefix(2);
        out.binary = true;
    } else if (StartsWithPrefix(text, 'x')) {
        digits.remove_prefix(2);
    }
    // "0b" alone is a frame of no bits, which no length fits.
    if (digits.empty()) return out.binary ? FrameTextError::None : FrameTextError::NoDigits;
    const int bitsPerDigit = out.binary ? 1 : kBitsPerHexDigit;
    for (const char c : digits) {
        const int value = out.binary ? (IsBinaryDigit(c) ? c - '0' : -1) : HexDigitValue(c);
        if (value < 0) return FrameTextError::NotDigits;
        if ((out.frame >> (kMaxFrameBits - bitsPerDigit)) != 0) out.overflows = true;
        out.frame = (out.frame << bitsPerDigit) | static_cast<std::uint64_t>(value);
    }
    out.digits = static_cast<int>(digits.size());
    return FrameTextError::None;
}

bool FrameTextFits(const FrameText& text, int bits, bool lengthFixed) {
    if (text.overflows || (text.frame & ~LowBitsMask(bits)) != 0) return false;
    if (text.binary) return text.digits == bits;
    return lengthFixed || FrameHexDigits(bits) == text.digits;
}

}  // namespace kavrino
