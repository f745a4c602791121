#pragma once

// A desk reader types each card it reads as one of a few output modes, set in
// the reader: the WG34 number in 10 digits, the "3+5" number in 8 (with or
// without a comma), 8 or 10 hex digits, the low three bytes as 8 decimal
// digits, the bytes reversed, the facility and card of H10301, or the Wiegand
// frame itself. Two readers set differently type two numbers for one card,
// and only the number printed on a card tells which mode a reader is in.
//
// Here: how a read is read in a mode, strictly (a read short of a digit is a
// misread, never a guess), how a mode writes a card, and which modes turn a
// card into what a reader typed for it. Each front-end words the modes and
// the faults itself, from the ids and the data here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardValue.h"

namespace kavrino {

enum class ReaderMode {
    Decimal10,          // "0012345678": the 32-bit value, as WG34 numbers are written
    Decimal8,           // "18824910": facility group (3 digits) + card group (5), the low three bytes
    Decimal8Comma,      // "188,24910": the same two groups with a comma between them
    Hex8,               // "00BC614E": the four bytes, most significant first
    Hex8Reversed,       // "4E61BC00": the four bytes, least significant first
    Decimal10Reversed,  // "1315027968": the 32-bit value of the bytes reversed
    Hex10,              // "0100BC614E": five bytes, the first a version byte no card number holds
    Hex6AsDecimal8,     // "12345678": the low three bytes as one decimal number
    FacilityCard,       // "188/24910" or "188,24910": H10301's facility and card, without leading zeros
    Frame26,            // "378C29C": the 26-bit H10301 frame in hex, its parity checked
    Frame34,            // "20178C29C": the 34-bit frame of the four bytes in hex, its parity checked
};

// Every mode, most common first: the order in which modes that explain a
// sample card are offered.
[[nodiscard]] std::span<const ReaderMode> AllReaderModes();

// A stable id for each mode ("dec10", "hex8-reversed", ...), for pages,
// settings and the command line.
[[nodiscard]] std::string_view ReaderModeId(ReaderMode mode);
[[nodiscard]] std::optional<ReaderMode> ReaderModeFromId(std::string_view id);

// Whether the mode carries the card's top byte; those that do not give only
// the low three bytes, as WG26 does.
[[nodiscard]] bool ReaderModeCarriesTopByte(ReaderMode mode);

// Why a read does not fit its mode.
enum class ReaderFault {
    None,
    Empty,
    NotDigit,          // `offending` is not a decimal digit (or the mode's separator)
    NotHexDigit,       // `offending` is not a hex digit
    WrongLength,       // `length` characters where the mode has `expectedLength`
    NoSeparator,       // the groups' separator is missing
    GroupOutOfRange,   // facility group past 255 or card group past 65535 (`facility`, `card`)
    ValueOutOfRange,   // the number is past what the mode's bytes hold
    ParityFails,       // the frame's `wrongChecks` (as WrongChecks gives them) fail
};

// A stable id for each fault ("wrongLength", ...), for a front-end's table of texts.
[[nodiscard]] std::string_view ReaderFaultKey(ReaderFault fault);

struct ReaderRead {
    ReaderFault fault = ReaderFault::None;
    CardValue card;                  // when fault is None
    std::string_view offending;      // NotDigit, NotHexDigit: the character as typed (whole UTF-8 sequence)
    std::size_t length = 0;          // WrongLength: characters typed
    std::size_t expectedLength = 0;  // WrongLength: characters the mode types
    std::uint64_t facility = 0;      // GroupOutOfRange
    std::uint64_t cardGroup = 0;    // GroupOutOfRange
    std::uint64_t wrongChecks = 0;   // ParityFails
    int frameBits = 0;               // ParityFails: the frame's length

    [[nodiscard]] bool Fits() const { return fault == ReaderFault::None; }
};

// `text` (the reader's line end already taken off) read in `mode`.
[[nodiscard]] ReaderRead ReadAsReader(ReaderMode mode, std::string_view text);

// What a reader in `mode` types for `card`. A mode that carries the top byte
// needs it: for a card whose top byte is unknown it gives nullopt.
[[nodiscard]] std::optional<std::string> WriteAsReader(ReaderMode mode, const CardValue& card);

// Whether two reads may be one card: equal, or equal in the bytes both know.
[[nodiscard]] bool SameCard(const CardValue& a, const CardValue& b);

// The modes in which a reader typing `read` for the card `printed` (read
// from what is printed on it) is right, most common first; empty when none.
[[nodiscard]] std::vector<ReaderMode> ModesExplaining(const CardValue& printed, std::string_view read);

}  // namespace kavrino
