/*
 * Makes text of unknown content fit to show: broken UTF-8 is replaced or written as hex, and
 * control and direction characters are written out on request. DecodeAt finds the next piece,
 * NextUnit decides how it is shown and how much room it takes, and AppendUnit writes it. Measuring
 * and writing both step through NextUnit, so they split a text at the same places. AppendShownText
 * uses this to measure first and then cut the middle out of a long text, and the terminal and
 * quoted forms are that cut with fixed settings.
 */
#include "ShownText.h"

#include <algorithm>
#include <array>
#include <span>

#include "CardShape.h"

namespace kavrino {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kEscapedByteLength = 4;        // \xHH
constexpr std::size_t kEscapedCodePointLength = 6;   // \uHHHH

// Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

using Decoded = Utf8Piece;

// One character from text[at] on. A piece that goes wrong is the longest
// start of a sequence that could have been well-formed (so "\xE5\x8D" is one
// piece, as Unicode recommends); the second byte's range rules out overlong
// forms, surrogates and values beyond U+10FFFF.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    // `at` must lie inside the text; nothing here checks it.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80U) return {lead, 1, true};
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        codePoint = lead & 0x0FU;
        // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 would spell the
        // surrogate U+D800.
        low = lead == 0xE0U ? 0xA0U : 0x80U;
        high = lead == 0xEDU ? 0x9FU : 0xBFU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        codePoint = lead & 0x07U;
        // F0 needs 90 or more to reach U+10000; F4 90 80 80 would be U+110000, past the last code
        // point.
        low = lead == 0xF0U ? 0x90U : 0x80U;
        high = lead == 0xF4U ? 0x8FU : 0xBFU;
    } else {
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // `i` counts the bytes that were good so far and is at least 1, so callers move on. The
        // byte that did not fit is not taken and starts the next piece.
        if (at + i >= text.size()) return {0, i, false};
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) return {0, i, false};
        // The narrowed range holds for the second byte only.
        low = 0x80U;
        high = 0xBFU;
        // E5 8D 81 goes 5, 14D, 5341: each byte adds six bits.
        codePoint = (codePoint << 6U) | (byte & 0x3FU);
    }
    return {codePoint, length, true};
}

// Characters that would break the line or turn the text around them.
bool WrittenOut(char32_t codePoint) {
    return codePoint < 0x20U || (codePoint >= 0x7FU && codePoint <= 0x9FU) || codePoint == 0x2028U ||
           codePoint == 0x2029U || (codePoint >= 0x202AU && codePoint <= 0x202EU) ||
           (codePoint >= 0x2066U && codePoint <= 0x2069U);
}

struct CodePointRange {
    char32_t first;
    char32_t last;
};

bool InRanges(char32_t codePoint, std::span<const CodePointRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [codePoint](const CodePointRange& range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

// Terminal widths of the common cases: combining marks and zero-width format
// characters take no column, East Asian wide and full-width characters and
// most emoji take two.
constexpr std::array kZeroWidth = {
    CodePointRange{0x0300, 0x036F}, CodePointRange{0x0483, 0x0489}, CodePointRange{0x0591, 0x05BD},
    CodePointRange{0x0610, 0x061A}, CodePointRange{0x064B, 0x065F}, CodePointRange{0x1AB0, 0x1AFF},
    CodePointRange{0x1DC0, 0x1DFF}, CodePointRange{0x200B, 0x200F}, CodePointRange{0x2060, 0x2064},
    CodePointRange{0x20D0, 0x20FF}, CodePointRange{0xFE00, 0xFE0F}, CodePointRange{0xFE20, 0xFE2F},
    CodePointRange{0xFEFF, 0xFEFF}, CodePointRange{0xE0100, 0xE01EF},
};
constexpr std::array kDoubleWidth = {
    CodePointRange{0x1100, 0x115F},   CodePointRange{0x2E80, 0x303E},   CodePointRange{0x3041, 0x33FF},
    CodePointRange{0x3400, 0x4DBF},   CodePointRange{0x4E00, 0x9FFF},   CodePointRange{0xA000, 0xA4CF},
    CodePointRange{0xAC00, 0xD7A3},   CodePointRange{0xF900, 0xFAFF},   CodePointRange{0xFE30, 0xFE4F},
    CodePointRange{0xFF00, 0xFF60},   CodePointRange{0xFFE0, 0xFFE6},   CodePointRange{0x1F300, 0x1F64F},
    CodePointRange{0x1F900, 0x1F9FF}, CodePointRange{0x20000, 0x3FFFD},
};

std::size_t TerminalColumns(char32_t codePoint) {
    if (InRanges(codePoint, kZeroWidth)) return 0;
    if (InRanges(codePoint, kDoubleWidth)) return 2;
    // Characters in neither table, such as U+00E9, count as one column.
    return 1;
}

// One step of a text as shown: a character as it is, a character or a
// broken piece written out, or a broken piece replaced.
struct Unit {
    enum class Kind { Copied, EscapedBytes, EscapedCodePoint, Replaced };
    Kind kind = Kind::Copied;
    // Never 0, or the loops that add it to their position would not end.
    std::size_t bytes = 1;       // taken from the text
    std::size_t characters = 1;  // shown
    std::size_t columns = 1;     // on a terminal
    char32_t codePoint = 0;
};

Unit NextUnit(std::string_view text, std::size_t at, ControlCharacters controls) {
    // The default unit is one byte, one character, one column; its codePoint stays 0.
    if (IsPrintableAscii(text[at])) return {};
    const Decoded decoded = DecodeAt(text, at);
    const bool writeOut = controls == ControlCharacters::WrittenOut;
    if (!decoded.wellFormed) {
        if (!writeOut) return {Unit::Kind::Replaced, decoded.length, 1, 1, 0};
        // Each byte of a broken piece takes four characters, so a piece of two takes 8.
        const std::size_t shown = kEscapedByteLength * decoded.length;
        return {Unit::Kind::EscapedBytes, decoded.length, shown, shown, 0};
    }
    if (writeOut && WrittenOut(decoded.codePoint)) {
        const std::size_t shown = decoded.codePoint <= 0x7FU ? kEscapedByteLength : kEscapedCodePointLength;
        return {Unit::Kind::EscapedCodePoint, decoded.length, shown, shown, decoded.codePoint};
    }
    return {Unit::Kind::Copied, decoded.length, 1, TerminalColumns(decoded.codePoint), decoded.codePoint};
}

void AppendHex(std::string& out, char32_t value, std::size_t digits) {
    for (std::size_t digit = digits; digit-- > 0;) out += kHexDigits[(value >> (static_cast<std::size_t>(kBitsPerHexDigit) * digit)) & 0xFU];
}

void AppendUnit(std::string& out, std::string_view bytes, const Unit& unit) {
    switch (unit.kind) {
        case Unit::Kind::Copied: out += bytes; return;
        case Unit::Kind::Replaced: out += kReplacementCharacter; return;
        case Unit::Kind::EscapedBytes:
            for (const char byte : bytes) {
                out += "\\x";
                AppendHex(out, static_cast<unsigned char>(byte), 2);
            }
            return;
        case Unit::Kind::EscapedCodePoint:
            // NextUnit chose the form and left it only in the character count, so the two must
            // change together.
            if (unit.characters == kEscapedByteLength) {
                out += "\\x";
                AppendHex(out, unit.codePoint, 2);
            } else {
                out += "\\u";
                AppendHex(out, unit.codePoint, 4);
            }
            return;
    }
}

// What a unit uses up of a limit. It counts at least one even for marks that take no column, so a
// long run of them cannot grow the output without bound.
std::size_t Weight(const Unit& unit, TextMeasure measure) {
    return measure == TextMeasure::Characters ? unit.characters : std::max<std::size_t>(unit.columns, 1);
}

// What a unit really takes when shown: "e" with U+0301 is one column, though its weight is 2.
std::size_t Size(const Unit& unit, TextMeasure measure) {
    return measure == TextMeasure::Characters ? unit.characters : unit.columns;
}

// Appends text[from, to) as shown; returns its size. Runs of printable
// ASCII, all a card text or most of a pasted megabyte is, go in one piece.
std::size_t AppendRange(std::string& out, std::string_view text, std::size_t from, std::size_t to,
                        ControlCharacters controls, TextMeasure measure) {
    std::size_t size = 0;
    for (std::size_t at = from; at < to;) {
        std::size_t plain = at;
        while (plain < to && IsPrintableAscii(text[plain])) ++plain;
        if (plain > at) {
            out.append(text, at, plain - at);
            size += plain - at;
            at = plain;
            continue;
        }
        // Decoding may look past `to`, so `to` must be the end of a unit, as the text's end and
        // AppendShownText's head end are.
        const Unit unit = NextUnit(text, at, controls);
        AppendUnit(out, text.substr(at, unit.bytes), unit);
        size += Size(unit, measure);
        at += unit.bytes;
    }
    return size;
}

}  // namespace

Utf8Piece DecodeUtf8At(std::string_view text, std::size_t at) { return DecodeAt(text, at); }

std::string ShowText(std::string_view text, ControlCharacters controls) {
    std::string shown;
    shown.reserve(text.size());
    AppendRange(shown, text, 0, text.size(), controls, TextMeasure::Characters);
    return shown;
}

// Adds up weights, so in terminal columns the result can be more than the text really takes.
std::size_t ShownSize(std::string_view text, ControlCharacters controls, TextMeasure measure) {
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (IsPrintableAscii(text[at])) {
            ++size;
            ++at;
            continue;
        }
        const Unit unit = NextUnit(text, at, controls);
        size += Weight(unit, measure);
        at += unit.bytes;
    }
    return size;
}

std::size_t AppendShownText(std::string& out, std::string_view text, ControlCharacters controls,
                            TextMeasure measure, std::size_t head, std::size_t tail) {
    const std::size_t total = ShownSize(text, controls, measure);
    // The 1 is the ellipsis. With 10 and 10, a text of 21 is shown whole, since a cut would save
    // nothing.
    if (total <= head + 1 + tail) return AppendRange(out, text, 0, text.size(), controls, measure);

    std::size_t at = 0;
    std::size_t weightBefore = 0;
    std::size_t headSize = 0;
    while (at < text.size()) {
        const Unit unit = NextUnit(text, at, controls);
        // A unit goes in whole or not at all, so an escape is never split.
        if (weightBefore + Weight(unit, measure) > head) break;
        weightBefore += Weight(unit, measure);
        headSize += Size(unit, measure);
        at += unit.bytes;
    }
    const std::size_t headEnd = at;
    // The end: every character shown at or after place total - tail, less a
    // leading mark that takes no column.
    while (at < text.size()) {
        if (IsPrintableAscii(text[at])) {
            // total - weightBefore is what is left from here on; with a total of 30 and a tail of
            // 10, plain text resumes after the first 20.
            if (total - weightBefore <= tail) break;
            ++weightBefore;
            ++at;
            continue;
        }
        const Unit unit = NextUnit(text, at, controls);
        // A mark at the start of the tail would attach itself to the ellipsis.
        if (total - weightBefore <= tail && unit.columns > 0) break;
        weightBefore += Weight(unit, measure);
        at += unit.bytes;
    }
    AppendRange(out, text, 0, headEnd, controls, measure);
    out += kShownTextEllipsis;
    // Returns sizes, not weights, so the caller learns the room really taken.
    return headSize + 1 + AppendRange(out, text, at, text.size(), controls, measure);
}

std::size_t AppendForTerminal(std::string& out, std::string_view text, std::size_t maxColumns) {
    // Without this, the tail below would wrap around to a huge number.
    if (maxColumns == 0) return 0;
    // 80 columns give 40 before the ellipsis and 39 after it.
    const std::size_t head = maxColumns / 2;
    return AppendShownText(out, text, ControlCharacters::WrittenOut, TextMeasure::TerminalColumns, head,
                           maxColumns - 1 - head);
}

// With `ends` at 10, at most 21 characters stand between the quotes.
std::string QuotedText(std::string_view text, std::size_t ends) {
    std::string quoted = "'";
    AppendShownText(quoted, text, ControlCharacters::WrittenOut, TextMeasure::Characters, ends, ends);
    quoted += "'";
    return quoted;
}

}  // namespace kavrino
