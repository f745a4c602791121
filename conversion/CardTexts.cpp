#include "CardTexts.h"

#include <algorithm>

#include "IntegerText.h"

namespace kavrino {
namespace {

constexpr bool IsHexSeparator(char c) { return IsBlank(c) || c == ':'; }

bool StartsWithHexPrefix(std::string_view text) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

Wg34TextError ReadWg34Text(std::string_view text, std::uint32_t& value) {
    const auto number = TryParseInteger64(text);
    if (!number) return Wg34TextError::NotInteger;
    if (*number < 0 || static_cast<std::uint64_t>(*number) > kMaxCardNumber) return Wg34TextError::OutOfRange;
    value = static_cast<std::uint32_t>(*number);
    return Wg34TextError::None;
}

Wg26TextError ReadWg26Text(std::string_view text, Wg26Text& out) {
    out = Wg26Text{};
    if (text.empty() || text.size() > kWg26Digits) return Wg26TextError::NotDigits;
    for (const char c : text)
        if (!IsDecimalDigit(c)) return Wg26TextError::NotDigits;
    // Zero-filled on the left: the card group is always the last five digits.
    const auto number = static_cast<std::uint32_t>(DecimalDigitsValue(text));
    out.facilityGroup = number / kCardGroupsPerFacility;
    out.cardGroup = number % kCardGroupsPerFacility;
    out.zeroFilled = text.size() < kWg26Digits;
    if (out.facilityGroup > kMaxFacilityGroup || out.cardGroup > kMaxCardGroup) return Wg26TextError::GroupOutOfRange;
    return Wg26TextError::None;
}

HexBytesError ReadHexBytesText(std::string_view text, HexBytesText& out) {
    out = HexBytesText{};
    out.separated = std::any_of(text.begin(), text.end(), IsHexSeparator);
    if (!out.separated) {
        std::string_view digits = text;
        if (StartsWithHexPrefix(digits)) digits.remove_prefix(2);
        for (std::size_t at = 0; at < digits.size(); ++at) {
            if (!IsHexDigit(digits[at])) {
                out.offending = digits.substr(at, 1);
                return HexBytesError::NotDigit;
            }
        }
        if (digits.empty()) return HexBytesError::NoDigits;
        if (digits.size() > kCardHexDigits) return HexBytesError::TooManyDigits;
        for (const char c : digits) out.value = (out.value << kBitsPerHexDigit) | static_cast<std::uint32_t>(HexDigitValue(c));
        out.digits = digits.size();
        out.bytes = (digits.size() + kHexDigitsPerByte - 1) / kHexDigitsPerByte;
        return HexBytesError::None;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t start = at;
        while (at < text.size() && IsHexDigit(text[at])) ++at;
        const std::string_view byte = text.substr(start, at - start);
        if (byte.empty()) {
            if (at < text.size() && !IsHexSeparator(text[at])) {
                out.offending = text.substr(at, 1);
                return HexBytesError::NotDigit;
            }
            return HexBytesError::EmptyByte;
        }
        if (byte.size() > kHexDigitsPerByte) {
            out.offending = byte;
            return HexBytesError::LongByte;
        }
        if (out.bytes == kCardBytes) return HexBytesError::TooManyBytes;
        std::uint32_t byteValue = 0;
        for (const char c : byte) byteValue = (byteValue << kBitsPerHexDigit) | static_cast<std::uint32_t>(HexDigitValue(c));
        out.value = (out.value << kBitsPerByte) | byteValue;
        out.digits += byte.size();
        ++out.bytes;
        if (at == text.size()) return HexBytesError::None;
        if (!IsHexSeparator(text[at])) {
            out.offending = text.substr(at, 1);
            return HexBytesError::NotDigit;
        }
        // One separator: blanks with at most one colon among them.
        bool colonSeen = false;
        while (at < text.size() && IsHexSeparator(text[at])) {
            if (text[at] == ':') {
                if (colonSeen) return HexBytesError::EmptyByte;
                colonSeen = true;
            }
            ++at;
        }
    }
}

bool ReadFieldNumbersText(std::string_view text, FieldNumbersText& out) {
    out = FieldNumbersText{};
    std::size_t at = 0;
    while (true) {
        const std::size_t start = at;
        while (at < text.size() && IsDecimalDigit(text[at])) ++at;
        if (at == start || out.count == out.texts.size()) return false;
        out.texts[out.count] = text.substr(start, at - start);
        const auto value = ExactDecimalDigits(out.texts[out.count]);
        out.values[out.count] = value.value_or(~std::uint64_t{0});
        if (!value) out.tooLarge |= std::uint32_t{1} << out.count;
        ++out.count;
        if (at == text.size()) return true;
        bool separatorSeen = false;
        const std::size_t separatorStart = at;
        while (at < text.size() && (IsBlank(text[at]) || IsFieldNumberSeparator(text[at]))) {
            if (IsFieldNumberSeparator(text[at])) {
                if (separatorSeen) return false;
                separatorSeen = true;
            }
            ++at;
        }
        if (at == separatorStart) return false;
    }
}

std::optional<std::uint64_t> ExactDecimalDigits(std::string_view digits) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax - digit) / 10U) return std::nullopt;
        value = value * 10U + digit;
    }
    return value;
}

std::uint64_t DecimalDigitsValue(std::string_view digits) {
    return ExactDecimalDigits(digits).value_or(~std::uint64_t{0});
}

bool NarrowWideForms(std::string_view text, std::string& out) {
    // UTF-8: U+3000 is E3 80 80; U+FF01..U+FF3F are EF BC 81..BF, U+FF40..U+FF5E are EF BD 80..9E.
    constexpr unsigned char kLead3000 = 0xE3;
    constexpr unsigned char kLeadFF = 0xEF;
    constexpr unsigned char kFirstRow = 0xBC;
    constexpr unsigned char kSecondRow = 0xBD;
    constexpr unsigned char kContinuation = 0x80;
    constexpr unsigned char kFirstRowStart = 0x81;  // U+FF01, '!'
    constexpr unsigned char kSecondRowEnd = 0x9E;   // U+FF5E, '~'
    constexpr unsigned char kRowLength = 0x40;
    out.clear();
    bool narrowed = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        if (at + 2 < text.size() && byte(at) == kLead3000 && byte(at + 1) == kContinuation &&
            byte(at + 2) == kContinuation) {
            out += ' ';
            narrowed = true;
            at += 3;
            continue;
        }
        if (at + 2 < text.size() && byte(at) == kLeadFF) {
            const unsigned char row = byte(at + 1);
            const unsigned char last = byte(at + 2);
            const bool first = row == kFirstRow && last >= kFirstRowStart && last < kContinuation + kRowLength;
            const bool second = row == kSecondRow && last >= kContinuation && last <= kSecondRowEnd;
            if (first || second) {
                // U+FF01 is '!' (0x21): the offset from the row's start.
                const unsigned offset = (row == kFirstRow ? 0U : kRowLength) + (last - kContinuation);
                out += static_cast<char>('!' - 1 + offset);
                narrowed = true;
                at += 3;
                continue;
            }
        }
        out += text[at];
        ++at;
    }
    return narrowed;
}

}  // namespace kavrino
