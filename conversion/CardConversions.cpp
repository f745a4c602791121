#include "CardConversions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CardShape.h"
#include "IntegerText.h"

namespace kavrino {
namespace {

// Results are padded on the left with this before their last characters are
// taken, so that a short number still fills its group.
constexpr std::string_view kZeroPad = "0000000000";
// Makes the integer rules read a byte text as hexadecimal.
constexpr std::string_view kHexPrefix = "$";

// The decimal number is formatted as at least ten hex digits before its last
// eight are cut into bytes.
constexpr int kWg34HexDigits = 10;
constexpr auto kFacilityDigits = static_cast<std::int64_t>(kFacilityGroupDigits);
constexpr auto kCardDigits = static_cast<std::int64_t>(kCardGroupDigits);
constexpr auto kFacilityHex = static_cast<int>(kFacilityGroupHexDigits);
constexpr auto kCardGroupHex = static_cast<int>(kCardGroupHexDigits);

// A number behind the zero pad, kept on the stack: the pad and the longest
// formatted number (32 digits) always fit.
class ZeroPadded {
public:
    explicit ZeroPadded(std::string_view digits) {
        const std::size_t digitCount = digits.size() < kMaxDigits ? digits.size() : kMaxDigits;
        kZeroPad.copy(chars_.data(), kZeroPad.size());
        digits.copy(chars_.data() + kZeroPad.size(), digitCount);
        size_ = kZeroPad.size() + digitCount;
    }

    [[nodiscard]] std::string_view Text() const { return {chars_.data(), size_}; }

private:
    static constexpr std::size_t kMaxDigits = 32;
    std::array<char, kZeroPad.size() + kMaxDigits> chars_{};
    std::size_t size_ = 0;
};

std::string HexText(std::string_view a, std::string_view b = {}, std::string_view c = {},
                    std::string_view d = {}) {
    std::string text(kHexPrefix.size() + a.size() + b.size() + c.size() + d.size(), '\0');
    char* out = text.data();
    for (const std::string_view piece : {kHexPrefix, a, b, c, d}) out = std::copy(piece.begin(), piece.end(), out);
    return text;
}

// The last `count` characters of `text` (all of it when shorter).
std::string_view LastCharacters(std::string_view text, std::int64_t count) {
    return CopyTextView(text, static_cast<std::int64_t>(text.size()) - count + 1, count);
}

}  // namespace

void ConvertWg34DecimalToBytes(CardFields& fields) {
    const std::int64_t value = ParseInteger64(fields.Edit1);
    const ZeroPadded paddedHex(FormatHex64(value, kWg34HexDigits));
    const std::string_view padded = paddedHex.Text();
    const auto length = static_cast<std::int64_t>(padded.size());
    fields.Edit6.assign(CopyTextView(padded, length - 1, 2));
    fields.Edit5.assign(CopyTextView(padded, length - 3, 2));
    fields.Edit4.assign(CopyTextView(padded, length - 5, 2));
    fields.Edit3.assign(CopyTextView(padded, length - 7, 2));
}

void ConvertBytesToWg26Decimal(CardFields& fields) {
    // Edit3 is not read: WG26 carries only the low three bytes.
    const std::int64_t facility = ParseInteger64(HexText(fields.Edit4));
    const std::int64_t card = ParseInteger64(HexText(fields.Edit5, fields.Edit6));
    const ZeroPadded facilityDecimal(FormatDecimal64(facility));
    const ZeroPadded cardDecimal(FormatDecimal64(card));
    fields.Edit2.assign(LastCharacters(facilityDecimal.Text(), kFacilityDigits));
    fields.Edit2.append(LastCharacters(cardDecimal.Text(), kCardDigits));
}

void ConvertWg26DecimalToHex(CardFields& fields) {
    const std::int32_t facility = ParseInteger32(CopyTextView(fields.Edit2, 1, kFacilityDigits));
    const std::int32_t card =
        ParseInteger32(CopyTextView(fields.Edit2, kFacilityDigits + 1, kCardDigits));
    fields.Edit8 = FormatHex32(facility, kFacilityHex);
    fields.Edit9 = FormatHex32(card, kCardGroupHex);
    fields.Edit15 = FormatHex32(facility, kFacilityHex);
    // The second row splits the card group's hex in two; a group that needs
    // more than four digits shows only its first four there.
    fields.Edit16.assign(CopyTextView(fields.Edit9, 1, 2));
    fields.Edit17.assign(CopyTextView(fields.Edit9, 3, 2));
}

void ConvertHexBytesToWg34Decimal(CardFields& fields) {
    // The bytes are joined as typed: a one-digit field is not filled out.
    const std::int64_t value =
        ParseInteger64(HexText(fields.Edit10, fields.Edit11, fields.Edit12, fields.Edit13));
    fields.Edit1 = FormatDecimal64(value);
}

}  // namespace kavrino
