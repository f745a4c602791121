/*
 * Turns one typed line, a frame followed by the numbers printed on the card, into a sample.
 * ReadLearnSample narrows and trims the line, splits it at the first blank, reads the frame and
 * the lengths it can have, then hands the rest to ReadPrinted. The first problem stops the
 * reading, with its reason in `error`. The sample may be partly filled by then, so callers should
 * use it only after a true result.
 */
#include "LayoutLearning.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "CardShape.h"
#include "CardTexts.h"
#include "LayoutSearch.h"
#include "LearnTexts.h"
#include "ShownText.h"

namespace kavrino {
namespace {

using learning::Fill;
using learning::LengthBit;
using learning::Number;

// Reading a sample.
constexpr std::string_view kErrorSampleTooLong = "a sample line is at most {} characters; this one has {}";
constexpr std::string_view kErrorNoPrinted =
    "'{}': expected the frame, blanks, then the numbers printed on the card (2F623AE 123/4567, or the card "
    "number alone)";
constexpr std::string_view kErrorNotFrame =
    "'{}' is not a frame: expected hex digits (0x optional), or 0b and binary digits";
constexpr std::string_view kErrorFrameOver64 = "'{}' is longer than 64 bits";
constexpr std::string_view kErrorHexDigitsOver64 =
    "'{}': {} hex digits are more than 64 bits (give the frame's length for a frame written with leading zeros)";
// Fill takes arguments strictly in order, so the length is passed twice: 3 digits for a 26-bit
// frame give "a 26-bit frame needs 26 binary digits, not 3".
constexpr std::string_view kErrorBinaryLength = "'{}': a {}-bit frame needs {} binary digits, not {}";
constexpr std::string_view kErrorFrameOverBits = "'{}' does not fit in {} bits";
constexpr std::string_view kErrorBinaryOver64 = "'{}': a frame has 1 to 64 bits, not {}";
constexpr std::string_view kErrorPrinted =
    "'{}': the printed numbers are the facility and the card number (123/4567, 123,4567) or the card number "
    "alone, in decimal";
constexpr std::string_view kErrorNumberOver64 = "'{}': {} is more than 64 bits";

std::string Shown(std::string_view text) { return ShowText(text, ControlCharacters::WrittenOut); }

// "123/4567", "123,4567", "4567": into the sample.
bool ReadPrinted(std::string_view line, std::string_view printed, LearnSample& sample, std::string& error) {
    FieldNumbersText numbers;
    if (!ReadFieldNumbersText(printed, numbers) || numbers.count > 2) {
        error = Fill(kErrorPrinted, {Shown(line)});
        return false;
    }
    for (std::size_t i = 0; i < numbers.count; ++i) {
        // Leading zeros go so that the text can be compared with kLargest below; the last digit
        // stays, so "000" becomes "0".
        std::string_view digits = numbers.texts[i];
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        // The saturated value is also the largest 64-bit number itself.
        constexpr std::string_view kLargest = "18446744073709551615";
        // All ones alone does not tell an overflow from the true maximum, so the digits decide:
        // 18446744073709551615 passes, 18446744073709551616 saturates to the same value and is
        // refused.
        if (numbers.values[i] == ~std::uint64_t{0} && digits != kLargest) {
            error = Fill(kErrorNumberOver64, {Shown(line), Shown(numbers.texts[i])});
            return false;
        }
    }
    // Two numbers are facility then card, 123/4567 giving 123 and 4567; a lone number is the card.
    // A facility of 0 may therefore mean none was printed, and hasFacility tells which.
    sample.hasFacility = numbers.count == 2;
    sample.facility = sample.hasFacility ? numbers.values[0] : 0;
    sample.card = numbers.values[numbers.count - 1];
    return true;
}

}  // namespace

bool ReadLearnSample(std::string_view line, int frameBits, LearnSample& sample, std::string& error) {
    sample = LearnSample{};
    if (line.size() > kMaxSampleLength) {
        error = Fill(kErrorSampleTooLong, {Number(std::uint64_t{kMaxSampleLength}), Number(std::uint64_t{line.size()})});
        return false;
    }
    // As a Chinese input method types it: full-width forms read as ASCII.
    std::string narrowed;
    // `narrowed` is declared outside the condition because `line`, and the views cut from it
    // below, may point into it until the return.
    const bool wideForms = NarrowWideForms(line, narrowed);
    if (wideForms) line = narrowed;
    line = TrimLine(line);
    // Without a blank, find_first_of gives npos; the minimum makes the whole line the frame text
    // and leaves `printed` empty, which is reported just below.
    const std::size_t blank = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view frameText = line.substr(0, blank);
    std::string_view printed = line.substr(blank);
    while (!printed.empty() && IsBlank(printed.front())) printed.remove_prefix(1);
    if (frameText.empty() || printed.empty()) {
        error = Fill(kErrorNoPrinted, {Shown(line)});
        return false;
    }
    FrameText read;
    if (ReadFrameText(frameText, frameBits > 0 ? FrameHexDigits(frameBits) : 0, read) != FrameTextError::None) {
        error = Fill(kErrorNotFrame, {Shown(frameText)});
        return false;
    }
    if (read.overflows) {
        error = Fill(kErrorFrameOver64, {Shown(frameText)});
        return false;
    }
    if (frameBits > 0) {
        if (!FrameTextFits(read, frameBits, true)) {
            error = read.binary ? Fill(kErrorBinaryLength, {Shown(frameText), Number(frameBits), Number(frameBits),
                                                            Number(read.digits)})
                                : Fill(kErrorFrameOverBits, {Shown(frameText), Number(frameBits)});
            return false;
        }
        sample.lengths = LengthBit(frameBits);
    } else if (read.binary) {
        // LengthBit shifts by digits - 1, so a count outside 1 to 64 must be refused before it is
        // called.
        if (read.digits < 1 || read.digits > kMaxFrameBits) {
            error = Fill(kErrorBinaryOver64, {Shown(frameText), Number(read.digits)});
            return false;
        }
        sample.lengths = LengthBit(read.digits);
    } else {
        // Hex digits alone do not settle the length, so each length the text fits gets its bit
        // (bit 25 for 26 bits), leaving the choice to the search.
        for (int bits = 1; bits <= kMaxFrameBits; ++bits)
            if (FrameTextFits(read, bits, false)) sample.lengths |= LengthBit(bits);
        if (sample.lengths == 0) {
            error = Fill(kErrorHexDigitsOver64, {Shown(frameText), Number(read.digits)});
            return false;
        }
    }
    sample.frame = read.frame;
    sample.wideForms = wideForms;
    return ReadPrinted(line, printed, sample, error);
}

}  // namespace kavrino
