#pragma once

// What an error box shows for an error that escaped an event handler: the
// same rules for every window, whatever draws the box.

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrino {

// The message as the error box shows it: one "." is appended when the last
// character sorts after "." (any letter, digit, or character beyond ASCII,
// judged on the whole UTF-8 character); a message ending in ".", a blank,
// "!", "'", ")" or the like, and the empty message, stay as they are.
std::string EndWithFullStop(std::string message);

// A message quotes what the user typed, which may be a pasted megabyte. The
// box's main text keeps the first and last characters of the message (with
// its full stop) and puts "…" in between, so that the box fits any screen and
// is drawn at once; the whole message goes into the box's details. Characters
// are Unicode characters (code points), counted as shown.
inline constexpr std::size_t ErrorBoxHeadCharacters = 200;
inline constexpr std::size_t ErrorBoxTailCharacters = 100;
inline constexpr std::size_t ErrorBoxMaxCharacters = ErrorBoxHeadCharacters + 1 + ErrorBoxTailCharacters;
// A shown character takes at most four bytes of UTF-8.
inline constexpr std::size_t ErrorBoxTextMaxBytes = 4 * ErrorBoxMaxCharacters;

// The box's details: the whole message, up to this many characters. A
// longer one keeps its first and last characters around "…": a details field
// lays out a long run without blanks in time that grows with its square
// (100,000 digits: a second; 1,000,000: minutes).
inline constexpr std::size_t ErrorBoxDetailsMaxCharacters = 20'000;

// The box's main text: EndWithFullStop(message), made valid UTF-8 (each
// piece of bytes that is no well-formed character becomes one U+FFFD), with
// the characters that would break the line or turn the text around written
// out: C0 controls and DEL as \xHH (as kavrino-cli shows them), C1 controls,
// U+2028, U+2029 and the bidi embeddings, overrides and isolates as \uHHHH.
// Longer than ErrorBoxMaxCharacters, it keeps its first
// ErrorBoxHeadCharacters and last ErrorBoxTailCharacters characters around
// "…", never cutting a character or an escape in two. Never longer than
// ErrorBoxTextMaxBytes.
std::string ErrorBoxText(std::string_view message);

// Whether ErrorBoxText(message) left characters out: then the box also
// offers ErrorBoxDetails(message).
bool ErrorBoxTextIsShortened(std::string_view message);

// The box's details: EndWithFullStop(message) as valid UTF-8 (line breaks and
// controls kept as they are, for a multi-line field), cut in the middle with
// "…" when longer than ErrorBoxDetailsMaxCharacters.
std::string ErrorBoxDetails(std::string_view message);

}  // namespace kavrino
