#pragma once

// Wiegand card formats as data. A frame's bits are numbered 1 to N in the
// order sent, most significant first; a frame is held in the low N bits of an
// integer, so bit p is the integer's bit N - p. Each format is one row: its
// fields (first bit, length) and its parity bits (position, even or odd, the
// positions each covers, in the order they are computed). One encoder, one
// decoder and one parity check read the rows; no format has code of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CardValue.h"

namespace kavrino {

inline constexpr int kMaxFrameBits = 64;
inline constexpr std::size_t kMaxFormatFields = 2;

enum class Parity { Even, Odd };

// The facility (a company, in the corporate formats) says whose card it is;
// the card field tells the cards of one facility apart.
enum class FieldRole { Facility, Card };

struct FormatField {
    std::string_view name;
    FieldRole role;
    int firstBit;
    int length;
};

// Positions first..last, less every skipStep-th position from skipFirst to
// skipLast (none left out while skipStep is 0): "3-34 except 5, 8, ..., 32".
struct ParityCoverage {
    int first = 0;
    int last = 0;
    int skipFirst = 0;
    int skipStep = 0;
    int skipLast = 0;
};

struct ParityBit {
    int position;
    Parity parity;
    ParityCoverage covers;
    std::uint64_t coverMask;  // the covered positions as integer bits of an N-bit frame
};

// How a format's fields make the 32-bit card value of the other columns:
// facility x 65536 + card, of which H10301 carries only the low three bytes.
enum class CardValueFit { None, LowThreeBytes, FullValue };

struct CardFormat {
    std::string_view id;
    std::span<const std::string_view> aliases;
    std::string_view label;
    int bits;
    std::span<const FormatField> fields;  // the facility first, where there is one
    std::span<const ParityBit> parity;    // in the order they are computed
    CardValueFit cardValue = CardValueFit::None;
};

[[nodiscard]] constexpr std::uint64_t LowBitsMask(int bits) {
    return bits >= kMaxFrameBits ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1U;
}

[[nodiscard]] constexpr bool Covers(const ParityCoverage& covers, int position) {
    if (position < covers.first || position > covers.last) return false;
    if (covers.skipStep == 0 || position < covers.skipFirst || position > covers.skipLast) return true;
    return (position - covers.skipFirst) % covers.skipStep != 0;
}

[[nodiscard]] constexpr ParityBit MakeParityBit(int frameBits, int position, Parity parity, ParityCoverage covers) {
    std::uint64_t mask = 0;
    for (int p = 1; p <= frameBits; ++p)
        if (Covers(covers, p)) mask |= std::uint64_t{1} << (frameBits - p);
    return ParityBit{position, parity, covers, mask};
}

namespace formats {

inline constexpr std::array<std::string_view, 1> kH10301Aliases = {"26-bit"};
inline constexpr std::array<FormatField, 2> kH10301Fields = {{{"facility", FieldRole::Facility, 2, 8},
                                                              {"card", FieldRole::Card, 10, 16}}};
inline constexpr std::array<ParityBit, 2> kH10301Parity = {MakeParityBit(26, 1, Parity::Even, {2, 13}),
                                                           MakeParityBit(26, 26, Parity::Odd, {14, 25})};

inline constexpr std::array<std::string_view, 1> kH10306Aliases = {"34-bit"};
inline constexpr std::array<FormatField, 2> kH10306Fields = {{{"facility", FieldRole::Facility, 2, 16},
                                                              {"card", FieldRole::Card, 18, 16}}};
inline constexpr std::array<ParityBit, 2> kH10306Parity = {MakeParityBit(34, 1, Parity::Even, {2, 17}),
                                                           MakeParityBit(34, 34, Parity::Odd, {18, 33})};

// H10302 and H10304 share their parity bits; bit 19 counts in both halves.
inline constexpr std::array<ParityBit, 2> k37BitParity = {MakeParityBit(37, 1, Parity::Even, {2, 19}),
                                                          MakeParityBit(37, 37, Parity::Odd, {19, 36})};
inline constexpr std::array<FormatField, 2> kH10304Fields = {{{"facility", FieldRole::Facility, 2, 16},
                                                              {"card", FieldRole::Card, 18, 19}}};
inline constexpr std::array<FormatField, 1> kH10302Fields = {{{"card", FieldRole::Card, 2, 35}}};

// Corporate 1000: two interleaved parity bits over two of every three
// positions, then bit 1 odd over all the others, the first two included.
inline constexpr std::array<std::string_view, 2> kC1000x35Aliases = {"C1k35s", "Corporate-1000-35"};
inline constexpr std::array<FormatField, 2> kC1000x35Fields = {{{"company", FieldRole::Facility, 3, 12},
                                                                {"card", FieldRole::Card, 15, 20}}};
inline constexpr std::array<ParityBit, 3> kC1000x35Parity = {
    MakeParityBit(35, 2, Parity::Even, {3, 34, 5, 3, 32}), MakeParityBit(35, 35, Parity::Odd, {2, 33, 4, 3, 31}),
    MakeParityBit(35, 1, Parity::Odd, {2, 35})};

inline constexpr std::array<std::string_view, 2> kC1000x48Aliases = {"C1k48s", "Corporate-1000-48"};
inline constexpr std::array<FormatField, 2> kC1000x48Fields = {{{"company", FieldRole::Facility, 3, 22},
                                                                {"card", FieldRole::Card, 25, 23}}};
inline constexpr std::array<ParityBit, 3> kC1000x48Parity = {
    MakeParityBit(48, 2, Parity::Even, {4, 47, 6, 3, 45}), MakeParityBit(48, 48, Parity::Odd, {3, 46, 5, 3, 44}),
    MakeParityBit(48, 1, Parity::Odd, {2, 48})};

}  // namespace formats

// Every format, in the order candidates are listed: the most common first.
inline constexpr std::array<CardFormat, 6> kCardFormats = {{
    {"H10301", formats::kH10301Aliases, "H10301 26-bit, facility 8 + card 16", 26, formats::kH10301Fields,
     formats::kH10301Parity, CardValueFit::LowThreeBytes},
    {"H10306", formats::kH10306Aliases, "H10306 34-bit, facility 16 + card 16", 34, formats::kH10306Fields,
     formats::kH10306Parity, CardValueFit::FullValue},
    {"C1000-35", formats::kC1000x35Aliases, "Corporate 1000 35-bit, company 12 + card 20", 35,
     formats::kC1000x35Fields, formats::kC1000x35Parity},
    {"H10304", {}, "H10304 37-bit, facility 16 + card 19", 37, formats::kH10304Fields, formats::k37BitParity},
    {"H10302", {}, "H10302 37-bit, no facility, card 35", 37, formats::kH10302Fields, formats::k37BitParity},
    {"C1000-48", formats::kC1000x48Aliases, "Corporate 1000 48-bit, company 22 + card 23", 48,
     formats::kC1000x48Fields, formats::kC1000x48Parity},
}};

inline constexpr const CardFormat& kH10301 = kCardFormats[0];
inline constexpr const CardFormat& kH10306 = kCardFormats[1];

// By id or alias, case ignored; null for a name no format has.
[[nodiscard]] const CardFormat* FindCardFormat(std::string_view name);

// Field values in the order of the format's fields.
using FieldValues = std::array<std::uint64_t, kMaxFormatFields>;

[[nodiscard]] constexpr std::uint64_t FieldMax(const FormatField& field) { return LowBitsMask(field.length); }

// The facility field, or null for a format without one.
[[nodiscard]] const FormatField* FacilityField(const CardFormat& format);

// The first field whose value does not fit its length, or null.
[[nodiscard]] const FormatField* FieldOutOfRange(const CardFormat& format, const FieldValues& values);

// The frame of the fields (each cut to its length) with every parity bit set.
[[nodiscard]] std::uint64_t EncodeFrame(const CardFormat& format, const FieldValues& values);

// The fields of a frame (its low format.bits bits); parity is not looked at.
[[nodiscard]] FieldValues DecodeFrame(const CardFormat& format, std::uint64_t frame);

// Which parity bits of a frame are wrong: bit i set when format.parity[i] is.
[[nodiscard]] std::uint32_t WrongParityBits(const CardFormat& format, std::uint64_t frame);

// "2-13", "3-34 except 5, 8, ..., 32": the positions a parity bit covers.
[[nodiscard]] std::string CoverageText(const ParityCoverage& covers);

// The frame in upper-case hex, one digit a started 4 bits (leading zeros kept),
// or as its bits; both keep the frame's length in view.
[[nodiscard]] std::string FrameHexText(int bits, std::uint64_t frame);
[[nodiscard]] std::string FrameBinaryText(int bits, std::uint64_t frame);
[[nodiscard]] constexpr int FrameHexDigits(int bits) { return (bits + kBitsPerHexDigit - 1) / kBitsPerHexDigit; }

// The card value of an H10301 or H10306 frame's fields (nullopt for a format
// whose fields are not a card value), and the fields of a card value.
[[nodiscard]] std::optional<CardValue> CardValueOfFields(const CardFormat& format, const FieldValues& values);
[[nodiscard]] FieldValues FieldsOfCardValue(const CardFormat& format, std::uint32_t bits);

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
