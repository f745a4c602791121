#include "JsonText.h"

#include <algorithm>

namespace kavrino {

void AppendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += '"';
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD, for bytes that are not UTF-8
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            switch (byte) {
                case '\b': out += "\\b"; break;
                case '\t': out += "\\t"; break;
                case '\n': out += "\\n"; break;
                case '\f': out += "\\f"; break;
                case '\r': out += "\\r"; break;
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                default:
                    if (byte < 0x20) {
                        out += "\\u00";
                        out += kHexDigits[byte >> 4];
                        out += kHexDigits[byte & 0xF];
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            ++at;
            continue;
        }
        // A UTF-8 sequence as Unicode allows it: its length and the range of
        // its second byte by its first; the others are 80 to BF.
        const std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                                   : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                                  : 0;
        const unsigned char low = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
        std::size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length && at + good < text.size()) {
            const auto next = static_cast<unsigned char>(text[at + good]);
            if (next < (good == 1 ? low : 0x80) || next > (good == 1 ? high : 0xBF)) break;
            ++good;
        }
        if (good == length && length > 0) {
            out += text.substr(at, length);
            at += length;
        } else if (at + good == text.size() && good > 0) {
            // Cut short by the end of the text: one replacement for it all.
            out += replacement;
            at = text.size();
        } else {
            // One replacement for the bytes that started well; the byte that
            // broke the sequence is read again as the start of the next.
            out += replacement;
            at += good == 0 ? 1 : good;
        }
    }
    out += '"';
}

}  // namespace kavrino
