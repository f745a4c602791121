/*
 * Turns the text a reader typed into a card value, and a card value back into that text, with one
 * table giving each mode its id, digits, length and top-byte flag. ReadAsReader checks for empty
 * text, then stray characters, then length, and only then converts, so the conversions can take
 * their digits as valid. The first check to fail becomes the fault it returns. The facility and
 * card mode has no fixed length and goes its own way through ReadFacilityCard. ModesExplaining
 * runs one read through the whole table and keeps the modes whose result matches the printed card.
 */
#include "ReaderModes.h"

#include <array>

#include "CardFormats.h"
#include "CardShape.h"
#include "CardTexts.h"
#include "Readings.h"

namespace kavrino {
namespace {

// How a mode's characters are written.
enum class Digits { Decimal, Hex };

struct ModeShape {
    ReaderMode mode;
    std::string_view id;
    Digits digits;
    std::size_t length;  // characters typed; 0 for the facility and card, whose numbers are not padded
    // True when the mode gives all four bytes; WriteAsReader refuses such a mode for a card whose
    // top byte is unknown.
    bool topByte;
};

constexpr std::size_t kHex10Digits = 10;
// 3 digits, the comma and 5 digits: "188,24910" is 9 characters.
constexpr std::size_t kGroupsWithCommaLength = kFacilityGroupDigits + 1 + kCardGroupDigits;
constexpr char kGroupsSeparator = ',';
// The mask has all its bits set from the bottom, so it is also the largest value three bytes hold.
constexpr std::uint64_t kMaxLowThreeBytes = kWg26DataMask;

// Row order matters: AllReaderModes lists the modes in it and ModesExplaining returns its matches
// in it. A new mode needs a row here, or ShapeOf answers with the first row.
constexpr std::array kModes = {
    ModeShape{ReaderMode::Decimal10, "dec10", Digits::Decimal, kWg34Digits, true},
    ModeShape{ReaderMode::Decimal8, "dec8", Digits::Decimal, kWg26Digits, false},
    ModeShape{ReaderMode::Decimal8Comma, "dec8-comma", Digits::Decimal, kGroupsWithCommaLength, false},
    ModeShape{ReaderMode::Hex8, "hex8", Digits::Hex, kCardHexDigits, true},
    ModeShape{ReaderMode::Hex8Reversed, "hex8-reversed", Digits::Hex, kCardHexDigits, true},
    ModeShape{ReaderMode::Decimal10Reversed, "dec10-reversed", Digits::Decimal, kWg34Digits, true},
    ModeShape{ReaderMode::Hex10, "hex10", Digits::Hex, kHex10Digits, true},
    ModeShape{ReaderMode::Hex6AsDecimal8, "hex6-dec8", Digits::Decimal, kWg26Digits, false},
    ModeShape{ReaderMode::FacilityCard, "fc-cn", Digits::Decimal, 0, false},
    ModeShape{ReaderMode::Frame26, "frame26", Digits::Hex,
              static_cast<std::size_t>(FrameHexDigits(kWg26FrameBits)), false},
    ModeShape{ReaderMode::Frame34, "frame34", Digits::Hex,
              static_cast<std::size_t>(FrameHexDigits(kWg34FrameBits)), true},
};

// Built from kModes at compile time, so the two orders cannot drift apart.
constexpr std::array kModeOrder = [] {
    std::array<ReaderMode, kModes.size()> order{};
    for (std::size_t i = 0; i < kModes.size(); ++i) order[i] = kModes[i].mode;
    return order;
}();

const ModeShape& ShapeOf(ReaderMode mode) {
    for (const ModeShape& shape : kModes)
        if (shape.mode == mode) return shape;
    // Reached only for a mode that has no row; the reference stays valid because kModes is static.
    return kModes.front();
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Characters, not bytes: a full-width digit typed through an input method is one.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if (!IsUtf8Continuation(c)) ++count;
    return count;
}

// The character starting at `at`, with the continuation bytes that follow it.
std::string_view CharacterAt(std::string_view text, std::size_t at) {
    // Starts one past `at`, so the result has at least one byte even when the text is broken
    // there; four bytes is the longest UTF-8 sequence.
    std::size_t end = at + 1;
    while (end < text.size() && end - at < 4 && IsUtf8Continuation(text[end])) ++end;
    return text.substr(at, end - at);
}

ReaderRead Fault(ReaderFault fault) {
    ReaderRead read;
    read.fault = fault;
    return read;
}

// `offending` is a view into `text`, so the caller must keep the typed text alive as long as it
// uses the result.
ReaderRead NotDigitAt(std::string_view text, std::size_t at, Digits digits) {
    ReaderRead read = Fault(digits == Digits::Hex ? ReaderFault::NotHexDigit : ReaderFault::NotDigit);
    read.offending = CharacterAt(text, at);
    return read;
}

ReaderRead WrongLength(std::string_view text, std::size_t expected) {
    ReaderRead read = Fault(ReaderFault::WrongLength);
    read.length = CharacterCount(text);
    read.expectedLength = expected;
    return read;
}

ReaderRead Card(CardValue card) {
    ReaderRead read;
    read.card = card;
    return read;
}

// The first character that is not a digit of the mode, skipping the one
// place where the mode writes its separator.
std::optional<std::size_t> FirstStrayCharacter(std::string_view text, Digits digits,
                                               std::optional<std::size_t> separatorAt) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a comma is skipped here. A digit in the separator's place passes this scan and is
        // caught later in ReadAsReader.
        if (separatorAt && i == *separatorAt && text[i] == kGroupsSeparator) continue;
        const bool fits = digits == Digits::Hex ? IsHexDigit(text[i]) : IsDecimalDigit(text[i]);
        if (!fits) return i;
    }
    return std::nullopt;
}

std::uint64_t HexValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) value = (value << kBitsPerHexDigit) | static_cast<std::uint64_t>(HexDigitValue(c));
    return value;
}

// Takes 64-bit numbers so that a group that is too large can be reported as typed instead of being
// cut to size. 188 and 24910 give 188 * 65536 + 24910 = 12345678, with the top byte unknown.
ReaderRead Groups(std::uint64_t facility, std::uint64_t card) {
    if (facility > kMaxFacilityGroup || card > kMaxCardGroup) {
        ReaderRead read = Fault(ReaderFault::GroupOutOfRange);
        read.facility = facility;
        read.cardGroup = card;
        return read;
    }
    return Card({static_cast<std::uint32_t>((facility << kCardGroupBits) | card), false});
}

ReaderRead Frame(const CardFormat& format, std::uint64_t frame) {
    // Hex digits hold more bits than the frame: 7 digits are 28 bits for a 26-bit frame, so the
    // top two must be zero.
    if (frame > LowBitsMask(format.bits)) return Fault(ReaderFault::ValueOutOfRange);
    const FormatReading reading = ReadInFormat(format, frame);
    // Parity is judged before the fields are used, so a frame with a failing check never yields a
    // card.
    if (reading.wrongChecks != 0) {
        ReaderRead read = Fault(ReaderFault::ParityFails);
        read.wrongChecks = reading.wrongChecks;
        read.frameBits = format.bits;
        return read;
    }
    const std::optional<CardValue> card = CardValueOfFields(format, reading.fields);
    return card ? Card(*card) : Fault(ReaderFault::ValueOutOfRange);
}

ReaderRead ReadFacilityCard(std::string_view text) {
    FieldNumbersText numbers;
    if (!ReadFieldNumbersText(text, numbers)) {
        // The parse failed without saying where. A character that is no digit, blank or separator
        // is the better answer; when there is none, the numbers themselves are not laid out as a
        // pair.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!IsDecimalDigit(text[i]) && !IsBlank(text[i]) && !IsFieldNumberSeparator(text[i]))
                return NotDigitAt(text, i, Digits::Decimal);
        return Fault(ReaderFault::NoSeparator);
    }
    // One number alone or three in a row are refused too, since neither gives exactly a facility
    // and a card.
    if (numbers.count != 2) return Fault(ReaderFault::NoSeparator);
    return Groups(numbers.values[0], numbers.values[1]);
}

}  // namespace

std::span<const ReaderMode> AllReaderModes() { return kModeOrder; }

std::string_view ReaderModeId(ReaderMode mode) { return ShapeOf(mode).id; }

std::optional<ReaderMode> ReaderModeFromId(std::string_view id) {
    for (const ModeShape& shape : kModes)
        if (shape.id == id) return shape.mode;
    return std::nullopt;
}

bool ReaderModeCarriesTopByte(ReaderMode mode) { return ShapeOf(mode).topByte; }

ReaderRead ReadAsReader(ReaderMode mode, std::string_view text) {
    if (text.empty()) return Fault(ReaderFault::Empty);
    // Must come before the length check: this mode's length is 0 in the table, which would refuse
    // every text.
    if (mode == ReaderMode::FacilityCard) return ReadFacilityCard(text);

    const ModeShape& shape = ShapeOf(mode);
    const std::optional<std::size_t> separatorAt =
        mode == ReaderMode::Decimal8Comma ? std::optional<std::size_t>{kFacilityGroupDigits} : std::nullopt;
    // A stray character says more of the read than its length: a letter in a
    // decimal mode is a reader set otherwise, or an input method.
    if (const std::optional<std::size_t> stray = FirstStrayCharacter(text, shape.digits, separatorAt))
        return NotDigitAt(text, *stray, shape.digits);
    // Only single-byte digits and perhaps the comma are left by now, so the byte size equals the
    // number of characters.
    if (text.size() != shape.length) return WrongLength(text, shape.length);

    switch (mode) {
        case ReaderMode::Decimal10:
        case ReaderMode::Decimal10Reversed: {
            const std::uint64_t value = DecimalDigitsValue(text);
            // Ten digits reach 9999999999, but four bytes end at 4294967295; without this check
            // the cast below would wrap to another card.
            if (value > kMaxCardNumber) return Fault(ReaderFault::ValueOutOfRange);
            const CardValue card{static_cast<std::uint32_t>(value), true};
            // "1315027968" is 4E61BC00 in hex; reversed it is 00BC614E, which is 12345678.
            return Card(mode == ReaderMode::Decimal10 ? card : ApplyReading(card, Reading::BytesReversed));
        }
        case ReaderMode::Decimal8:
            return Groups(DecimalDigitsValue(text.substr(0, kFacilityGroupDigits)),
                          DecimalDigitsValue(text.substr(kFacilityGroupDigits)));
        case ReaderMode::Decimal8Comma:
            // Nine digits without a comma, such as "188124910", pass both earlier checks and stop
            // here.
            if (text[kFacilityGroupDigits] != kGroupsSeparator) return Fault(ReaderFault::NoSeparator);
            return Groups(DecimalDigitsValue(text.substr(0, kFacilityGroupDigits)),
                          DecimalDigitsValue(text.substr(kFacilityGroupDigits + 1)));
        case ReaderMode::Hex8:
        case ReaderMode::Hex8Reversed: {
            // Eight hex digits are exactly 32 bits, so no range check is needed.
            const CardValue card{static_cast<std::uint32_t>(HexValue(text)), true};
            return Card(mode == ReaderMode::Hex8 ? card : ApplyReading(card, Reading::BytesReversed));
        }
        case ReaderMode::Hex10:
            // Drops the first of the five bytes, whatever it holds: "0100BC614E" gives 00BC614E.
            return Card({static_cast<std::uint32_t>(HexValue(text) & kMaxCardNumber), true});
        case ReaderMode::Hex6AsDecimal8: {
            const std::uint64_t value = DecimalDigitsValue(text);
            // Eight digits reach 99999999, while three bytes end at 16777215.
            if (value > kMaxLowThreeBytes) return Fault(ReaderFault::ValueOutOfRange);
            return Card({static_cast<std::uint32_t>(value), false});
        }
        case ReaderMode::Frame26: return Frame(H10301Format(), HexValue(text));
        case ReaderMode::Frame34: return Frame(H10306Format(), HexValue(text));
        // Already answered at the top of the function; listed so that the switch names every mode.
        case ReaderMode::FacilityCard: break;
    }
    return Fault(ReaderFault::Empty);
}

std::string_view ReaderFaultKey(ReaderFault fault) {
    switch (fault) {
        case ReaderFault::None: return "none";
        case ReaderFault::Empty: return "empty";
        case ReaderFault::NotDigit: return "notDigit";
        case ReaderFault::NotHexDigit: return "notHexDigit";
        case ReaderFault::WrongLength: return "wrongLength";
        case ReaderFault::NoSeparator: return "noSeparator";
        case ReaderFault::GroupOutOfRange: return "groupOutOfRange";
        case ReaderFault::ValueOutOfRange: return "valueOutOfRange";
        case ReaderFault::ParityFails: return "parityFails";
    }
    return "none";
}

std::optional<std::string> WriteAsReader(ReaderMode mode, const CardValue& card) {
    const ModeShape& shape = ShapeOf(mode);
    // Writing would present a top byte nobody has read as if it were known. Modes of the low three
    // bytes work either way.
    if (shape.topByte && !card.topByteKnown) return std::nullopt;
    const std::uint32_t low = card.bits & kWg26DataMask;

    // Fills from the right and drops digits that do not fit `width`, so callers must pass a value
    // that does. Zero gives a full row of zeros.
    const auto padded = [](std::uint64_t value, std::size_t width, Digits digits) {
        std::string text(width, '0');
        const std::uint64_t base = digits == Digits::Hex ? 16U : 10U;
        for (std::size_t i = width; i-- > 0 && value != 0; value /= base) text[i] = kHexDigits[static_cast<std::size_t>(value % base)];
        return text;
    };
    switch (mode) {
        case ReaderMode::Decimal10: return padded(card.bits, kWg34Digits, Digits::Decimal);
        case ReaderMode::Decimal10Reversed:
            // Reversing bytes twice gives the start value, so the step that reads this mode also
            // writes it.
            return padded(ApplyReading(card, Reading::BytesReversed).bits, kWg34Digits, Digits::Decimal);
        case ReaderMode::Decimal8:
            return padded(FacilityGroup(low), kFacilityGroupDigits, Digits::Decimal) +
                   padded(CardGroup(low), kCardGroupDigits, Digits::Decimal);
        case ReaderMode::Decimal8Comma:
            return padded(FacilityGroup(low), kFacilityGroupDigits, Digits::Decimal) + kGroupsSeparator +
                   padded(CardGroup(low), kCardGroupDigits, Digits::Decimal);
        case ReaderMode::Hex8: return padded(card.bits, kCardHexDigits, Digits::Hex);
        case ReaderMode::Hex8Reversed:
            return padded(ApplyReading(card, Reading::BytesReversed).bits, kCardHexDigits, Digits::Hex);
        // The card holds four bytes, so the first of the five is written as 00: a read of
        // "0100BC614E" comes back as "0000BC614E".
        case ReaderMode::Hex10: return padded(card.bits, kHex10Digits, Digits::Hex);
        case ReaderMode::Hex6AsDecimal8: return padded(low, kWg26Digits, Digits::Decimal);
        case ReaderMode::FacilityCard:
            return std::to_string(FacilityGroup(low)) + kGroupsSeparator + std::to_string(CardGroup(low));
        case ReaderMode::Frame26:
        case ReaderMode::Frame34: {
            const CardFormat& format = mode == ReaderMode::Frame26 ? H10301Format() : H10306Format();
            const CardValueFields fields = FieldsOfCardValue(format, card.bits);
            return FrameHexText(format.bits, EncodeFrame(format, fields));
        }
    }
    return std::nullopt;
}

// Not transitive: two cards that differ only in a known top byte are different, yet each matches
// the same three-byte read. Do not group cards by it.
bool SameCard(const CardValue& a, const CardValue& b) {
    if (a.topByteKnown && b.topByteKnown) return a.bits == b.bits;
    return (a.bits & kWg26DataMask) == (b.bits & kWg26DataMask);
}

// More than one mode can fit a single sample: "4E61614E" reads the same with its bytes reversed,
// so hex8 and hex8-reversed both explain it.
std::vector<ReaderMode> ModesExplaining(const CardValue& printed, std::string_view read) {
    std::vector<ReaderMode> modes;
    for (const ReaderMode mode : kModeOrder) {
        const ReaderRead asRead = ReadAsReader(mode, read);
        if (asRead.Fits() && SameCard(asRead.card, printed)) modes.push_back(mode);
    }
    return modes;
}

}  // namespace kavrino
