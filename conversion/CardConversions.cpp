#include "CardConversions.h"

#include <cstdint>
#include <string_view>

#include "IntegerText.h"

namespace kavrino {
namespace {

// Results are padded on the left with this before their last characters are
// taken, so that a short number still fills its group.
constexpr std::string_view kZeroPad = "0000000000";
// Makes the integer rules read a byte text as hexadecimal.
constexpr std::string_view kHexPrefix = "$";

constexpr int kWg34HexDigits = 10;
constexpr int kFacilityGroupDigits = 3;  // WG26 first group: one byte in decimal
constexpr int kCardGroupDigits = 5;      // WG26 second group: two bytes in decimal
constexpr int kFacilityHexDigits = 2;
constexpr int kCardHexDigits = 4;

std::string ZeroPadded(std::string_view digits) {
    std::string text;
    text.reserve(kZeroPad.size() + digits.size());
    text += kZeroPad;
    text += digits;
    return text;
}

std::string HexText(std::string_view a, std::string_view b = {}, std::string_view c = {},
                    std::string_view d = {}) {
    std::string text;
    text.reserve(kHexPrefix.size() + a.size() + b.size() + c.size() + d.size());
    text += kHexPrefix;
    text += a;
    text += b;
    text += c;
    text += d;
    return text;
}

// The last `count` characters of `text` (all of it when shorter).
std::string LastCharacters(std::string_view text, int count) {
    return CopyText(text, static_cast<std::int64_t>(text.size()) - count + 1, count);
}

}  // namespace

void ConvertWg34DecimalToBytes(CardFields& fields) {
    const std::int64_t value = ParseInteger64(fields.Edit1);
    const std::string padded = ZeroPadded(FormatHex64(value, kWg34HexDigits));
    const auto length = static_cast<std::int64_t>(padded.size());
    fields.Edit6 = CopyText(padded, length - 1, 2);
    fields.Edit5 = CopyText(padded, length - 3, 2);
    fields.Edit4 = CopyText(padded, length - 5, 2);
    fields.Edit3 = CopyText(padded, length - 7, 2);
}

void ConvertBytesToWg26Decimal(CardFields& fields) {
    // Edit3 is not read: WG26 carries only the low three bytes.
    const std::int64_t facility = ParseInteger64(HexText(fields.Edit4));
    const std::int64_t card = ParseInteger64(HexText(fields.Edit5, fields.Edit6));
    fields.Edit2 = LastCharacters(ZeroPadded(FormatDecimal64(facility)), kFacilityGroupDigits) +
                   LastCharacters(ZeroPadded(FormatDecimal64(card)), kCardGroupDigits);
}

void ConvertWg26DecimalToHex(CardFields& fields) {
    const std::int32_t facility = ParseInteger32(CopyText(fields.Edit2, 1, kFacilityGroupDigits));
    const std::int32_t card =
        ParseInteger32(CopyText(fields.Edit2, kFacilityGroupDigits + 1, kCardGroupDigits));
    fields.Edit8 = FormatHex32(facility, kFacilityHexDigits);
    fields.Edit9 = FormatHex32(card, kCardHexDigits);
    fields.Edit15 = FormatHex32(facility, kFacilityHexDigits);
    // The second row splits the card group's hex in two; a group that needs
    // more than four digits shows only its first four there.
    fields.Edit16 = CopyText(fields.Edit9, 1, 2);
    fields.Edit17 = CopyText(fields.Edit9, 3, 2);
}

void ConvertHexBytesToWg34Decimal(CardFields& fields) {
    // The bytes are joined as typed: a one-digit field is not filled out.
    const std::int64_t value =
        ParseInteger64(HexText(fields.Edit10, fields.Edit11, fields.Edit12, fields.Edit13));
    fields.Edit1 = FormatDecimal64(value);
}

}  // namespace kavrino
