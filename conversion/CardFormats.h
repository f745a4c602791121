#pragma once

// Wiegand card formats as data. A frame's bits are numbered 1 to N in the
// order sent, most significant first; a frame is held in the low N bits of an
// integer, so bit p is the integer's bit N - p. Every format, built-in or a
// user's own, is one line of the layout language (CardLayout.h) read into a
// CardFormat: its fields (first bit, length), its fixed bits and its parity
// bits (position, even or odd, the positions each covers, in the order they
// are computed). One encoder, one decoder and one check read them; no format
// has code of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardValue.h"

namespace kavrino {

inline constexpr int kMaxFrameBits = 64;
// A layout may name this many fields; every format known has at most three.
inline constexpr std::size_t kMaxFormatFields = 16;

enum class Parity { Even, Odd };

// The facility (a company, in the corporate formats) says whose card it is;
// the card field tells the cards of one facility apart. Any other field (an
// issue level, an OEM code) is shown and encoded like them.
enum class FieldRole { Facility, Card, Other };

struct FormatField {
    std::string name;  // as the layout names it: fc, cn, oem, issue
    std::string word;  // as messages name it: facility, company, card, oem
    FieldRole role = FieldRole::Other;
    int firstBit = 0;
    int length = 0;
};

struct ParityBit {
    int position = 0;
    Parity parity = Parity::Even;
    std::uint64_t coverMask = 0;  // the covered positions as integer bits of the frame
};

struct FixedBit {
    int position = 0;
    bool one = false;
};

// How a format's fields make the 32-bit card value of the other columns:
// facility x 65536 + card, of which H10301 carries only the low three bytes.
enum class CardValueFit { None, LowThreeBytes, FullValue };

// How a format is known: a public frame with its printed numbers decodes with
// its parity right; two public sources agree on every bit; one source only;
// the user's own layout.
enum class Confidence { Verified, Documented, Reference, Custom };

struct CardFormat {
    std::string id;  // name=, or "custom" for a layout without one
    std::vector<std::string> aliases;
    std::string label;
    int bits = 0;
    std::vector<FormatField> fields;  // the facility, the card, then the others as the layout names them
    std::vector<ParityBit> parity;    // in the order they are computed
    std::vector<FixedBit> fixed;      // in the order of their positions
    std::uint64_t skipMask = 0;       // bits of any value
    std::uint64_t oneMask = 0;        // the fixed bits that are 1, as integer bits of the frame
    CardValueFit cardValue = CardValueFit::None;
    Confidence confidence = Confidence::Custom;
    std::string source;               // where a built-in format is published
    bool named = false;               // the layout gave name=
};

[[nodiscard]] constexpr std::uint64_t LowBitsMask(int bits) {
    return bits >= kMaxFrameBits ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1U;
}

// The integer bit of 1-based position `position` in a frame of `bits` bits.
[[nodiscard]] constexpr std::uint64_t PositionBit(int bits, int position) {
    return std::uint64_t{1} << (bits - position);
}

// The formats Kavrino knows, in the order candidates of one verdict and
// confidence are listed: the most common first.
[[nodiscard]] std::span<const CardFormat> BuiltInFormats();
[[nodiscard]] const CardFormat& H10301Format();
[[nodiscard]] const CardFormat& H10306Format();

// By id or alias, case ignored, in `formats`; null for a name none has.
[[nodiscard]] const CardFormat* FindCardFormat(std::span<const CardFormat> formats, std::string_view name);
[[nodiscard]] const CardFormat* FindCardFormat(std::string_view name);  // among the built-in formats

[[nodiscard]] std::string_view ConfidenceName(Confidence confidence);

// Field values in the order of the format's fields.
using FieldValues = std::array<std::uint64_t, kMaxFormatFields>;

[[nodiscard]] constexpr std::uint64_t FieldMax(const FormatField& field) { return LowBitsMask(field.length); }

// The facility or card field, or null for a format without one.
[[nodiscard]] const FormatField* FacilityField(const CardFormat& format);
[[nodiscard]] const FormatField* CardField(const CardFormat& format);

// The first field whose value does not fit its length, or null.
[[nodiscard]] const FormatField* FieldOutOfRange(const CardFormat& format, const FieldValues& values);

// The frame of the fields (each cut to its length; a field past the values
// given is 0), the fixed bits as they must be, skipped bits 0, and every
// parity bit set.
[[nodiscard]] std::uint64_t EncodeFrame(const CardFormat& format, std::span<const std::uint64_t> values);

// The fields of a frame (its low format.bits bits); the checks are not looked at.
[[nodiscard]] FieldValues DecodeFrame(const CardFormat& format, std::uint64_t frame);

// A format's checks are its parity bits in the order computed, then its fixed
// bits. Bit i of the result is set when check i is wrong.
[[nodiscard]] std::uint64_t WrongChecks(const CardFormat& format, std::uint64_t frame);
[[nodiscard]] std::size_t CheckCount(const CardFormat& format);
// The frame position check i looks at.
[[nodiscard]] int CheckPosition(const CardFormat& format, std::size_t check);
// Whether a frame of this format can be checked at all.
[[nodiscard]] inline bool HasChecks(const CardFormat& format) { return CheckCount(format) != 0; }

// The positions of `mask` (integer bits of a frame of `bits` bits) in words:
// "2-13", "3-34 except 5, 8, ..., 32", "1, 9, 17, 25".
[[nodiscard]] std::string PositionsInWords(int bits, std::uint64_t mask);

// The frame in upper-case hex, one digit a started 4 bits (leading zeros kept),
// or as its bits; both keep the frame's length in view.
[[nodiscard]] std::string FrameHexText(int bits, std::uint64_t frame);
[[nodiscard]] std::string FrameBinaryText(int bits, std::uint64_t frame);
[[nodiscard]] constexpr int FrameHexDigits(int bits) { return (bits + kBitsPerHexDigit - 1) / kBitsPerHexDigit; }

// The card value of an H10301 or H10306 frame's fields (nullopt for a format
// whose fields are not a card value), and the fields of a card value.
[[nodiscard]] std::optional<CardValue> CardValueOfFields(const CardFormat& format, const FieldValues& values);
// The facility and card fields of a card value, the only fields of H10301 and H10306.
using CardValueFields = std::array<std::uint64_t, 2>;
[[nodiscard]] CardValueFields FieldsOfCardValue(const CardFormat& format, std::uint32_t bits);

// One frame read in one format, with its checks' verdict.
struct FormatReading {
    const CardFormat* format = nullptr;
    std::uint64_t frame = 0;
    FieldValues fields{};
    std::uint64_t wrongChecks = 0;  // as WrongChecks gives it
};

[[nodiscard]] FormatReading ReadInFormat(const CardFormat& format, std::uint64_t frame);

// "bit 1 wrong; bit 37 wrong": the checked bits of a reading that are wrong,
// in the order checked.
void AppendWrongChecks(std::string& out, const FormatReading& reading);

// What a format without a single check says of any frame of its length.
inline constexpr std::string_view kAnyFrameFitsNote = "no parity: any frame of this length fits";

// What a reading's checks (parity and fixed bits) say of it.
enum class Evidence { ChecksPass, ChecksFail, NothingChecks };
[[nodiscard]] Evidence EvidenceOf(const FormatReading& reading);

// How candidates are ranked, the one rule: those whose checks pass; then
// those whose checks fail, fewest failing bits first; then those of a format
// with neither parity nor fixed bits, which any frame of its length fits.
// Within each, by confidence (verified, documented, reference, the user's
// own), then in the order given (the table's, most common first). Stable.
void RankReadings(std::vector<FormatReading>& readings);
[[nodiscard]] bool RanksBefore(const FormatReading& a, const FormatReading& b);

// A frame as written in a reader's log: hex digits (optionally after 0x), or
// 0b and the bits as sent.
struct FrameText {
    std::uint64_t frame = 0;
    int digits = 0;        // as written, leading zeros included
    bool binary = false;
    bool overflows = false;  // more than 64 bits after the leading zeros
};

enum class FrameTextError { None, NoDigits, NotDigits };

// Reads `text`. A text starting with 0b is binary unless it is exactly
// `hexCharacters` long (the hex digits of a frame whose length is known), as
// kavrino writes "0B64895" for a 26-bit frame. With no length known
// (`hexCharacters` 0), it is binary only when every digit after 0b is 0 or 1.
[[nodiscard]] FrameTextError ReadFrameText(std::string_view text, int hexCharacters, FrameText& out);

// Whether a written frame can be `bits` long: a binary frame has as many bits
// as digits; d hex digits hold 4d-3 to 4d bits, the unused high bits zero, or
// any length the value fits in when the length is fixed by the user.
[[nodiscard]] bool FrameTextFits(const FrameText& text, int bits, bool lengthFixed);

}  // namespace kavrino
