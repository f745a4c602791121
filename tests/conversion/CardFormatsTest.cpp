#include "CardFormats.h"

#include "CardLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kavrino {
namespace {

const CardFormat& Format(std::string_view id) {
    const CardFormat* format = FindCardFormat(id);
    EXPECT_NE(format, nullptr) << id;
    return format != nullptr ? *format : H10301Format();
}

// The formats Kavrino has always known, which keep their output byte for byte.
const std::vector<std::string_view> kFirstSix = {"H10301", "H10306", "C1000-35", "H10304", "H10302", "C1000-48"};

std::vector<const CardFormat*> FirstSix() {
    std::vector<const CardFormat*> formats;
    for (const std::string_view id : kFirstSix) formats.push_back(&Format(id));
    return formats;
}

std::uint64_t FrameOf(std::string_view text) {
    FrameText read;
    EXPECT_EQ(ReadFrameText(text, 0, read), FrameTextError::None) << text;
    return read.frame;
}

struct WorkedExample {
    std::string_view format;
    FieldValues fields;
    std::string_view frame;  // hex, or 0b and the bits as the source prints them
    std::string_view source;
};

// Published worked examples, each with where it was printed.
const std::vector<WorkedExample> kWorkedExamples = {
    {"H10301", {123, 4567}, "2F623AE", "worked example given with the format's definition"},
    {"H10304", {666, 31337}, "1029A0F4D2", "worked example given with the format's definition"},
    {"H10302", {11850046624, 0}, "0584A2B940", "worked example given with the format's definition"},
    {"C1000-35", {1337, 2137}, "4A72010B3", "worked example given with the format's definition"},
    {"C1000-48", {42069, 42069}, "00A4550148AB", "worked example given with the format's definition"},
    {"H10301", {101, 4095}, "0b00110010100001111111111111",
     "Allegion knowledge base, how the parity bits of the 26A format are calculated"},
    {"H10301", {0xD4, 0x1B81}, "0b11101010000011011100000010", "CIVINTEC CN56X0B-X reader manual, 6.4.2 Wiegand26"},
    {"H10306", {0x89D4, 0x1B81}, "0b1100010011101010000011011100000011",
     "CIVINTEC CN56X0B-X reader manual, 6.4.5 Wiegand34"},
    {"H10306", {0x4996, 0x02D2}, "0b1010010011001011000000010110100100",
     "Hikvision Wiegand camera operation manual, card 1234567890"},
};

TEST(CardFormats, EncodeAndDecodeThePublishedExamples) {
    for (const WorkedExample& example : kWorkedExamples) {
        const CardFormat& format = Format(example.format);
        const std::uint64_t expected = FrameOf(example.frame);
        const std::uint64_t frame = EncodeFrame(format, example.fields);
        EXPECT_EQ(frame, expected) << example.format << " " << example.frame << " (" << example.source << ")";
        if (!example.frame.starts_with("0b")) {
            EXPECT_EQ(FrameHexText(format.bits, frame), example.frame);
        }
        EXPECT_EQ(DecodeFrame(format, expected), example.fields) << example.source;
        EXPECT_EQ(WrongChecks(format, expected), 0U) << example.source;
    }
}

// Every built-in row reads back from its canonical line to the same format,
// and no two rows share a name.
TEST(CardFormats, EveryRowReadsBackFromItsLayoutLine) {
    std::set<std::string> names;
    ASSERT_GE(BuiltInFormats().size(), kFirstSix.size());
    for (std::size_t i = 0; i < kFirstSix.size(); ++i) EXPECT_EQ(BuiltInFormats()[i].id, kFirstSix[i]);
    for (const CardFormat& format : BuiltInFormats()) {
        const std::string line = LayoutText(format);
        CardFormat again;
        std::string error;
        ASSERT_TRUE(ParseLayout(line, again, error)) << line << ": " << error;
        EXPECT_EQ(LayoutText(again), line);
        EXPECT_EQ(again.bits, format.bits);
        EXPECT_EQ(again.fields.size(), format.fields.size());
        EXPECT_EQ(again.parity.size(), format.parity.size());
        EXPECT_NE(format.source, "") << format.id;
        EXPECT_NE(format.confidence, Confidence::Custom) << format.id;
        EXPECT_TRUE(names.insert(format.id).second) << format.id;
        for (const std::string& alias : format.aliases) EXPECT_TRUE(names.insert(alias).second) << alias;
    }
}

TEST(CardFormats, AreFoundByIdOrAliasInAnyCase) {
    EXPECT_EQ(FindCardFormat("h10304"), &BuiltInFormats()[3]);
    EXPECT_EQ(FindCardFormat("H10301"), &H10301Format());
    EXPECT_EQ(FindCardFormat("34-BIT"), &H10306Format());
    EXPECT_EQ(&Format("c1k35s"), &Format("C1000-35"));
    EXPECT_EQ(&Format("C1K48S"), &Format("c1000-48"));
    EXPECT_EQ(FindCardFormat("H1030"), nullptr);
    EXPECT_EQ(FindCardFormat(""), nullptr);
    EXPECT_EQ(FindCardFormat("37-bit"), nullptr);  // two formats have 37 bits: no alias may pick one
}

std::vector<FieldValues> SampleFields(const CardFormat& format) {
    FieldValues zero{};
    FieldValues maxima{};
    for (std::size_t i = 0; i < format.fields.size(); ++i) maxima[i] = FieldMax(format.fields[i]);
    std::vector<FieldValues> samples = {zero, maxima};
    std::uint64_t state = 0x9E37'79B9'7F4A'7C15ULL;
    for (int i = 0; i < 2000; ++i) {
        FieldValues random{};
        for (std::size_t f = 0; f < format.fields.size(); ++f) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            random[f] = (state >> 11) & FieldMax(format.fields[f]);
        }
        samples.push_back(random);
    }
    return samples;
}

TEST(CardFormats, RoundTripAtZeroMaximaAndRandomFields) {
    for (const CardFormat& format : BuiltInFormats()) {
        for (const FieldValues& fields : SampleFields(format)) {
            ASSERT_EQ(FieldOutOfRange(format, fields), nullptr);
            const std::uint64_t frame = EncodeFrame(format, fields);
            ASSERT_EQ(frame & ~LowBitsMask(format.bits), 0U) << format.id;
            ASSERT_EQ(DecodeFrame(format, frame), fields) << format.id;
            ASSERT_EQ(WrongChecks(format, frame), 0U) << format.id << " " << FrameHexText(format.bits, frame);
            FrameText read;
            ASSERT_EQ(ReadFrameText(FrameHexText(format.bits, frame), 0, read), FrameTextError::None);
            ASSERT_EQ(read.frame, frame);
            ASSERT_TRUE(FrameTextFits(read, format.bits, false)) << format.id;
            ASSERT_EQ(ReadFrameText("0b" + FrameBinaryText(format.bits, frame), 0, read), FrameTextError::None);
            ASSERT_EQ(read.frame, frame);
            ASSERT_TRUE(FrameTextFits(read, format.bits, false)) << format.id;
        }
    }
}

// In these formats every bit is covered by some parity bit, so one bit
// flipped anywhere must be caught.
TEST(CardFormats, EverySingleFlippedBitFailsParity) {
    for (const CardFormat* each : FirstSix()) {
        const CardFormat& format = *each;
        const auto samples = SampleFields(format);
        for (std::size_t s = 0; s < 50; ++s) {
            const std::uint64_t frame = EncodeFrame(format, samples[s]);
            for (int position = 1; position <= format.bits; ++position) {
                const std::uint64_t flipped = frame ^ (std::uint64_t{1} << (format.bits - position));
                EXPECT_NE(WrongChecks(format, flipped), 0U) << format.id << " bit " << position;
            }
        }
    }
}

// The verdict names the parity bit that is wrong, in the row's order.
TEST(CardFormats, TheVerdictNamesTheWrongParityBit) {
    const std::uint64_t frame = FrameOf("2F623AE");  // H10301 123/4567
    EXPECT_EQ(WrongChecks(H10301Format(), frame ^ (1ULL << 25)), 0b01U);  // bit 1 itself
    EXPECT_EQ(WrongChecks(H10301Format(), frame ^ (1ULL << 24)), 0b01U);  // bit 2, covered by bit 1
    EXPECT_EQ(WrongChecks(H10301Format(), frame ^ 1ULL), 0b10U);          // bit 26 itself
    EXPECT_EQ(WrongChecks(H10301Format(), frame ^ (3ULL << 12)), 0b11U);  // bits 13 and 14: one in each half
    EXPECT_EQ(WrongChecks(H10301Format(), frame ^ 3ULL), 0U);             // bits 25 and 26: the same half, unseen
    // H10304: bit 19 counts in both halves, so its flip breaks both.
    const CardFormat& h10304 = Format("H10304");
    const std::uint64_t frame37 = FrameOf("1029A0F4D2");
    EXPECT_EQ(WrongChecks(h10304, frame37 ^ (1ULL << (37 - 19))), 0b11U);
    // Corporate 1000: bit 1 is computed last, over all the others. Bit 2 is
    // its own check and counts in bit 35's and bit 1's; bit 5 is left out of
    // bit 2's coverage, bit 4 out of bit 35's.
    const CardFormat& c1000 = Format("C1000-35");
    const std::uint64_t frame35 = FrameOf("4A72010B3");
    EXPECT_EQ(WrongChecks(c1000, frame35 ^ (1ULL << (35 - 2))), 0b111U);
    EXPECT_EQ(WrongChecks(c1000, frame35 ^ (1ULL << (35 - 5))), 0b110U);
    EXPECT_EQ(WrongChecks(c1000, frame35 ^ (1ULL << (35 - 4))), 0b101U);
    EXPECT_EQ(WrongChecks(c1000, frame35 ^ (1ULL << (35 - 1))), 0b100U);
}

TEST(CardFormats, AFieldBeyondItsLengthIsNamed) {
    struct Case {
        std::string_view format;
        FieldValues fields;
        std::string_view field;  // "" when all fit
    };
    const std::vector<Case> cases = {
        {"H10301", {255, 65535}, ""},         {"H10301", {256, 0}, "facility"},
        {"H10301", {0, 65536}, "card"},       {"H10304", {65535, 524287}, ""},
        {"H10304", {0, 524288}, "card"},      {"H10302", {34359738367, 0}, ""},
        {"H10302", {34359738368, 0}, "card"}, {"C1000-35", {4096, 0}, "company"},
        {"C1000-35", {4095, 1048575}, ""},    {"C1000-48", {4194303, 8388608}, "card"},
        {"C1000-48", {4194304, 0}, "company"},
    };
    for (const Case& c : cases) {
        const FormatField* field = FieldOutOfRange(Format(c.format), c.fields);
        EXPECT_EQ(field == nullptr ? std::string_view{} : std::string_view(field->word), c.field) << c.format;
    }
}

// The digits written fix a frame's length: d hex digits hold 4d-3 to 4d bits,
// a binary frame exactly its digits.
TEST(CardFormats, TheWrittenLengthDecidesWhichFormatsFit) {
    struct Case {
        std::string text;
        bool lengthFixed;
        std::vector<std::string_view> fits;
    };
    const std::vector<Case> cases = {
        {"2F623AE", false, {"H10301"}},
        {"0x2F623AE", false, {"H10301"}},
        {"02F623AE", false, {}},  // a leading zero makes it 29 to 32 bits
        {"02F623AE", true, {"H10301", "H10306", "C1000-35", "H10304", "H10302", "C1000-48"}},
        {"1029A0F4D2", false, {"H10304", "H10302"}},
        {"4A72010B3", false, {"C1000-35"}},  // bit 35 set: too long for 34 bits
        {"0FFFFFFFF", false, {"H10306", "C1000-35"}},
        {"FFFFFFFFF", false, {}},  // 36 bits
        {"00A4550148AB", false, {"C1000-48"}},
        {"0b1", false, {}},
        {"0b" + std::string(37, '0'), false, {"H10304", "H10302"}},
        {"0b" + std::string(36, '0'), true, {}},  // a binary frame has its length whatever is fixed
    };
    for (const Case& c : cases) {
        FrameText read;
        ASSERT_EQ(ReadFrameText(c.text, 0, read), FrameTextError::None) << c.text;
        std::vector<std::string_view> fits;
        for (const CardFormat* format : FirstSix())
            if (FrameTextFits(read, format->bits, c.lengthFixed)) fits.push_back(format->id);
        EXPECT_EQ(fits, c.fits) << c.text;
    }
}

TEST(CardFormats, FrameTextReadsHexOrBits) {
    struct Case {
        std::string_view text;
        int hexCharacters;
        FrameTextError error;
        std::uint64_t frame;
        bool binary;
    };
    const std::vector<Case> cases = {
        {"0b101", 0, FrameTextError::None, 5, true},
        {"0B101", 7, FrameTextError::None, 5, true},
        {"0B10101", 7, FrameTextError::None, 0x0B10101, false},  // as long as a 26-bit frame in hex
        {"0B64895", 0, FrameTextError::None, 0x0B64895, false},  // only hex can have these digits
        {"0B64895", 9, FrameTextError::NotDigits, 0, true},      // length known: 0b means bits
        {"0x", 0, FrameTextError::NoDigits, 0, false},
        {"0b", 0, FrameTextError::None, 0, true},  // no bits: fits no length
        {"", 0, FrameTextError::NoDigits, 0, false},
        {"12G4", 0, FrameTextError::NotDigits, 0, false},
        {"ffff", 0, FrameTextError::None, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        FrameText read;
        EXPECT_EQ(ReadFrameText(c.text, c.hexCharacters, read), c.error) << c.text;
        if (c.error == FrameTextError::None) {
            EXPECT_EQ(read.frame, c.frame) << c.text;
            EXPECT_EQ(read.binary, c.binary) << c.text;
        }
    }
    FrameText read;
    ASSERT_EQ(ReadFrameText("0" + std::string(16, 'F'), 0, read), FrameTextError::None);
    EXPECT_FALSE(read.overflows);
    ASSERT_EQ(ReadFrameText("1" + std::string(16, '0'), 0, read), FrameTextError::None);
    EXPECT_TRUE(read.overflows);
    EXPECT_FALSE(FrameTextFits(read, 48, true));
}

TEST(CardFormats, TextsOfFramesAndCoverage) {
    EXPECT_EQ(FrameHexText(26, 0x2F623AE), "2F623AE");
    EXPECT_EQ(FrameHexText(37, 0x0584A2B940), "0584A2B940");  // ten digits for 37 bits, the zero kept
    EXPECT_EQ(FrameHexText(26, 1), "0000001");
    EXPECT_EQ(FrameBinaryText(5, 0b00101), "00101");
    EXPECT_EQ(PositionsInWords(26, H10301Format().parity[0].coverMask), "2-13");
    EXPECT_EQ(PositionsInWords(35, Format("C1000-35").parity[0].coverMask), "3-34 except 5, 8, ..., 32");
    EXPECT_EQ(PositionsInWords(40, 0x80808080ULL << 8), "1, 9, 17, 25");
    EXPECT_EQ(PositionsInWords(8, 0b00110110), "3-4, 6-7");
    EXPECT_EQ(PositionsInWords(8, 0b00010000), "4");
}

// The frames the command line has always built for WG26 and WG34, worked out
// by hand: bit 1 even over the first half of the data, the last bit odd over the second.
TEST(CardFormats, H10301AndH10306CarryTheCardValue) {
    struct KnownFrame {
        const CardFormat* format;
        std::uint32_t data;
        std::uint64_t frame;
    };
    const std::vector<KnownFrame> known = {
        {&H10301Format(), 0xD507D0U, 0x3AA0FA1U},  {&H10306Format(), 0x00D507D0U, 0x201AA0FA1U},
        {&H10301Format(), 0xA73E51U, 0x34E7CA3U},  {&H10306Format(), 0x0CA73E51U, 0x2194E7CA3U},
        {&H10301Format(), 0x000000U, 0x0000001U},  {&H10306Format(), 0x00000000U, 0x000000001U},
        {&H10301Format(), 0xFFFFFFU, 0x1FFFFFFU},  {&H10306Format(), 0xFFFFFFFFU, 0x1FFFFFFFFU},
        {&H10301Format(), 0x800000U, 0x3000001U},  {&H10301Format(), 0x000001U, 0x0000002U},
    };
    for (const KnownFrame& k : known) {
        const CardValueFields fields = FieldsOfCardValue(*k.format, k.data);
        EXPECT_EQ(EncodeFrame(*k.format, fields), k.frame) << k.format->id << " " << std::hex << k.data;
        const auto value = CardValueOfFields(*k.format, DecodeFrame(*k.format, k.frame));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->bits, k.data);
        EXPECT_EQ(value->topByteKnown, k.format == &H10306Format());
    }
    EXPECT_FALSE(CardValueOfFields(Format("H10304"), {1, 2}).has_value());
    // A flip of bit 1 or of a bit in 2..(1 + half) breaks only the leading
    // parity, any later bit only the trailing one.
    for (const KnownFrame& k : known) {
        const int bits = k.format->bits;
        for (int position = 1; position <= bits; ++position) {
            const std::uint64_t flipped = k.frame ^ (std::uint64_t{1} << (bits - position));
            const bool inLeadingHalf = position <= 1 + (bits - 2) / 2;
            EXPECT_EQ(WrongChecks(*k.format, flipped), inLeadingHalf ? 0b01U : 0b10U)
                << k.format->id << " bit " << position;
        }
    }
}

}  // namespace
}  // namespace kavrino
