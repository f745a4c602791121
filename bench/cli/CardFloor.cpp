// The least a program must do for kavrino-cli's batch job, as the yardstick
// its benchmark measures against: read stdin in large blocks, find the line
// ends, read each line as a number, write wg34 (10 digits), hex (8 digits)
// and wg26 (3 + 5 digits) with plain digit loops, and write stdout in large
// blocks. No error handling beyond what gives the same bytes as kavrino-cli
// on the benchmark's files (one well-formed card a line, "\n" line ends).
//
//   card_floor csv|jsonl wg34|hex  <cards  >rows
//
// csv writes "wg34,hex,wg26,error" rows with CRLF line ends (kavrino-cli
// --format csv --columns wg34,hex,wg26), jsonl one object a line (--format
// jsonl); wg34 reads decimal lines, hex eight-digit hex lines (--from hex).

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::size_t kLongestRow = 128;

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

char* Decimal(std::uint32_t value, int digits, char* out) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

char* Hex(std::uint32_t value, int digits, char* out) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    }
    return out + digits;
}

char* Text(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    const bool json = argc > 1 && std::string_view(argv[1]) == "jsonl";
    const bool fromHex = argc > 2 && std::string_view(argv[2]) == "hex";

    std::vector<char> in(kBlockSize * 2);
    std::vector<char> out(kBlockSize + kLongestRow);
    char* at = out.data();
    if (!json) at = Text("wg34,hex,wg26,error\r\n", at);
    std::size_t kept = 0;  // the unfinished last line of the previous block
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, in.data() + kept, in.size() - kept);
        if (got <= 0) break;
        const char* line = in.data();
        const char* const end = in.data() + kept + got;
        while (const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line))) {
            const char* const newline = static_cast<const char*>(found);
            std::uint32_t value = 0;
            for (const char* c = line; c < newline; ++c)
                value = fromHex ? (value << 4) | static_cast<std::uint32_t>(*c <= '9' ? *c - '0' : *c - 'A' + 10)
                                : value * 10 + static_cast<std::uint32_t>(*c - '0');
            line = newline + 1;
            const std::uint32_t facility = (value >> 16) & 0xFF;
            const std::uint32_t card = value & 0xFFFF;
            if (json) {
                at = Decimal(value, 10, Text("{\"wg34\":\"", at));
                at = Hex(value, 8, Text("\",\"hex\":\"", at));
                at = Decimal(card, 5, Decimal(facility, 3, Text("\",\"wg26\":\"", at)));
                at = Text("\"}\n", at);
            } else {
                at = Hex(value, 8, Text(",", Decimal(value, 10, at)));
                at = Decimal(card, 5, Decimal(facility, 3, Text(",", at)));
                at = Text(",\r\n", at);
            }
            if (at >= out.data() + kBlockSize) {
                WriteAll(out.data(), static_cast<std::size_t>(at - out.data()));
                at = out.data();
            }
        }
        kept = static_cast<std::size_t>(end - line);
        std::memmove(in.data(), line, kept);
    }
    WriteAll(out.data(), static_cast<std::size_t>(at - out.data()));
    return 0;
}
