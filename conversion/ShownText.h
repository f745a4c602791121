#pragma once

// How a text from outside (a pasted field, a line of a card list) is shown to
// a person: as well-formed UTF-8, with whatever would act on the display
// written out, and cut in the middle when it is too long to show whole. One
// rule for the windows' error boxes and kavrino-cli's tables and reports, so
// that both show the same text the same way.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrino {

// What happens to the characters that would act on the display.
enum class ControlCharacters {
    // Written out, for one line that shows the text as it is: C0 controls and
    // DEL as \xHH; C1 controls, U+2028, U+2029 and the bidi embeddings,
    // overrides and isolates (U+202A to U+202E, U+2066 to U+2069), which
    // would break the line or turn the text around it, as \uHHHH; and each
    // byte of a piece that is no well-formed UTF-8 as \xHH.
    WrittenOut,
    // Kept as they are, for a multi-line field that shows line breaks; a
    // piece of bytes that is no well-formed character becomes one U+FFFD.
    Kept,
};

// How the size of a shown text is counted against a limit.
enum class TextMeasure {
    // Each Unicode character one, an escape as many as it is long.
    Characters,
    // Terminal columns: East Asian wide characters and most emoji two,
    // combining marks and zero-width characters none (but one towards a
    // limit, so that a run of them stays short in bytes too), an escape as
    // many as it is long. Terminals differ on the rare cases.
    TerminalColumns,
};

// One character of UTF-8 from text[at] on: its code point and the bytes it
// takes (at least 1). A piece that goes wrong is the longest start of a
// sequence that could have been well-formed, as Unicode recommends.
struct Utf8Piece {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool wellFormed = true;
};
[[nodiscard]] Utf8Piece DecodeUtf8At(std::string_view text, std::size_t at);

// "…", U+2026: where a shortened text leaves its middle out.
inline constexpr std::string_view kShownTextEllipsis = "\xE2\x80\xA6";

// The whole text as shown.
[[nodiscard]] std::string ShowText(std::string_view text, ControlCharacters controls);

// The size of the whole text as shown, counted as towards a limit.
[[nodiscard]] std::size_t ShownSize(std::string_view text, ControlCharacters controls, TextMeasure measure);

// Appends `text` as shown. When its size is more than head + 1 + tail, only
// its first `head` and last `tail` around "…" (one more), cutting only
// between characters and never in an escape, and the end never starting
// with a mark cut off from its letter. Returns what the appended text
// takes: characters, or terminal columns.
std::size_t AppendShownText(std::string& out, std::string_view text, ControlCharacters controls,
                            TextMeasure measure, std::size_t head, std::size_t tail);

// `text` in single quotes, as an error quotes what the user gave: its
// controls written out, and at most `ends` characters kept at each end.
[[nodiscard]] std::string QuotedText(std::string_view text, std::size_t ends);

// For a terminal: `text` with its controls written out, in at most
// `maxColumns` columns (the start gets the odd column). Returns the columns
// taken.
std::size_t AppendForTerminal(std::string& out, std::string_view text, std::size_t maxColumns);

}  // namespace kavrino
