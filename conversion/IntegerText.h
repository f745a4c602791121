#pragma once

// Integer text rules: which texts read as integers, how integers are written
// back, and how pieces of a text are cut out. Texts are byte strings; lengths
// and positions count bytes, positions are 1-based.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavrino {

// Raised when a text does not read as an integer. The message quotes the whole
// text exactly as it was handed to the parser.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of the EConvertError raised for `text`.
std::string InvalidIntegerMessage(std::string_view text);

// Decimal, or hexadecimal after a "$", "x", "X", "0x" or "0X" prefix. Blanks
// (0x20 only) are skipped in front, never behind; one sign may precede the
// prefix. Decimal text must fit the signed 64-bit range; hexadecimal text of up
// to sixteen significant digits wraps into negative values.
std::optional<std::int64_t> TryParseInteger64(std::string_view text);
std::int64_t ParseInteger64(std::string_view text);

// As above over 32 bits: at most eight significant hexadecimal digits, and
// decimal text within -2147483648 to 2147483647.
std::optional<std::int32_t> TryParseInteger32(std::string_view text);
std::int32_t ParseInteger32(std::string_view text);

// Plain decimal digits, "-" in front of a negative value.
std::string FormatDecimal64(std::int64_t value);

// The two's-complement bit pattern in uppercase hex, no prefix, padded on the
// left with "0" to `minDigits` characters. A minimum above 32 (or below 0)
// counts as 0; it is never a maximum.
std::string FormatHex64(std::int64_t value, int minDigits);
std::string FormatHex32(std::int32_t value, int minDigits);

// The `count` characters from 1-based position `index`: an index below 1
// counts as 1, an index past the end or a negative count gives "", and a
// count reaching past the end is cut at the end.
std::string CopyText(std::string_view text, std::int64_t index, std::int64_t count);
// The same piece, as a view into `text`.
std::string_view CopyTextView(std::string_view text, std::int64_t index, std::int64_t count);

}  // namespace kavrino
