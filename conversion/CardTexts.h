#pragma once

// How the written forms of a card are read, the one rule for each that every
// front-end uses: a WG34 number, a WG26 number (facility group + card group),
// hex bytes, and the facility and card numbers of a Wiegand format. Only the
// reading is here; each front-end words the errors itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CardFormats.h"
#include "CardShape.h"

namespace kavrino {

// A WG34 number by the integer rules (IntegerText.h: decimal, or hex after
// "$", "x" or "0x"), 0 to 4294967295.
enum class Wg34TextError { None, NotInteger, OutOfRange };
[[nodiscard]] Wg34TextError ReadWg34Text(std::string_view text, std::uint32_t& value);

// A WG26 number: up to 8 decimal digits, zero-filled on the left as a
// spreadsheet drops them (01302000 and 1302000 are one number); the first 3
// digits are the facility group (0 to 255), the last 5 the card group (0 to
// 65535). On GroupOutOfRange both groups are set, to say which is too big.
struct Wg26Text {
    std::uint32_t facilityGroup = 0;
    std::uint32_t cardGroup = 0;
    bool zeroFilled = false;  // fewer than 8 digits

    // The low three bytes of the card.
    [[nodiscard]] constexpr std::uint32_t LowThreeBytes() const {
        return (facilityGroup << kCardGroupBits) | cardGroup;
    }
};
enum class Wg26TextError { None, NotDigits, GroupOutOfRange };
[[nodiscard]] Wg26TextError ReadWg26Text(std::string_view text, Wg26Text& out);

// Hex bytes, most significant first: "0C A7 3E 51", "0C:A7:3E:51" (one
// separator between bytes: blanks with at most one colon among them), each
// of 1 or 2 digits; or up to 8 digits together, optionally after 0x, split
// from the right ("CA73E51" is 0C A7 3E 51).
struct HexBytesText {
    std::uint32_t value = 0;  // the bytes joined, most significant first
    std::size_t bytes = 0;    // how many were given
    std::size_t digits = 0;   // hex digits in all
    bool separated = false;
    std::string_view offending;  // NotDigit: the character; LongByte: the byte
};
enum class HexBytesError { None, NotDigit, NoDigits, TooManyDigits, EmptyByte, LongByte, TooManyBytes };
[[nodiscard]] HexBytesError ReadHexBytesText(std::string_view text, HexBytesText& out);

// "666/31337", "666,31337", "666 31337", "45072/23456/1": decimal numbers,
// one separator between each two (blanks with at most one of / , : among
// them), in the order of a format's fields. A number past 64 bits saturates,
// which is beyond every field.
[[nodiscard]] constexpr bool IsFieldNumberSeparator(char c) { return c == '/' || c == ',' || c == ':'; }
struct FieldNumbersText {
    std::array<std::string_view, kMaxFormatFields> texts{};  // into the text read
    FieldValues values{};  // those not given are 0
    std::size_t count = 0;
    std::uint32_t tooLarge = 0;  // bit i: number i is past 2^64 - 1, beyond every field
};
// False for a text that is not that, or holds more numbers than a format may
// have fields.
[[nodiscard]] bool ReadFieldNumbersText(std::string_view text, FieldNumbersText& out);

// Decimal digits (only digits, at least one) as a number; nullopt past
// 2^64 - 1, which no field can hold.
[[nodiscard]] std::optional<std::uint64_t> ExactDecimalDigits(std::string_view digits);
// The same, saturating at 2^64 - 1, for numbers far smaller than that.
[[nodiscard]] std::uint64_t DecimalDigitsValue(std::string_view digits);

// Full-width forms (U+FF01 to U+FF5E) and the ideographic space (U+3000), as
// a Chinese input method types them, as their ASCII characters; true when
// there was one. Other text is kept as it is.
bool NarrowWideForms(std::string_view text, std::string& out);
// What a front-end in English says when it did so.
inline constexpr std::string_view kWideFormsNote = "full-width characters read as ASCII";

}  // namespace kavrino
