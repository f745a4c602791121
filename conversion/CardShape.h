#pragma once

// The shape of a card number as the converter writes it: the 32-bit value a
// 34-bit Wiegand interface carries (ten decimal digits, four hex bytes) and the
// low 24 bits a 26-bit interface carries (a 3-digit facility group of one byte,
// then a 5-digit card group of two bytes). Every other file takes these from here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavrino {

inline constexpr int kBitsPerByte = 8;
inline constexpr std::uint32_t kByteMask = 0xFFU;
inline constexpr int kBitsPerHexDigit = 4;
inline constexpr std::size_t kHexDigitsPerByte = 2;

inline constexpr int kCardBits = 32;  // a full card value, as WG34 carries it
inline constexpr std::size_t kCardBytes = 4;
inline constexpr std::size_t kCardHexDigits = 8;
inline constexpr std::uint32_t kMaxCardNumber = 0xFFFF'FFFFU;
inline constexpr std::size_t kWg34Digits = 10;  // 4294967295

inline constexpr int kWg34FrameBits = 34;  // the 32 data bits and a parity bit at each end

inline constexpr int kWg26DataBits = 24;  // what WG26 carries: facility byte + two card bytes
inline constexpr std::uint32_t kWg26DataMask = 0x00FF'FFFFU;
inline constexpr int kWg26FrameBits = 26;
inline constexpr std::size_t kWg26Digits = 8;
inline constexpr std::size_t kWg26HexDigits = 6;
inline constexpr std::size_t kFacilityGroupDigits = 3;
inline constexpr std::size_t kCardGroupDigits = 5;
inline constexpr std::size_t kFacilityGroupHexDigits = 2;
inline constexpr std::size_t kCardGroupHexDigits = 4;
inline constexpr int kCardGroupBits = 16;
inline constexpr std::uint32_t kMaxFacilityGroup = 0xFF;
inline constexpr std::uint32_t kMaxCardGroup = 0xFFFF;
// The 5-digit group is the low five decimal digits of the 8-digit number.
inline constexpr std::uint32_t kCardGroupsPerFacility = 100'000;

[[nodiscard]] constexpr std::uint32_t FacilityGroup(std::uint32_t bits) {
    return (bits >> kCardGroupBits) & kMaxFacilityGroup;
}
[[nodiscard]] constexpr std::uint32_t CardGroup(std::uint32_t bits) { return bits & kMaxCardGroup; }

// Upper case, as every form of the card is written.
inline constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// Digit value of each character read as hexadecimal (either case), or -1.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit) values[static_cast<std::size_t>('0' + digit)] = static_cast<signed char>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values[static_cast<std::size_t>('A' + digit)] = static_cast<signed char>(10 + digit);
        values[static_cast<std::size_t>('a' + digit)] = static_cast<signed char>(10 + digit);
    }
    return values;
}();

[[nodiscard]] constexpr int HexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }
[[nodiscard]] constexpr bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }
[[nodiscard]] constexpr bool IsDecimalDigit(char c) { return static_cast<unsigned char>(c - '0') < 10U; }
[[nodiscard]] constexpr bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
// What separates the parts of a written card: a blank or a tab.
[[nodiscard]] constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// A line as the user means it: without the CR a CRLF file ends it with, and
// without the blanks around it. The one rule of every reader of lines.
[[nodiscard]] constexpr std::string_view TrimLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace kavrino
