#include "ErrorText.h"

namespace kavrino {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";  // "…"

struct DecodedCharacter {
    char32_t codePoint;
    std::size_t length;  // bytes taken from the text, at least 1
};

// One character from text[at] on: a well-formed UTF-8 sequence, or U+FFFD for
// the longest start of one that goes wrong (so "\xE5\x8D" is one U+FFFD, as
// Unicode recommends).
DecodedCharacter DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80U) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The second byte's range rules out overlong forms, surrogates and
    // values beyond U+10FFFF; the later ones are plain continuation bytes.
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        codePoint = lead & 0x0FU;
        low = lead == 0xE0U ? 0xA0U : 0x80U;
        high = lead == 0xEDU ? 0x9FU : 0xBFU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        codePoint = lead & 0x07U;
        low = lead == 0xF0U ? 0x90U : 0x80U;
        high = lead == 0xF4U ? 0x8FU : 0xBFU;
    } else {
        return {ReplacementCharacter, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            return {ReplacementCharacter, i};
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) {
            return {ReplacementCharacter, i};
        }
        low = 0x80U;
        high = 0xBFU;
        codePoint = (codePoint << 6U) | (byte & 0x3FU);
    }
    return {codePoint, length};
}

// Writes codePoint as UTF-8 to out; returns the number of bytes.
std::size_t EncodeUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80U) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800U) {
        out[0] = static_cast<char>(0xC0U | (codePoint >> 6U));
        out[1] = static_cast<char>(0x80U | (codePoint & 0x3FU));
        return 2;
    }
    if (codePoint < 0x10000U) {
        out[0] = static_cast<char>(0xE0U | (codePoint >> 12U));
        out[1] = static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
        out[2] = static_cast<char>(0x80U | (codePoint & 0x3FU));
        return 3;
    }
    out[0] = static_cast<char>(0xF0U | (codePoint >> 18U));
    out[1] = static_cast<char>(0x80U | ((codePoint >> 12U) & 0x3FU));
    out[2] = static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
    out[3] = static_cast<char>(0x80U | (codePoint & 0x3FU));
    return 4;
}

// Characters that would start a new line in the box or turn the text around
// it: controls, the Unicode line and paragraph separators, and the bidi
// embeddings, overrides and isolates.
bool ShownEscaped(char32_t codePoint) {
    return codePoint < 0x20U || (codePoint >= 0x7FU && codePoint <= 0x9FU) || codePoint == 0x2028U ||
           codePoint == 0x2029U || (codePoint >= 0x202AU && codePoint <= 0x202EU) ||
           (codePoint >= 0x2066U && codePoint <= 0x2069U);
}

constexpr char HexDigits[] = "0123456789ABCDEF";

// One character as shown: its UTF-8, or (when escaping) \xHH for a C0 control
// or DEL, as kavrino-cli writes them, and \uHHHH for the others.
struct ShownCharacter {
    char text[8];
    std::size_t bytes;
    std::size_t characters;

    std::string_view View() const { return {text, bytes}; }
};

// How many characters an escape takes: \xHH or \uHHHH.
std::size_t EscapeCharacters(char32_t codePoint) { return codePoint <= 0x7FU ? 4 : 6; }

ShownCharacter Shown(char32_t codePoint, bool escape) {
    ShownCharacter shown{};
    if (escape && ShownEscaped(codePoint)) {
        shown.bytes = EscapeCharacters(codePoint);
        shown.characters = shown.bytes;
        shown.text[0] = '\\';
        shown.text[1] = shown.bytes == 4 ? 'x' : 'u';
        for (std::size_t digit = 2; digit < shown.bytes; ++digit) {
            const auto shift = static_cast<unsigned>(4 * (shown.bytes - 1 - digit));
            shown.text[digit] = HexDigits[(codePoint >> shift) & 0xFU];
        }
    } else {
        shown.bytes = EncodeUtf8(codePoint, shown.text);
        shown.characters = 1;
    }
    return shown;
}

// Calls visit(shown) for each character of text as shown, while it returns true.
template <typename Visit>
void ForEachShown(std::string_view text, bool escape, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        const DecodedCharacter decoded = DecodeAt(text, at);
        if (!visit(Shown(decoded.codePoint, escape))) {
            return;
        }
        at += decoded.length;
    }
}

// Counts the characters shown from the start of text, stopping at the first
// character that would be shown as character number `stop` (from 0) or
// later; returns where it starts (text.size() when none does) and sets
// `before` to the characters shown before it. A message may be a megabyte:
// printable ASCII, one byte and one character each, takes a short way.
std::size_t CountShown(std::string_view text, bool escape, std::size_t stop, std::size_t& before) {
    before = 0;
    std::size_t at = 0;
    while (at < text.size() && before < stop) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20U && byte < 0x7FU) {
            ++before;
            ++at;
            continue;
        }
        const DecodedCharacter decoded = DecodeAt(text, at);
        before += escape && ShownEscaped(decoded.codePoint) ? EscapeCharacters(decoded.codePoint) : 1;
        at += decoded.length;
    }
    return at;
}

std::size_t ShownLength(std::string_view text, bool escape) {
    std::size_t characters = 0;
    CountShown(text, escape, static_cast<std::size_t>(-1), characters);
    return characters;
}

// The text as shown; when longer than `most` characters, its first `head`
// and last `tail` characters around "…". An escape is never cut in two.
std::string ShownWithin(std::string_view text, bool escape, std::size_t most, std::size_t head, std::size_t tail) {
    const std::size_t total = ShownLength(text, escape);
    const auto append = [](std::string& to) {
        return [&to](const ShownCharacter& character) {
            to += character.View();
            return true;
        };
    };
    std::string shown;
    if (total <= most) {
        shown.reserve(4 * total);
        ForEachShown(text, escape, append(shown));
        return shown;
    }
    shown.reserve(4 * (head + tail) + Ellipsis.size());
    std::size_t headCharacters = 0;
    ForEachShown(text, escape, [&](const ShownCharacter& character) {
        if (headCharacters + character.characters > head) {
            return false;
        }
        shown += character.View();
        headCharacters += character.characters;
        return true;
    });
    shown += Ellipsis;
    // The tail: every character shown at or after character total - tail.
    std::size_t before = 0;
    const std::size_t tailStart = CountShown(text, escape, total - tail, before);
    ForEachShown(text.substr(tailStart), escape, append(shown));
    return shown;
}

std::string WithFullStop(std::string_view message) { return EndWithFullStop(std::string(message)); }

}  // namespace

std::string EndWithFullStop(std::string message) {
    if (message.empty()) {
        return message;
    }
    // Step back over UTF-8 continuation bytes to where the last character starts.
    std::size_t lastStart = message.size() - 1;
    while (lastStart > 0 && (static_cast<unsigned char>(message[lastStart]) & 0xC0U) == 0x80U) {
        --lastStart;
    }
    const auto leadByte = static_cast<unsigned char>(message[lastStart]);
    const bool singleByte = lastStart == message.size() - 1;
    // Any character of two or more bytes lies beyond ASCII, so above ".".
    const bool sortsAfterFullStop = !singleByte || leadByte > static_cast<unsigned char>('.');
    if (sortsAfterFullStop) {
        message += '.';
    }
    return message;
}

std::string ErrorBoxText(std::string_view message) {
    return ShownWithin(WithFullStop(message), true, ErrorBoxMaxCharacters, ErrorBoxHeadCharacters,
                       ErrorBoxTailCharacters);
}

bool ErrorBoxTextIsShortened(std::string_view message) {
    return ShownLength(WithFullStop(message), true) > ErrorBoxMaxCharacters;
}

std::string ErrorBoxDetails(std::string_view message) {
    constexpr std::size_t head = ErrorBoxDetailsMaxCharacters / 2;
    constexpr std::size_t tail = ErrorBoxDetailsMaxCharacters - head - 1;
    return ShownWithin(WithFullStop(message), false, ErrorBoxDetailsMaxCharacters, head, tail);
}

}  // namespace kavrino
