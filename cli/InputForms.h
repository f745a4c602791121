#pragma once

// The written forms a card arrives in, one per input line, and how each is
// read into the card's value.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CardValue.h"
#include "ReaderModes.h"

namespace kavrino::cli {

enum class InputForm { Wg34, Hex, Wg26, Frame26, Frame34, Frame, FcCn, Auto };

// The forms of one card value, which ReadCard reads.
inline constexpr std::array kInputForms = {InputForm::Wg34, InputForm::Hex, InputForm::Wg26, InputForm::Frame26,
                                           InputForm::Frame34};
// The forms of a card in a Wiegand format, read by the card-format rows.
// --from auto reads a line every way it can be read, in either kind of row.
inline constexpr std::array kFormatInputForms = {InputForm::Frame, InputForm::FcCn, InputForm::Auto};

[[nodiscard]] constexpr bool IsFormatInputForm(InputForm form) {
    return form == InputForm::Frame || form == InputForm::FcCn || form == InputForm::Auto;
}

[[nodiscard]] std::string_view InputFormName(InputForm form);
[[nodiscard]] std::optional<InputForm> InputFormFromName(std::string_view name);

// Forms that carry only the low three bytes, so that --top-byte means something.
[[nodiscard]] bool CarriesOnlyLowThreeBytes(InputForm form);

struct CardRead {
    CardValue value;
    bool readAsHex = false;        // a WG34 text with a hex prefix ("$FF", "0x1F")
    bool wg26ZeroFilled = false;   // a WG26 number of fewer than 8 digits
    bool wideForms = false;        // full-width characters, as a Chinese input method types them, read as ASCII
    std::string error;             // why the text did not read; empty when it did
};

// Reads one input text (already trimmed) in one of kInputForms. Returns false, with `read.error`
// set, when the text is not a card in `form`. `topByte` completes the value of
// a form that carries only the low three bytes. The card-format forms give
// rows of their own (FormatRows) and are never read here.
bool ReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read);

// Reads one line (already trimmed) strictly as a desk reader in `mode` types
// a card, its full-width characters as ASCII. Returns false, with `read.error`
// saying why in words, when the line does not fit the mode. `topByte`
// completes a mode that does not carry the card's top byte.
bool ReadReaderLine(ReaderMode mode, std::string_view text, std::optional<std::uint8_t> topByte, CardRead& read);

// The ids of the modes that do not carry the card's top byte, in the core's order, joined by ", ".
[[nodiscard]] std::string ReaderModeIdsWithoutTopByte();

// What a reader in `mode` types for the card the examples use.
[[nodiscard]] std::string ReaderModeExample(ReaderMode mode);

// "0C", "c", "0x0C": one byte in hex, for --top-byte.
[[nodiscard]] std::optional<std::uint8_t> ParseTopByte(std::string_view text);

}  // namespace kavrino::cli
