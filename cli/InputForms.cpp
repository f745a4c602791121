/*
 * Reads one line of text into a card value, either in a named input form (ReadCard) or strictly as
 * a reader mode writes it (ReadReaderLine). Each form has its own small reader, which parses
 * through shared helpers and turns their error codes into a message in CardRead. Forms that carry
 * only the low three bytes take the top byte from the caller, and the card value records whether
 * it is known. The result is in read.value when true is returned, and in read.error when a reader
 * refuses the text.
 */
#include "InputForms.h"

#include <fmt/format.h>

#include <array>

#include "CardConversions.h"
#include "CardFormats.h"
#include "CardShape.h"
#include "CardTexts.h"
#include "CliTexts.h"
#include "FormatRows.h"
#include "IntegerText.h"

namespace kavrino::cli {
namespace {

constexpr std::size_t kMaxHexBytes = kCardBytes;
constexpr std::size_t kDigitsPerByte = kHexDigitsPerByte;

// `lower` must be a lower-case ASCII letter: taking off 'a' - 'A', which is 32, gives its capital,
// so 'x' also matches 'X'.
bool StartsWithPrefix(std::string_view text, char lower) {
    return text.size() >= 2 && text[0] == '0' && (text[1] == lower || text[1] == lower - ('a' - 'A'));
}

// The integer rules read "$FF", "x1F", "-0x1" as hex; worth a note, since a
// card list is decimal.
bool WrittenWithHexPrefix(std::string_view text) {
    // Skips blanks and one sign, then looks only at how the number starts: "-0x1" leaves "0x1" and
    // counts as hex, "31" does not. Whether the rest is a number is for ReadWg34Text to settle.
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::string_view rest = text.substr(at);
    if (rest.empty()) return false;
    return rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X' || StartsWithPrefix(rest, 'x');
}

// Lets a reader store its message and return false in one statement.
bool Fail(CardRead& read, std::string message) {
    read.error = std::move(message);
    return false;
}

// Puts the top byte above the low three: 01 over BC614E gives 01BC614E. A top byte of 0 that was
// given is not the same as none, for only the latter leaves the value marked as not known. The low
// part must not reach into the top byte, since the two are simply joined with OR.
CardValue WithTopByte(std::uint32_t lowThreeBytes, std::optional<std::uint8_t> topByte) {
    if (!topByte) return CardValue{lowThreeBytes, false};
    return CardValue{(std::uint32_t{*topByte} << kWg26DataBits) | lowThreeBytes, true};
}

bool ReadWg34(std::string_view text, CardRead& read) {
    std::uint32_t value = 0;
    switch (ReadWg34Text(text, value)) {
        case Wg34TextError::None: break;
        case Wg34TextError::NotInteger: return Fail(read, InvalidIntegerMessage(text));
        case Wg34TextError::OutOfRange: return Fail(read, fmt::format(texts::kErrorWg34OutOfRange, text));
    }
    read.value = CardValue{value, true};
    // Set only once the text has been accepted, so the note is never raised for a line that is
    // refused.
    read.readAsHex = WrittenWithHexPrefix(text);
    return true;
}

bool ReadHex(std::string_view text, CardRead& read) {
    HexBytesText bytes;
    switch (ReadHexBytesText(text, bytes)) {
        case HexBytesError::None: break;
        case HexBytesError::NotDigit: return Fail(read, fmt::format(texts::kErrorHexNotDigit, text, bytes.offending));
        case HexBytesError::NoDigits: return Fail(read, fmt::format(texts::kErrorHexNoDigits, text));
        case HexBytesError::TooManyDigits: return Fail(read, fmt::format(texts::kErrorHexTooManyDigits, text));
        case HexBytesError::EmptyByte: return Fail(read, fmt::format(texts::kErrorHexEmptyByte, text));
        case HexBytesError::LongByte: return Fail(read, fmt::format(texts::kErrorHexLongByte, text, bytes.offending));
        case HexBytesError::TooManyBytes: return Fail(read, fmt::format(texts::kErrorHexTooManyBytes, text));
    }
    // The window's typed-bytes fields take the bytes, most significant first,
    // each as two digits.
    std::array<std::string, kMaxHexBytes> fieldTexts;
    for (std::size_t i = 0; i < kMaxHexBytes; ++i) {
        // Byte 0 is the most significant, so the shift starts at 24 and falls by 8: 00BC614E is
        // split into 00, BC, 61 and 4E.
        const auto byte = (bytes.value >> ((kMaxHexBytes - 1 - i) * kBitsPerByte)) & kByteMask;
        fieldTexts[i] = FormatHex32(static_cast<std::int32_t>(byte), static_cast<int>(kDigitsPerByte));
    }
    // The order of the four fields matters: Edit10 takes the most significant byte and Edit13 the
    // least. The number is then read back from Edit1 as 64 bits, because FFFFFFFF is 4294967295
    // and would not fit a signed 32-bit integer.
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
    Wg26Text groups;
    const Wg26TextError error = ReadWg26Text(text, groups);
    if (error == Wg26TextError::NotDigits) return Fail(read, fmt::format(texts::kErrorWg26NotDigits, text));
    if (error == Wg26TextError::GroupOutOfRange) {
        // Both groups are tested, so a line with two bad numbers gets both complaints in one
        // message, with the separator only between them.
        std::string groupErrors;
        if (groups.facilityGroup > kMaxFacilityGroup)
            groupErrors = fmt::format(texts::kErrorWg26FacilityRange, groups.facilityGroup);
        if (groups.cardGroup > kMaxCardGroup) {
            if (!groupErrors.empty()) groupErrors += texts::kNoteSeparator;
            groupErrors += fmt::format(texts::kErrorWg26CardRange, groups.cardGroup);
        }
        return Fail(read, fmt::format(texts::kErrorWg26Groups, text, groupErrors));
    }
    // The two groups fill only the low three bytes; the top byte is the caller's, or stays
    // unknown.
    read.value = WithTopByte(groups.LowThreeBytes(), topByte);
    read.wg26ZeroFilled = groups.zeroFilled;
    return true;
}

// frame26 and frame34 are the H10301 and H10306 formats, read as they have
// always been: any number of hex digits whose value fits (leading zeros are
// fine), or 0b and exactly the frame's bits.
bool ReadFrame(const CardFormat& format, std::string_view text, std::optional<std::uint8_t> topByte,
               CardRead& read) {
    FrameText frameText;
    if (ReadFrameText(text, FrameHexDigits(format.bits), frameText) != FrameTextError::None)
        return Fail(read, fmt::format(texts::kErrorFrameNotDigits, text));
    // The length is passed as fixed, which makes this a test of the value and not of how many hex
    // digits were typed.
    if (!FrameTextFits(frameText, format.bits, true)) {
        if (frameText.binary)
            return Fail(read, fmt::format(texts::kErrorFrameBinaryLength, text, format.bits, format.bits,
                                          frameText.digits));
        return Fail(read, fmt::format(texts::kErrorFrameTooLong, text, format.bits));
    }
    // Checked before decoding, so that fields from a frame with a wrong bit are never taken for a
    // card.
    if (const std::uint64_t wrong = WrongChecks(format, frameText.frame); wrong != 0)
        return Fail(read, fmt::format(texts::kErrorFrameParity, text, WrongParityText(format, wrong)));
    // The optional is read without a test, so `format` must be one whose fields make a card value,
    // as the two that ReadCard passes are.
    const CardValue value = *CardValueOfFields(format, DecodeFrame(format, frameText.frame));
    // A top byte carried by the frame wins; the caller's is used only where the frame has none.
    read.value = value.topByteKnown ? value : WithTopByte(value.bits, topByte);
    return true;
}

// The card the reader modes' examples are of: 12345678, 00BC614E in hex, a
// zero top byte, so that every mode can write it.
constexpr CardValue kReaderExampleCard{12345678U, true};

// The character `narrowed` has at `at`, in `typed`: full-width forms are one
// character in both, each other character the same bytes.
std::string_view TypedCharacter(std::string_view typed, std::string_view narrowed, std::size_t at) {
    // In UTF-8 a byte of the form 10xxxxxx continues a character and any other byte starts one, so
    // counting starts counts characters.
    const auto isStart = [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; };
    std::size_t characters = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (isStart(narrowed[i])) ++characters;
    // Steps over as many characters as come before `at`. For "１２Ｇ" narrowed to "12G" and `at` 2,
    // the starts at bytes 0 and 3 are passed and the one at 6 is taken, which gives the three
    // bytes of "Ｇ". If `typed` has too few characters the result is empty.
    std::size_t start = 0;
    for (; start < typed.size(); ++start)
        if (isStart(typed[start]) && characters-- == 0) break;
    std::size_t end = start + 1;
    while (end < typed.size() && !isStart(typed[end])) ++end;
    return typed.substr(start, end - start);
}

// The count of one has its own text, so that the message reads right in the singular.
std::string ReaderCharacters(std::size_t count) {
    return count == 1 ? std::string(texts::kReaderCharacter) : fmt::format(texts::kReaderCharacters, count);
}

// Why `text`, typed as `typed`, does not fit `mode`, in words.
std::string ReaderFaultText(ReaderMode mode, const ReaderRead& fault, std::string_view typed, std::string_view text) {
    const std::string_view id = ReaderModeId(mode);
    const std::string example = ReaderModeExample(mode);
    // Has a meaning for the two frame modes only: any mode but Frame26 gets H10306, so a caller
    // must know that it has a frame mode.
    const auto frameFormat = [mode]() -> const CardFormat& {
        return mode == ReaderMode::Frame26 ? H10301Format() : H10306Format();
    };
    switch (fault.fault) {
        // Neither has a text of its own here; both leave the switch and get the empty-line message
        // at the end.
        case ReaderFault::None:
        case ReaderFault::Empty: break;
        case ReaderFault::NotDigit:
        case ReaderFault::NotHexDigit: {
            // The place is found by subtracting pointers, so `offending` must be a view into this
            // same `text` and not into a copy. The message then shows the character as it was
            // typed.
            const std::string_view offending = TypedCharacter(
                typed, text, static_cast<std::size_t>(fault.offending.data() - text.data()));
            if (mode == ReaderMode::FacilityCard)
                return fmt::format(texts::kErrorReaderNotNumber, typed, id, offending, example);
            return fmt::format(fmt::runtime(fault.fault == ReaderFault::NotDigit ? texts::kErrorReaderNotDigit
                                                                                 : texts::kErrorReaderNotHexDigit),
                               typed, id, offending, example);
        }
        case ReaderFault::WrongLength:
            return fmt::format(texts::kErrorReaderLength, typed, id, ReaderCharacters(fault.length),
                               fault.expectedLength, example);
        case ReaderFault::NoSeparator:
            return fmt::format(fmt::runtime(mode == ReaderMode::FacilityCard ? texts::kErrorReaderNoSeparator
                                                                             : texts::kErrorReaderNoComma),
                               typed, id, example);
        case ReaderFault::GroupOutOfRange: {
            std::string groups;
            // As in ReadWg26, each group is tested by itself, so one message can name both.
            if (fault.facility > kMaxFacilityGroup) groups = fmt::format(texts::kErrorWg26FacilityRange, fault.facility);
            if (fault.cardGroup > kMaxCardGroup) {
                if (!groups.empty()) groups += texts::kNoteSeparator;
                groups += fmt::format(texts::kErrorWg26CardRange, fault.cardGroup);
            }
            return fmt::format(texts::kErrorReaderGroups, typed, id, groups);
        }
        case ReaderFault::ValueOutOfRange: {
            // The most the mode's characters may stand for, written as the mode writes it.
            const bool frame = mode == ReaderMode::Frame26 || mode == ReaderMode::Frame34;
            // For a frame the most is every bit set, 3FFFFFF for 26 bits. For the other modes it
            // is the highest card number, written by the mode itself, or nothing if the mode
            // cannot write it.
            const std::string most =
                frame ? FrameHexText(frameFormat().bits, LowBitsMask(frameFormat().bits))
                      : WriteAsReader(mode, CardValue{kMaxCardNumber, true}).value_or(std::string());
            return fmt::format(texts::kErrorReaderValueRange, typed, id, most);
        }
        case ReaderFault::ParityFails:
            return fmt::format(texts::kErrorReaderParity, typed, id, WrongParityText(frameFormat(), fault.wrongChecks),
                               fault.frameBits);
    }
    return std::string(texts::kErrorEmptyLine);
}

}  // namespace

std::string_view InputFormName(InputForm form) {
    switch (form) {
        case InputForm::Wg34: return texts::kFormWg34;
        case InputForm::Hex: return texts::kFormHex;
        case InputForm::Wg26: return texts::kFormWg26;
        case InputForm::Frame26: return texts::kFormFrame26;
        case InputForm::Frame34: return texts::kFormFrame34;
        case InputForm::Frame: return texts::kFormFrame;
        case InputForm::FcCn: return texts::kFormFcCn;
        case InputForm::Auto: return texts::kFormAuto;
    }
    // Here only for a value outside the enumerators; each form above returns its own name.
    return texts::kFormWg34;
}

// Compares with what InputFormName gives, so a name is kept in one place and reads back to the
// same form. The match is exact, capitals included. A new form must be in one of the two lists to
// be found.
std::optional<InputForm> InputFormFromName(std::string_view name) {
    for (const InputForm form : kInputForms)
        if (InputFormName(form) == name) return form;
    for (const InputForm form : kFormatInputForms)
        if (InputFormName(form) == name) return form;
    return std::nullopt;
}

// These are the forms for which ReadCard hands on the caller's top byte, so the two must be
// changed together.
bool CarriesOnlyLowThreeBytes(InputForm form) { return form == InputForm::Wg26 || form == InputForm::Frame26; }

// Clears the notes and the error first, so one CardRead can serve line after line. The value is
// not cleared: after false it may still be the one from an earlier line.
bool ReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read) {
    read.readAsHex = false;
    read.wg26ZeroFilled = false;
    read.wideForms = false;
    read.error.clear();
    if (text.empty()) return Fail(read, std::string(texts::kErrorEmptyLine));
    switch (form) {
        case InputForm::Wg34: return ReadWg34(text, read);
        case InputForm::Hex: return ReadHex(text, read);
        case InputForm::Wg26: return ReadWg26(text, topByte, read);
        case InputForm::Frame26: return ReadFrame(H10301Format(), text, topByte, read);
        // A 34-bit frame has room for all four bytes, so the caller's top byte is not passed on.
        case InputForm::Frame34: return ReadFrame(H10306Format(), text, std::nullopt, read);
        case InputForm::Frame:
        case InputForm::FcCn:
        case InputForm::Auto: break;  // a format's rows, not one card value: FormatRows
    }
    // The forms that end here return false with an empty error, so a caller must send them
    // elsewhere and not print the message.
    return false;
}

// Narrows the line if needed, lets ReadAsReader judge it, then turns a fault into words. The text
// as typed is kept beside the narrowed one, since the message quotes what the user wrote.
bool ReadReaderLine(ReaderMode mode, std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read) {
    // Unlike ReadCard, this clears the value too.
    read = CardRead{};
    if (text.empty()) return Fail(read, std::string(texts::kErrorEmptyLine));
    // As a Chinese input method types it: full-width forms read as ASCII.
    std::string narrowed;
    // `line` views either `text` or `narrowed`, and a fault's offending part points into it in
    // turn, so `narrowed` has to live until the message is made.
    std::string_view line = text;
    if (NarrowWideForms(text, narrowed)) {
        read.wideForms = true;
        line = TrimLine(narrowed);  // an ideographic space is a blank too
    }
    const ReaderRead asRead = ReadAsReader(mode, line);
    if (!asRead.Fits()) return Fail(read, ReaderFaultText(mode, asRead, text, line));
    read.value = asRead.card.topByteKnown ? asRead.card : WithTopByte(asRead.card.bits, topByte);
    return true;
}

// Goes by ReaderModeCarriesTopByte, so a mode added to AllReaderModes joins the list without a
// change here.
std::string ReaderModeIdsWithoutTopByte() {
    std::string ids;
    for (const ReaderMode mode : AllReaderModes()) {
        if (ReaderModeCarriesTopByte(mode)) continue;
        if (!ids.empty()) ids += texts::kHelpListJoin;
        ids += ReaderModeId(mode);
    }
    return ids;
}

// Empty when the mode cannot write the example card, whose zero top byte is there to prevent that.
std::string ReaderModeExample(ReaderMode mode) { return WriteAsReader(mode, kReaderExampleCard).value_or(std::string()); }

// Takes one or two hex digits, with or without 0x: "0x1F" gives 1 * 16 + 15 = 31. "0x" alone, an
// empty text and "100" give no value.
std::optional<std::uint8_t> ParseTopByte(std::string_view text) {
    if (StartsWithPrefix(text, 'x')) text.remove_prefix(2);
    if (text.empty() || text.size() > kDigitsPerByte) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!IsHexDigit(c)) return std::nullopt;
        value = value * 16U + static_cast<std::uint32_t>(HexDigitValue(c));
    }
    // Two digits are at most FF, so the cast to one byte loses nothing.
    return static_cast<std::uint8_t>(value);
}

}  // namespace kavrino::cli
