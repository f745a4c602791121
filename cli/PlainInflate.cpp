#include "PlainInflate.h"

#include <array>
#include <cstdint>

namespace kavrino::cli {
namespace {

constexpr unsigned kMaxCodeBits = 15;
constexpr std::size_t kMaxLengthCodes = 286;
constexpr std::size_t kMaxDistanceCodes = 30;
constexpr std::size_t kFixedLengthCodes = 288;
constexpr std::size_t kCodeLengthCodes = 19;
constexpr unsigned kEndOfBlock = 256;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code length code's lengths come in.
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

struct BrokenData {};
struct TooLarge {};

class BitReader {
public:
    explicit BitReader(std::string_view data) : data_(data) {}

    // The next `count` bits (at most 16), first bit lowest.
    unsigned Bits(unsigned count) {
        std::uint32_t value = buffer_;
        while (held_ < count) {
            value |= static_cast<std::uint32_t>(NextByte()) << held_;
            held_ += 8;
        }
        buffer_ = value >> count;
        held_ -= count;
        return value & ((std::uint32_t{1} << count) - 1U);
    }

    // A stored block starts at a byte.
    void DropToByte() {
        buffer_ = 0;
        held_ = 0;
    }

    unsigned char NextByte() {
        if (at_ == data_.size()) throw BrokenData{};
        return static_cast<unsigned char>(data_[at_++]);
    }

    std::string_view TakeBytes(std::size_t count) {
        if (count > data_.size() - at_) throw BrokenData{};
        const std::string_view taken = data_.substr(at_, count);
        at_ += count;
        return taken;
    }

private:
    std::string_view data_;
    std::size_t at_ = 0;
    std::uint32_t buffer_ = 0;
    unsigned held_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in the order of their codes.
struct HuffmanCode {
    std::array<std::uint16_t, kMaxCodeBits + 1> counts{};
    std::array<std::uint16_t, kFixedLengthCodes> symbols{};
};

enum class CodeShape { Complete, Incomplete, OverSubscribed };

CodeShape BuildCode(HuffmanCode& code, const std::uint8_t* lengths, std::size_t count) {
    code.counts.fill(0);
    for (std::size_t symbol = 0; symbol < count; ++symbol) ++code.counts[lengths[symbol]];
    if (code.counts[0] == count) return CodeShape::Incomplete;  // no codes at all
    int left = 1;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        left = left * 2 - code.counts[length];
        if (left < 0) return CodeShape::OverSubscribed;
    }
    std::array<std::uint16_t, kMaxCodeBits + 1> offsets{};
    for (unsigned length = 1; length < kMaxCodeBits; ++length)
        offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + code.counts[length]);
    for (std::size_t symbol = 0; symbol < count; ++symbol)
        if (lengths[symbol] != 0) code.symbols[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    return left == 0 ? CodeShape::Complete : CodeShape::Incomplete;
}

// An incomplete code is allowed only as a single code of one bit.
void RequireUsable(CodeShape shape, const HuffmanCode& code, std::size_t count) {
    if (shape == CodeShape::OverSubscribed ||
        (shape == CodeShape::Incomplete && count != std::size_t{code.counts[0]} + code.counts[1]))
        throw BrokenData{};
}

unsigned Decode(BitReader& bits, const HuffmanCode& code) {
    int first = 0;  // the first code of this length
    int value = 0;
    int index = 0;  // the first symbol of this length
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        value |= static_cast<int>(bits.Bits(1));
        const int count = code.counts[length];
        if (value - count < first) return code.symbols[static_cast<std::size_t>(index + (value - first))];
        index += count;
        first = (first + count) * 2;
        value *= 2;
    }
    throw BrokenData{};
}

class Inflater {
public:
    Inflater(std::string_view data, std::size_t maxBytes, std::string& out) : bits_(data), maxBytes_(maxBytes), out_(out) {}

    void Run() {
        bool last = false;
        while (!last) {
            last = bits_.Bits(1) == 1;
            switch (bits_.Bits(2)) {
                case 0: Stored(); break;
                case 1: Fixed(); break;
                case 2: Dynamic(); break;
                default: throw BrokenData{};
            }
        }
    }

private:
    void Room(std::size_t more) {
        if (more > maxBytes_ - out_.size()) {
            out_.resize(maxBytes_ + 1);
            throw TooLarge{};
        }
    }

    void Stored() {
        bits_.DropToByte();
        const unsigned length = bits_.NextByte() | (unsigned{bits_.NextByte()} << 8U);
        const unsigned complement = bits_.NextByte() | (unsigned{bits_.NextByte()} << 8U);
        if (length != (~complement & 0xFFFFU)) throw BrokenData{};
        const std::string_view bytes = bits_.TakeBytes(length);
        Room(bytes.size());
        out_ += bytes;
    }

    void Fixed() {
        static const auto codes = [] {
            std::array<HuffmanCode, 2> made;
            std::array<std::uint8_t, kFixedLengthCodes> lengths{};
            for (std::size_t symbol = 0; symbol < kFixedLengthCodes; ++symbol)
                lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
            BuildCode(made[0], lengths.data(), kFixedLengthCodes);
            lengths.fill(5);
            BuildCode(made[1], lengths.data(), kMaxDistanceCodes);
            return made;
        }();
        Codes(codes[0], codes[1]);
    }

    void Dynamic() {
        const std::size_t lengthCount = bits_.Bits(5) + 257U;
        const std::size_t distanceCount = bits_.Bits(5) + 1U;
        const std::size_t codeLengthCount = bits_.Bits(4) + 4U;
        if (lengthCount > kMaxLengthCodes || distanceCount > kMaxDistanceCodes) throw BrokenData{};
        std::array<std::uint8_t, kMaxLengthCodes + kMaxDistanceCodes> lengths{};
        for (std::size_t i = 0; i < codeLengthCount; ++i)
            lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits_.Bits(3));
        HuffmanCode lengthCode;
        if (BuildCode(lengthCode, lengths.data(), kCodeLengthCodes) != CodeShape::Complete) throw BrokenData{};
        const std::size_t total = lengthCount + distanceCount;
        std::size_t index = 0;
        while (index < total) {
            const unsigned symbol = Decode(bits_, lengthCode);
            if (symbol < 16) {
                lengths[index++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            std::size_t times = 0;
            if (symbol == 16) {
                if (index == 0) throw BrokenData{};
                repeated = lengths[index - 1];
                times = 3 + bits_.Bits(2);
            } else if (symbol == 17) {
                times = 3 + bits_.Bits(3);
            } else {
                times = 11 + bits_.Bits(7);
            }
            if (times > total - index) throw BrokenData{};
            for (; times > 0; --times) lengths[index++] = repeated;
        }
        if (lengths[kEndOfBlock] == 0) throw BrokenData{};
        HuffmanCode literals;
        RequireUsable(BuildCode(literals, lengths.data(), lengthCount), literals, lengthCount);
        HuffmanCode distances;
        RequireUsable(BuildCode(distances, lengths.data() + lengthCount, distanceCount), distances, distanceCount);
        Codes(literals, distances);
    }

    void Codes(const HuffmanCode& literals, const HuffmanCode& distances) {
        while (true) {
            unsigned symbol = Decode(bits_, literals);
            if (symbol < kEndOfBlock) {
                Room(1);
                out_ += static_cast<char>(symbol);
                continue;
            }
            if (symbol == kEndOfBlock) return;
            symbol -= kEndOfBlock + 1;
            if (symbol >= kLengthBase.size()) throw BrokenData{};
            const std::size_t length = kLengthBase[symbol] + bits_.Bits(kLengthExtra[symbol]);
            symbol = Decode(bits_, distances);
            if (symbol >= kDistanceBase.size()) throw BrokenData{};
            const std::size_t distance = kDistanceBase[symbol] + bits_.Bits(kDistanceExtra[symbol]);
            if (distance > out_.size()) throw BrokenData{};
            Room(length);
            for (std::size_t i = 0; i < length; ++i) out_ += out_[out_.size() - distance];
        }
    }

    BitReader bits_;
    std::size_t maxBytes_;
    std::string& out_;
};

}  // namespace

bool PlainInflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    try {
        Inflater(data, maxBytes, out).Run();
        return true;
    } catch (const BrokenData&) {
        error = "its compressed data is broken";
    } catch (const TooLarge&) {
        error = "inflates to more than " + std::to_string(maxBytes) + " bytes";
    }
    return false;
}

}  // namespace kavrino::cli
