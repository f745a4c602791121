#include "IntegerText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "CardShape.h"

namespace kavrino {
namespace {

constexpr char kBlank = ' ';
constexpr int kMaxPadding = 32;

// The largest values that may still take one more digit without leaving the
// range the rules allow: past them the scan stops (64-bit) or fails (32-bit).
constexpr std::uint64_t kHex64TakeLimit = 0x0FFF'FFFF'FFFF'FFFFULL;
constexpr std::uint64_t kDecimal64TakeLimit = 922'337'203'685'477'580ULL;
constexpr std::ptrdiff_t kUncheckedDecimalDigits = 18;
constexpr std::uint32_t kHex32TakeLimit = 0x0FFF'FFFFU;
constexpr std::uint32_t kDecimal32TakeLimit = 214'748'364U;
constexpr std::uint32_t kMaxPositive32 = 2'147'483'647U;
constexpr std::uint32_t kMaxNegativeMagnitude32 = 2'147'483'648U;

// Eight digits at a time, as one little-endian word: a ten-digit card number
// then takes one word and two single digits instead of ten steps.
std::uint64_t LoadEightBytes(const char* at) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, at, sizeof word);
    } else {
        for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(at[i]);
    }
    return word;
}

constexpr bool AreEightDecimalDigits(std::uint64_t word) {
    // Each byte is 0x30..0x39 exactly when its high nibble is 3 and adding 6
    // does not carry into that nibble.
    return (((word & 0xF0F0F0F0F0F0F0F0U) | (((word + 0x0606060606060606U) & 0xF0F0F0F0F0F0F0F0U) >> 4)) ==
            0x3333333333333333U);
}

constexpr std::uint64_t EightDigitsValue(std::uint64_t word) {
    constexpr std::uint64_t kMask = 0x000000FF000000FFU;
    constexpr std::uint64_t kMul1 = 100U + (1000000ULL << 32);
    constexpr std::uint64_t kMul2 = 1U + (10000ULL << 32);
    word -= 0x3030303030303030U;
    word = (word * 10U) + (word >> 8);  // pairs of digits
    return (((word & kMask) * kMul1) + (((word >> 16) & kMask) * kMul2)) >> 32;
}

struct Cursor {
    const char* at;
    const char* end;

    [[nodiscard]] bool AtEnd() const { return at == end; }
    [[nodiscard]] bool Is(char c) const { return at != end && *at == c; }
};

// Skips the leading blanks and at most one sign; returns whether it was "-".
bool SkipBlanksAndSign(Cursor& cursor) {
    while (cursor.Is(kBlank)) ++cursor.at;
    if (cursor.Is('-')) {
        ++cursor.at;
        return true;
    }
    if (cursor.Is('+')) ++cursor.at;
    return false;
}

// Skips a "$", "x", "X", "0x" or "0X" prefix; returns whether there was one.
bool SkipHexPrefix(Cursor& cursor) {
    if (cursor.AtEnd()) return false;
    const char c = *cursor.at;
    if (c == '$' || c == 'x' || c == 'X') {
        ++cursor.at;
        return true;
    }
    if (c == '0' && cursor.end - cursor.at >= 2 && (cursor.at[1] == 'x' || cursor.at[1] == 'X')) {
        cursor.at += 2;
        return true;
    }
    return false;
}

std::string FormatHexPattern(std::uint64_t pattern, int minDigits) {
    std::array<char, 16> digits{};
    int count = 0;
    do {
        digits[static_cast<std::size_t>(15 - count)] = kHexDigits[pattern & 0xFU];
        pattern >>= 4;
        ++count;
    } while (pattern != 0);
    const int padding = (minDigits > kMaxPadding || minDigits < count) ? 0 : minDigits - count;
    std::string text(static_cast<std::size_t>(padding + count), '0');
    std::copy_n(digits.data() + (16 - count), count, text.data() + padding);
    return text;
}

// Plain digits only, as card numbers are nearly always written. Up to
// eighteen of them cannot leave the range, so no blank, sign, prefix or limit
// needs looking at; anything else goes the general way.
std::optional<std::uint64_t> PlainDigitsValue(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(kUncheckedDecimalDigits)) return std::nullopt;
    const char* at = text.data();
    const char* const end = at + text.size();
    std::uint64_t value = 0;
    for (; end - at >= 8; at += 8) {
        const std::uint64_t chunk = LoadEightBytes(at);
        if (!AreEightDecimalDigits(chunk)) return std::nullopt;
        value = value * 100'000'000U + EightDigitsValue(chunk);
    }
    for (; at != end; ++at) {
        if (!IsDecimalDigit(*at)) return std::nullopt;
        value = value * 10U + static_cast<std::uint64_t>(*at - '0');
    }
    return value;
}

}  // namespace

std::string InvalidIntegerMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 30);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::optional<std::int64_t> TryParseInteger64(std::string_view text) {
    if (const auto plain = PlainDigitsValue(text)) return static_cast<std::int64_t>(*plain);
    Cursor cursor{text.data(), text.data() + text.size()};
    const bool negative = SkipBlanksAndSign(cursor);
    std::uint64_t value = 0;
    const char* digitsStart = nullptr;
    if (SkipHexPrefix(cursor)) {
        digitsStart = cursor.at;
        for (; !cursor.AtEnd(); ++cursor.at) {
            const int digit = HexDigitValue(*cursor.at);
            // Above the limit a further digit would push bits out of the top.
            if (digit < 0 || value > kHex64TakeLimit) break;
            value = value * 16U + static_cast<std::uint64_t>(digit);
        }
        if (negative) value = 0U - value;
    } else {
        digitsStart = cursor.at;
        for (; !cursor.AtEnd(); ++cursor.at) {
            if (!IsDecimalDigit(*cursor.at) || value > kDecimal64TakeLimit) break;
            value = value * 10U + static_cast<std::uint64_t>(*cursor.at - '0');
        }
        if (negative) value = 0U - value;
        // A decimal text that wrapped past the signed range shows up as a sign
        // that disagrees with the one written.
        const bool cameOutNegative = (value >> 63) != 0;
        if (value != 0 && cameOutNegative != negative) return std::nullopt;
    }
    if (cursor.at == digitsStart || !cursor.AtEnd()) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::int64_t ParseInteger64(std::string_view text) {
    if (const auto value = TryParseInteger64(text)) return *value;
    throw EConvertError(InvalidIntegerMessage(text));
}

std::optional<std::int32_t> TryParseInteger32(std::string_view text) {
    Cursor cursor{text.data(), text.data() + text.size()};
    const bool negative = SkipBlanksAndSign(cursor);
    if (cursor.AtEnd()) return std::nullopt;
    std::uint32_t value = 0;
    if (SkipHexPrefix(cursor)) {
        if (cursor.AtEnd()) return std::nullopt;
        for (; !cursor.AtEnd(); ++cursor.at) {
            const int digit = HexDigitValue(*cursor.at);
            if (digit < 0 || value > kHex32TakeLimit) return std::nullopt;
            value = value * 16U + static_cast<std::uint32_t>(digit);
        }
        if (negative) value = 0U - value;
        return static_cast<std::int32_t>(value);
    }
    for (; !cursor.AtEnd(); ++cursor.at) {
        if (!IsDecimalDigit(*cursor.at) || value > kDecimal32TakeLimit) return std::nullopt;
        value = value * 10U + static_cast<std::uint32_t>(*cursor.at - '0');
    }
    if (negative) {
        if (value > kMaxNegativeMagnitude32) return std::nullopt;
        return static_cast<std::int32_t>(0U - value);
    }
    if (value > kMaxPositive32) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseInteger32(std::string_view text) {
    if (const auto value = TryParseInteger32(text)) return *value;
    throw EConvertError(InvalidIntegerMessage(text));
}

std::string FormatDecimal64(std::int64_t value) {
    std::array<char, 20> buffer{};  // "-9223372036854775808" is the longest
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatHex64(std::int64_t value, int minDigits) {
    return FormatHexPattern(static_cast<std::uint64_t>(value), minDigits);
}

std::string FormatHex32(std::int32_t value, int minDigits) {
    return FormatHexPattern(static_cast<std::uint32_t>(value), minDigits);
}

std::string_view CopyTextView(std::string_view text, std::int64_t index, std::int64_t count) {
    const auto length = static_cast<std::int64_t>(text.size());
    if (length == 0) return {};
    if (index < 1) index = 1;
    if (index > length || count < 0) return {};
    if (count > length - index + 1) count = length - index + 1;
    return text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

std::string CopyText(std::string_view text, std::int64_t index, std::int64_t count) {
    return std::string(CopyTextView(text, index, count));
}

}  // namespace kavrino
