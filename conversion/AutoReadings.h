#pragma once

// Whatever a user has in hand, one line of it: every way the line can be read
// as a card, each with the reason it ranks where it does. A line may hold a
// WG34 number (10 digits), a WG26 number (8 digits), the facility and card
// numbers ("188,12345", "188/12345"), a card's printed line with both
// ("0012345678 188,24910"), hex bytes ("0C A7 3E 51"), a frame as a reader
// logs it (hex, 0x optional, or 0b and its bits), or the 6 or 8 hex digits of
// a WG26 or WG34 card without its parity bits. Digits only may also be hex:
// those readings are listed too, after the decimal ones.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CardFormats.h"
#include "CardLayout.h"
#include "CardValue.h"
#include "Readings.h"

namespace kavrino {

// A line longer than this is refused before it is read.
inline constexpr std::size_t kMaxAutoLineLength = 4096;

enum class AutoReadKind { Wg34, Wg26, FcCn, Printed, Hex, Frame, DataWithoutParity };

// As read_as names it: "wg34", "wg26", "fc-cn", "printed", "hex", "frame",
// "data-without-parity". A reading in a format adds ":" and the format's id.
[[nodiscard]] std::string_view AutoReadKindName(AutoReadKind kind);

// What the core found about a reading, as data: each front-end words it in
// its own language. The values are the arguments, as texts.
enum class AutoReasonKind {
    Wg34,             // a 10-digit WG34 number
    Wg34ZeroFilled,   // a WG34 number of fewer digits
    Wg26,
    Wg26ZeroFilled,
    Hex,              // 4 hex bytes
    HexZeroFilled,
    PrintedAgree,     // a printed line whose numbers agree
    PrintedDisagree,  // {WG34 number, its facility, its card, the pair as printed}
    FieldsFit,        // {format id}
    FieldsLeftOut,    // {field name, ...}: taken as 0
    NoParityBits,     // the format has none
    ParityOk,
    FixedBitsOk,      // no parity, but fixed bits, and they are right
    AnyFrameFits,     // neither parity nor fixed bits
    ParityBitWrong,   // {position}
    FixedBitWrong,    // {position}
    ParityAdded,      // {format id}: 6 or 8 hex digits, the card as sent without parity
    DecimalAsHex,
    WideForms,        // full-width characters or the ideographic space read as ASCII
    Turned,           // {reading tag}: the frame as another reader sent it
    // The line's verdict.
    VerdictPass,         // {format id}: its checks pass
    VerdictFixedPass,    // {format id}: its fixed bits are right, it has no parity
    VerdictNearest,      // {format id, position, ...}: no format's checks pass; the nearest and its failing bits
    VerdictTurnedPass,   // {reading tag, format id}: passes as another reader sent it
    VerdictNothingChecks,  // {format id}: nothing checks the best reading
};

inline constexpr std::array kAllAutoReasonKinds = {
    AutoReasonKind::Wg34,           AutoReasonKind::Wg34ZeroFilled,  AutoReasonKind::Wg26,
    AutoReasonKind::Wg26ZeroFilled, AutoReasonKind::Hex,             AutoReasonKind::HexZeroFilled,
    AutoReasonKind::PrintedAgree,   AutoReasonKind::PrintedDisagree, AutoReasonKind::FieldsFit,
    AutoReasonKind::FieldsLeftOut,  AutoReasonKind::NoParityBits,    AutoReasonKind::ParityOk,
    AutoReasonKind::FixedBitsOk,    AutoReasonKind::AnyFrameFits,    AutoReasonKind::ParityBitWrong,
    AutoReasonKind::FixedBitWrong,  AutoReasonKind::ParityAdded,     AutoReasonKind::DecimalAsHex,
    AutoReasonKind::WideForms,      AutoReasonKind::Turned,          AutoReasonKind::VerdictPass,
    AutoReasonKind::VerdictFixedPass, AutoReasonKind::VerdictNearest, AutoReasonKind::VerdictTurnedPass,
    AutoReasonKind::VerdictNothingChecks,
};

struct AutoReason {
    AutoReasonKind kind = AutoReasonKind::Wg34;
    std::vector<std::string> values;
    bool operator==(const AutoReason&) const = default;
};

// The kind as a key for a front-end's table of texts: "wg34", "printedDisagree", ...
[[nodiscard]] std::string_view AutoReasonKey(AutoReasonKind kind);

// What a frame's checks say of it, as reasons: parity ok, fixed bits ok,
// nothing checks it, or each failing bit.
[[nodiscard]] std::vector<AutoReason> ChecksReasons(const FormatReading& frame);

// The reasons in English, as kavrino-cli writes them: "parity ok; decimal digits read as hex".
[[nodiscard]] std::string ReasonsInWords(const std::vector<AutoReason>& reasons);

struct AutoReading {
    AutoReadKind kind = AutoReadKind::Wg34;
    // "wg34", "wg26", "printed", "hex"; in a format: "fc-cn:H10301",
    // "frame:H10301", "data-without-parity:H10301".
    std::string readAs;
    // The card value, or its low three bytes (topByteKnown false), where the
    // reading has one: every reading but those in a format whose fields are
    // no card value.
    std::optional<CardValue> card;
    // The frame in a format: fc-cn, frame and data-without-parity readings.
    // Its format points into the catalog the line was read with.
    std::optional<FormatReading> frame;
    // False: a check fails (a frame's parity or fixed bit), or a printed
    // line's numbers disagree.
    bool consistent = true;
    // The text has just the digits the form writes (10 for WG34, 8 for WG26,
    // 4 hex bytes, a value for every field); false when some are taken as 0.
    bool exact = true;
    // A check confirms the reading: parity bits that pass, printed numbers
    // that agree.
    bool confirmed = false;
    // A text of decimal digits only, read here as hex.
    bool decimalAsHex = false;
    // A frame as another reader would have sent it; AsRead for all else.
    Reading turn = Reading::AsRead;
    // Why it ranks there, as data, filled once.
    std::vector<AutoReason> reasons;
    // The same in English (ReasonsInWords): "parity ok", "bit 26 wrong".
    std::string note;
};

// The one ranking of a line's readings: true when `a` is listed before `b`.
// As-read readings first; among them, by evidence as RankReadings ranks
// formats: checks that pass, checks that fail (fewest failing bits first), a
// format nothing checks; a printed line whose numbers disagree fails one check.
[[nodiscard]] bool AutoRanksBefore(const AutoReading& a, const AutoReading& b);

// Every way `line` (already trimmed) can be read, best first (AutoRanksBefore).
// Frames are read in every format of `catalog`, in its order. Returns false,
// with `error` set, when no reading works: none at all (empty `readings`), or
// only readings that fail a check or disagree, which are still given, to show.
bool ReadEveryWay(std::string_view line, const FormatCatalog& catalog, std::vector<AutoReading>& readings,
                  std::string& error);

// The line's verdict from its ranked readings, first in every front-end:
// "H10301: parity ok", or "no format's checks pass; nearest: H10301, bit 26
// fails". Empty for no readings.
[[nodiscard]] std::vector<AutoReason> LineVerdict(const std::vector<AutoReading>& readings);


}  // namespace kavrino
