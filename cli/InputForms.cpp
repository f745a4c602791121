#include "InputForms.h"

#include <fmt/format.h>

#include <array>

#include "CardConversions.h"
#include "CliTexts.h"
#include "IntegerText.h"
#include "Wiegand.h"

namespace kavrino::cli {
namespace {

constexpr std::uint64_t kMaxCardNumber = 0xFFFF'FFFFULL;
constexpr std::size_t kMaxHexDigits = 8;
constexpr std::size_t kMaxHexBytes = 4;
constexpr std::size_t kDigitsPerByte = 2;
constexpr std::size_t kWg26Digits = 8;
constexpr std::int64_t kFacilityDigits = 3;
constexpr std::int64_t kCardGroupDigits = 5;
constexpr std::int32_t kMaxFacility = 0xFF;
constexpr std::int32_t kMaxCardGroup = 0xFFFF;

constexpr bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return static_cast<std::uint32_t>(c - 'a' + 10);
}

bool StartsWithPrefix(std::string_view text, char lower) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == lower || text[1] == lower - ('a' - 'A'));
}

// The integer rules read "$FF", "x1F", "-0x1" as hex; worth a note, since a
// card list is decimal.
bool WrittenWithHexPrefix(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::string_view rest = text.substr(at);
    if (rest.empty()) return false;
    return rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X' || StartsWithPrefix(rest, 'x');
}

bool Fail(CardRead& read, std::string message) {
    read.error = std::move(message);
    return false;
}

CardValue WithTopByte(std::uint32_t lowThreeBytes, std::optional<std::uint8_t> topByte) {
    if (!topByte) return CardValue{lowThreeBytes, false};
    return CardValue{(std::uint32_t{*topByte} << kWg26DataBits) | lowThreeBytes, true};
}

bool ReadWg34(std::string_view text, CardRead& read) {
    const auto number = TryParseInteger64(text);
    if (!number) return Fail(read, InvalidIntegerMessage(text));
    if (*number < 0 || static_cast<std::uint64_t>(*number) > kMaxCardNumber)
        return Fail(read, fmt::format(texts::kErrorWg34OutOfRange, text));
    read.value = CardValue{static_cast<std::uint32_t>(*number), true};
    read.readAsHex = WrittenWithHexPrefix(text);
    return true;
}

// Splits "0C A7 3E 51", "0C:A7:3E:51" or "0CA73E51" into byte texts, most
// significant first, each of one or two digits.
bool SplitHexBytes(std::string_view text, std::array<std::string_view, kMaxHexBytes>& bytes, std::size_t& count,
                   CardRead& read) {
    const bool separated = text.find_first_of(" \t:") != std::string_view::npos;
    count = 0;
    if (!separated) {
        std::string_view digits = text;
        if (StartsWithPrefix(digits, 'x')) digits.remove_prefix(2);
        for (const char c : digits)
            if (!IsHexDigit(c)) return Fail(read, fmt::format(texts::kErrorHexNotDigit, text, std::string_view(&c, 1)));
        if (digits.empty()) return Fail(read, fmt::format(texts::kErrorHexNoDigits, text));
        if (digits.size() > kMaxHexDigits) return Fail(read, fmt::format(texts::kErrorHexTooManyDigits, text));
        // Right-aligned: "CA73E51" is 0C A7 3E 51.
        while (!digits.empty()) {
            const std::size_t take = digits.size() % kDigitsPerByte == 1 ? 1 : kDigitsPerByte;
            bytes[count++] = digits.substr(0, take);
            digits.remove_prefix(take);
        }
        return true;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t start = at;
        while (at < text.size() && IsHexDigit(text[at])) ++at;
        const std::string_view byte = text.substr(start, at - start);
        if (byte.empty()) {
            if (at < text.size() && !IsBlank(text[at]) && text[at] != ':')
                return Fail(read, fmt::format(texts::kErrorHexNotDigit, text, text.substr(at, 1)));
            return Fail(read, fmt::format(texts::kErrorHexEmptyByte, text));
        }
        if (byte.size() > kDigitsPerByte) return Fail(read, fmt::format(texts::kErrorHexLongByte, text, byte));
        if (count == kMaxHexBytes) return Fail(read, fmt::format(texts::kErrorHexTooManyBytes, text));
        bytes[count++] = byte;
        if (at == text.size()) return true;
        if (!IsBlank(text[at]) && text[at] != ':')
            return Fail(read, fmt::format(texts::kErrorHexNotDigit, text, text.substr(at, 1)));
        // One separator: blanks with at most one colon among them.
        bool colonSeen = false;
        while (at < text.size() && (IsBlank(text[at]) || text[at] == ':')) {
            if (text[at] == ':') {
                if (colonSeen) return Fail(read, fmt::format(texts::kErrorHexEmptyByte, text));
                colonSeen = true;
            }
            ++at;
        }
    }
}

bool ReadHex(std::string_view text, CardRead& read) {
    std::array<std::string_view, kMaxHexBytes> bytes{};
    std::size_t count = 0;
    if (!SplitHexBytes(text, bytes, count, read)) return false;
    // The window's typed-bytes fields take the bytes, most significant first;
    // a byte given as one digit is filled out so that joining keeps its place.
    std::array<std::string, kMaxHexBytes> fieldTexts{"00", "00", "00", "00"};
    for (std::size_t i = 0; i < count; ++i) {
        std::string& field = fieldTexts[kMaxHexBytes - count + i];
        field.assign(kDigitsPerByte - bytes[i].size(), '0');
        field += bytes[i];
    }
    CardFields fields;
    fields.Edit10 = fieldTexts[0];
    fields.Edit11 = fieldTexts[1];
    fields.Edit12 = fieldTexts[2];
    fields.Edit13 = fieldTexts[3];
    ConvertHexBytesToWg34Decimal(fields);
    // Edit1 now holds the decimal number the window writes there.
    read.value = CardValue{static_cast<std::uint32_t>(ParseInteger64(fields.Edit1)), true};
    return true;
}

bool ReadWg26(std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read) {
    if (text.empty() || text.size() > kWg26Digits) return Fail(read, fmt::format(texts::kErrorWg26NotDigits, text));
    for (const char c : text)
        if (!IsDecimalDigit(c)) return Fail(read, fmt::format(texts::kErrorWg26NotDigits, text));
    // A spreadsheet drops the leading zeros of 01302000; the number is the same.
    std::string padded(kWg26Digits - text.size(), '0');
    padded += text;
    const std::string facilityGroup = CopyText(padded, 1, kFacilityDigits);
    const std::string cardGroup = CopyText(padded, kFacilityDigits + 1, kCardGroupDigits);
    const auto facility = TryParseInteger32(facilityGroup);
    const auto card = TryParseInteger32(cardGroup);
    if (!facility || !card) return Fail(read, fmt::format(texts::kErrorWg26NotDigits, text));
    std::string groupErrors;
    if (*facility > kMaxFacility) groupErrors = fmt::format(texts::kErrorWg26FacilityRange, facilityGroup);
    if (*card > kMaxCardGroup) {
        if (!groupErrors.empty()) groupErrors += texts::kNoteSeparator;
        groupErrors += fmt::format(texts::kErrorWg26CardRange, cardGroup);
    }
    if (!groupErrors.empty()) return Fail(read, fmt::format(texts::kErrorWg26Groups, text, groupErrors));
    const auto lowThreeBytes =
        (static_cast<std::uint32_t>(*facility) << (2 * kBitsPerByte)) | static_cast<std::uint32_t>(*card);
    read.value = WithTopByte(lowThreeBytes, topByte);
    read.wg26ZeroFilled = text.size() < kWg26Digits;
    return true;
}

std::string ParityError(const WiegandLayout& layout, bool leading) {
    const int half = layout.dataBits / 2;
    if (leading) return fmt::format(texts::kErrorParityBit, 1, texts::kParityEven, 2, 1 + half);
    return fmt::format(texts::kErrorParityBit, layout.frameBits, texts::kParityOdd, 2 + half, 1 + layout.dataBits);
}

bool ReadFrame(const WiegandLayout& layout, std::string_view text, std::optional<std::uint8_t> topByte,
               CardRead& read) {
    const auto frameLimit = std::uint64_t{1} << layout.frameBits;
    std::uint64_t frame = 0;
    // Written in hex, as kavrino-cli writes it, a frame has 7 or 9 digits and
    // may start with "0B" ("0B64895"); in binary it would need 26 or 34.
    const auto hexDigits = static_cast<std::size_t>((layout.frameBits + 3) / 4);
    if (StartsWithPrefix(text, 'b') && text.size() != hexDigits) {
        // In binary every digit is a bit as sent, so the length must be exact.
        const std::string_view digits = text.substr(2);
        for (const char c : digits)
            if (!IsBinaryDigit(c)) return Fail(read, fmt::format(texts::kErrorFrameNotDigits, text));
        if (digits.size() != static_cast<std::size_t>(layout.frameBits))
            return Fail(read, fmt::format(texts::kErrorFrameBinaryLength, text, layout.frameBits, layout.frameBits,
                                          digits.size()));
        for (const char c : digits) frame = (frame << 1) | static_cast<std::uint64_t>(c - '0');
    } else {
        std::string_view digits = text;
        if (StartsWithPrefix(digits, 'x')) digits.remove_prefix(2);
        if (digits.empty()) return Fail(read, fmt::format(texts::kErrorFrameNotDigits, text));
        bool tooLong = false;
        for (const char c : digits) {
            if (!IsHexDigit(c)) return Fail(read, fmt::format(texts::kErrorFrameNotDigits, text));
            frame = (frame << 4) | HexDigitValue(c);
            // Leading zeros are fine; a set bit above the frame is not.
            if (frame >= frameLimit) {
                tooLong = true;
                frame &= frameLimit - 1U;
            }
        }
        if (tooLong) return Fail(read, fmt::format(texts::kErrorFrameTooLong, text, layout.frameBits));
    }
    const WiegandCheck check = CheckWiegandFrame(layout, frame);
    if (!check.leadingParityOk || !check.trailingParityOk) {
        std::string parity;
        if (!check.leadingParityOk) parity = ParityError(layout, true);
        if (!check.trailingParityOk) {
            if (!parity.empty()) parity += texts::kNoteSeparator;
            parity += ParityError(layout, false);
        }
        return Fail(read, fmt::format(texts::kErrorFrameParity, text, parity));
    }
    if (layout.dataBits == kWg26DataBits)
        read.value = WithTopByte(check.data, topByte);
    else
        read.value = CardValue{check.data, true};
    return true;
}

}  // namespace

std::string_view InputFormName(InputForm form) {
    switch (form) {
        case InputForm::Wg34: return texts::kFormWg34;
        case InputForm::Hex: return texts::kFormHex;
        case InputForm::Wg26: return texts::kFormWg26;
        case InputForm::Frame26: return texts::kFormFrame26;
        case InputForm::Frame34: return texts::kFormFrame34;
    }
    return texts::kFormWg34;
}

std::optional<InputForm> InputFormFromName(std::string_view name) {
    for (const InputForm form : kInputForms)
        if (InputFormName(form) == name) return form;
    return std::nullopt;
}

bool CarriesOnlyLowThreeBytes(InputForm form) { return form == InputForm::Wg26 || form == InputForm::Frame26; }

bool ReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read) {
    read.readAsHex = false;
    read.wg26ZeroFilled = false;
    read.error.clear();
    if (text.empty()) return Fail(read, std::string(texts::kErrorEmptyLine));
    switch (form) {
        case InputForm::Wg34: return ReadWg34(text, read);
        case InputForm::Hex: return ReadHex(text, read);
        case InputForm::Wg26: return ReadWg26(text, topByte, read);
        case InputForm::Frame26: return ReadFrame(kWiegand26, text, topByte, read);
        case InputForm::Frame34: return ReadFrame(kWiegand34, text, std::nullopt, read);
    }
    return false;
}

std::optional<std::uint8_t> ParseTopByte(std::string_view text) {
    if (StartsWithPrefix(text, 'x')) text.remove_prefix(2);
    if (text.empty() || text.size() > kDigitsPerByte) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!IsHexDigit(c)) return std::nullopt;
        value = value * 16U + HexDigitValue(c);
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace kavrino::cli
