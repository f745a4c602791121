#include "LayoutLearning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CardLayout.h"
#include "ParsedLayout.h"

namespace kavrino {
namespace {

// A card as a reader logs it and as it is printed: "2F623AE 123/4567".
std::string SampleLine(const CardFormat& format, std::uint64_t facility, std::uint64_t card, bool withFacility = true) {
    FieldValues values{};
    std::size_t i = 0;
    if (FacilityField(format) != nullptr) values[i++] = facility;
    values[i] = card;
    const std::string frame = FrameHexText(format.bits, EncodeFrame(format, values));
    return frame + " " + (withFacility ? std::to_string(facility) + "/" : std::string()) + std::to_string(card);
}

std::vector<LearnSample> Read(const std::vector<std::string>& lines, int frameBits = 0) {
    std::vector<LearnSample> samples;
    for (const std::string& line : lines) {
        LearnSample sample;
        std::string error;
        EXPECT_TRUE(ReadLearnSample(line, frameBits, sample, error)) << line << ": " << error;
        samples.push_back(sample);
    }
    return samples;
}

// Field values spread over their whole range, the same in every run.
class Values {
public:
    explicit Values(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next(std::uint64_t max) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t value = state_ >> 11;
        return max == ~std::uint64_t{0} ? value : value % (max + 1);
    }

private:
    std::uint64_t state_;
};

std::vector<std::string> RandomCards(const CardFormat& format, std::size_t count, std::uint64_t seed,
                                     bool withFacility = true) {
    Values values(seed);
    std::vector<std::string> lines;
    const FormatField* fc = FacilityField(format);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t facility = fc != nullptr ? values.Next(FieldMax(*fc)) : 0;
        lines.push_back(SampleLine(format, facility, values.Next(FieldMax(*CardField(format))), withFacility));
    }
    return lines;
}

bool HasNote(const LearnedLayout& layout, std::string_view note) {
    for (const std::string& text : layout.notes)
        if (text == note) return true;
    return false;
}

// Every layout given as an answer reads every sample as printed with its
// checks passing, reads back from its line, and they come in rank order.
void ExpectAnswersHold(const LearnResult& result, const std::vector<LearnSample>& samples) {
    ASSERT_EQ(result.outcome, LearnOutcome::Learned);
    int lastClass = -1;
    int lastUnexplained = -1;
    for (const LearnedLayout& layout : result.layouts) {
        if (layout.fails) continue;  // a nearest layout listed after the answers
        EXPECT_EQ(layout.explains, samples.size()) << layout.layout;
        for (const LearnSample& sample : samples) {
            const std::uint64_t frame = sample.frame & LowBitsMask(layout.format.bits);
            const FieldValues fields = DecodeFrame(layout.format, frame);
            EXPECT_EQ(WrongChecks(layout.format, frame), 0U) << layout.layout;
            EXPECT_EQ(fields[static_cast<std::size_t>(CardField(layout.format) - layout.format.fields.data())],
                      sample.card)
                << layout.layout;
            if (sample.hasFacility) {
                ASSERT_NE(FacilityField(layout.format), nullptr) << layout.layout;
                EXPECT_EQ(fields[static_cast<std::size_t>(FacilityField(layout.format) - layout.format.fields.data())],
                          sample.facility)
                    << layout.layout;
            }
        }
        CardFormat back;
        std::string error;
        ASSERT_TRUE(ParseLayout(layout.layout, back, error)) << layout.layout << ": " << error;
        EXPECT_EQ(LayoutText(back), layout.layout);
        // Known formats, then parity that passes, then none; fewer unexplained bits first within each.
        const int rankClass = layout.known != nullptr ? 0 : layout.hasChecks ? 1 : 2;
        EXPECT_GE(rankClass, lastClass) << layout.layout;
        if (rankClass != lastClass) lastUnexplained = -1;
        if (rankClass > 0) {
            EXPECT_GE(layout.unexplainedBits, lastUnexplained) << layout.layout;
        }
        lastClass = rankClass;
        lastUnexplained = layout.unexplainedBits;
    }
}

TEST(LayoutLearning, FourH10301CardsNameH10301First) {
    const CardFormat& h10301 = H10301Format();
    const std::vector<std::string> lines = {SampleLine(h10301, 123, 4567), SampleLine(h10301, 12, 34567),
                                            SampleLine(h10301, 200, 1), SampleLine(h10301, 7, 65000)};
    EXPECT_EQ(lines[0], "2F623AE 123/4567");
    const std::vector<LearnSample> samples = Read(lines);
    const LearnResult result = LearnLayouts(samples);
    ExpectAnswersHold(result, samples);
    ASSERT_FALSE(result.layouts.empty());
    const LearnedLayout& first = result.layouts.front();
    EXPECT_EQ(first.known, &h10301);
    EXPECT_EQ(first.layout, LayoutText(h10301));
    EXPECT_TRUE(first.checksPass);
    EXPECT_EQ(first.unexplainedBits, 0);
    // The same fields with bit 1 over 2-16 and bit 26 over 17-25 fit these four as well.
    EXPECT_TRUE(first.tooFewSamples);
    EXPECT_EQ(first.moreSamples, 4);
    ASSERT_GE(result.layouts.size(), 2U);
    EXPECT_EQ(result.layouts[1].layout, "bits=26 fc=2-9 cn=10-25 even=1:2-16 odd=26:17-25");
    EXPECT_TRUE(HasNote(first, "too few samples: 1 other layout with these fields fits every sample as well; about 4 "
                               "more cards would settle it"));
    // A custom layout equal to H10301 is not listed a second time.
    for (const LearnedLayout& layout : result.layouts)
        if (layout.known == nullptr) {
            EXPECT_NE(layout.layout, "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
        }
}

// Enough cards settle a layout of each family, none of them built in; the
// first answer is the layout itself, its fields exact.
TEST(LayoutLearning, FindsLayoutsThatAreNotBuiltIn) {
    struct Case {
        std::string_view layout;
        int frameBits;  // as given with the samples; 0: from the hex digits
        bool withFacility;
    };
    const std::vector<Case> cases = {
        {"bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29", 30, true},
        {"bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29", 0, true},
        // One middle bit shared by both halves, as H10304's bit 19.
        {"bits=44 fc=2-21 cn=22-43 even=1:2-22 odd=44:22-43", 44, true},
        {"bits=28 cn=2-27 even=1:2-14 odd=28:15-27", 28, false},
        // The card number first, the facility after it.
        {"bits=32 fc=18-31 cn=2-17 even=1:2-16 odd=32:17-31", 32, true},
        // No parity: the fields fill the frame.
        {"bits=24 fc=1-8 cn=9-24", 24, true},
        {"bits=64 fc=2-25 cn=26-63 even=1:2-32 odd=64:33-63", 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const CardFormat format = ParsedLayout(c.layout);
        const std::vector<LearnSample> samples = Read(RandomCards(format, 16, 7, c.withFacility), c.frameBits);
        const LearnResult result = LearnLayouts(samples);
        ExpectAnswersHold(result, samples);
        ASSERT_FALSE(result.layouts.empty());
        const LearnedLayout& first = result.layouts.front();
        EXPECT_EQ(first.known, nullptr);
        EXPECT_EQ(first.layout, LayoutText(format));
        EXPECT_EQ(first.unexplainedBits, 0);
        EXPECT_FALSE(first.tooFewSamples);
        ASSERT_EQ(first.format.fields.size(), format.fields.size());
        for (std::size_t i = 0; i < format.fields.size(); ++i) {
            EXPECT_EQ(first.format.fields[i].name, format.fields[i].name);
            EXPECT_EQ(first.format.fields[i].firstBit, format.fields[i].firstBit);
            EXPECT_EQ(first.format.fields[i].length, format.fields[i].length);
        }
    }
}

// Cards of each built-in format with a card number are read as that format,
// listed among the known formats at the top.
TEST(LayoutLearning, EveryBuiltInFormatIsFoundFromItsCards) {
    for (const CardFormat& format : BuiltInFormats()) {
        if (CardField(format) == nullptr) continue;
        SCOPED_TRACE(format.id);
        const bool withFacility = FacilityField(format) != nullptr;
        std::vector<std::string> lines;
        Values values(11);
        for (int i = 0; i < 12; ++i) {
            FieldValues fields{};
            for (std::size_t f = 0; f < format.fields.size(); ++f) fields[f] = values.Next(FieldMax(format.fields[f]));
            const std::size_t cn = static_cast<std::size_t>(CardField(format) - format.fields.data());
            std::string line = FrameHexText(format.bits, EncodeFrame(format, fields)) + " ";
            if (withFacility)
                line += std::to_string(fields[static_cast<std::size_t>(FacilityField(format) - format.fields.data())]) + "/";
            lines.push_back(line + std::to_string(fields[cn]));
        }
        const std::vector<LearnSample> samples = Read(lines, format.bits);
        const LearnResult result = LearnLayouts(samples);
        ExpectAnswersHold(result, samples);
        bool found = false;
        for (const LearnedLayout& layout : result.layouts) {
            if (layout.known == nullptr) break;
            found = found || layout.known == &format;
        }
        EXPECT_TRUE(found);
    }
}

TEST(LayoutLearning, OneFacilityInEverySampleLeavesItsStartUndecided) {
    const CardFormat format = ParsedLayout("bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29");
    std::vector<std::string> lines;
    for (const std::uint64_t card : {40000U, 123U, 65535U, 31337U, 2U, 1000U, 60001U, 7777U})
        lines.push_back(SampleLine(format, 12, card));
    const std::vector<LearnSample> samples = Read(lines, 30);
    const LearnResult result = LearnLayouts(samples);
    ExpectAnswersHold(result, samples);
    ASSERT_FALSE(result.layouts.empty());
    const LearnedLayout& first = result.layouts.front();
    // 12 needs bits 10-13; bits 2-9 are 0 in every sample, so the run may start anywhere there.
    EXPECT_EQ(first.layout, "bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29");
    EXPECT_TRUE(HasNote(first, "every sample has fc 12: where it starts is not known (bit 2 to 10: bits 2-9 are 0 in "
                               "every sample); a card with another fc would settle it"))
        << ::testing::PrintToString(first.notes);
}

TEST(LayoutLearning, TwoSamplesAreTooFewAndSaySoWithANumber) {
    const CardFormat& h10301 = H10301Format();
    const std::vector<LearnSample> samples = Read({SampleLine(h10301, 123, 4567), SampleLine(h10301, 12, 34567)});
    const LearnResult result = LearnLayouts(samples);
    ExpectAnswersHold(result, samples);
    ASSERT_FALSE(result.layouts.empty());
    const LearnedLayout& first = result.layouts.front();
    EXPECT_EQ(first.known, &h10301);
    EXPECT_TRUE(first.tooFewSamples);
    // Three other splits of the parity halves fit both cards: 3 x 2^-m <= 1/10 from m = 5.
    EXPECT_EQ(first.moreSamples, 5);
    EXPECT_TRUE(HasNote(first, "too few samples: 3 other layouts with these fields fit every sample as well; about 5 "
                               "more cards would settle it"))
        << ::testing::PrintToString(first.notes);
    // Two of them differ only where both cards have the same bits.
    EXPECT_TRUE(HasNote(first, "2 of them differ from this one only in bits the same in every sample (14): only "
                               "cards with other bits there tell those apart"))
        << ::testing::PrintToString(first.notes);
}

TEST(LayoutLearning, MoreCardsSettleWhatTwoLeaveOpen) {
    const CardFormat& h10301 = H10301Format();
    const std::vector<std::string> lines = RandomCards(h10301, 24, 3);
    const std::vector<LearnSample> samples = Read(lines);
    const LearnResult result = LearnLayouts(samples);
    ExpectAnswersHold(result, samples);
    ASSERT_FALSE(result.layouts.empty());
    EXPECT_EQ(result.layouts.front().known, &h10301);
    EXPECT_FALSE(result.layouts.front().tooFewSamples) << ::testing::PrintToString(result.layouts.front().notes);
}

TEST(LayoutLearning, ContradictingSamplesGiveTheNearestWithTheSampleEachFails) {
    const CardFormat& h10301 = H10301Format();
    std::vector<std::string> lines = {SampleLine(h10301, 123, 4567), SampleLine(h10301, 12, 34567),
                                      SampleLine(h10301, 200, 1), SampleLine(h10301, 7, 65000)};
    lines.insert(lines.begin() + 2, "2F623AE 123/4568");  // the first card's frame, another number
    const LearnResult result = LearnLayouts(Read(lines));
    EXPECT_EQ(result.outcome, LearnOutcome::NoLayout);
    EXPECT_EQ(result.fitting, 0U);
    ASSERT_FALSE(result.layouts.empty());
    const LearnedLayout& first = result.layouts.front();
    EXPECT_EQ(first.known, &h10301);
    EXPECT_EQ(first.explains, 4U);
    ASSERT_TRUE(first.fails.has_value());
    EXPECT_EQ(*first.fails, 2U);
    EXPECT_EQ(first.failure, "cn reads 4567, not 4568");
    for (const LearnedLayout& layout : result.layouts) {
        EXPECT_TRUE(layout.fails.has_value()) << layout.layout;
        EXPECT_LE(layout.explains, first.explains) << layout.layout;
    }
}

// One card's parity bit read wrong: only a layout without parity explains
// all; H10301 follows it, failing that card's bit 26.
TEST(LayoutLearning, AnswersWithoutParityAreFollowedByTheNearestWithParity) {
    const CardFormat& h10301 = H10301Format();
    const std::vector<std::string> lines = {SampleLine(h10301, 123, 4567), SampleLine(h10301, 12, 34567),
                                            SampleLine(h10301, 200, 1), "2F623AF 123/4567",
                                            SampleLine(h10301, 7, 65000)};
    const std::vector<LearnSample> samples = Read(lines, 26);
    const LearnResult result = LearnLayouts(samples);
    ExpectAnswersHold(result, samples);
    ASSERT_GE(result.layouts.size(), 2U);
    EXPECT_EQ(result.layouts[0].layout, "bits=26 fc=2-9 cn=10-25 skip=1,26");
    EXPECT_FALSE(result.layouts[0].hasChecks);
    EXPECT_EQ(result.layouts[1].known, &h10301);
    ASSERT_TRUE(result.layouts[1].fails.has_value());
    EXPECT_EQ(*result.layouts[1].fails, 3U);
    EXPECT_EQ(result.layouts[1].failure, "parity bit 26 is wrong");
    EXPECT_EQ(result.layouts[1].explains, 4U);
    EXPECT_FALSE(result.layouts[1].checksPass);
}

TEST(LayoutLearning, SamplesItCannotLearnFromAreRefusedNamingTheSample) {
    const CardFormat& h10301 = H10301Format();
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::size_t> sample;
        std::string_view error;
    };
    const std::vector<Case> cases = {
        {{SampleLine(h10301, 1, 2), "1029A0F4D2 666/31337"},
         1,
         "its frame is 37 to 40 bits long, the frames before it 26 to 28: learn from the cards of one format at a time"},
        {{SampleLine(h10301, 1, 2), SampleLine(h10301, 1, 2)}, std::nullopt,
         "only one different card given: at least 2 are needed"},
        {{SampleLine(h10301, 1, 2)}, std::nullopt, "only one different card given: at least 2 are needed"},
        {{}, std::nullopt, "no samples given: at least 2 different cards are needed"},
        {{SampleLine(h10301, 1, 2), SampleLine(h10301, 1, 3), "2F623AE 4567"},
         2,
         "gives the card number only, but the samples before it give the facility too: give both or one in every "
         "sample"},
        {{"2F623AE 4567", "2F623AE 123/4567"},
         1,
         "gives the facility too, but the samples before it give the card number only: give both or one in every "
         "sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        const LearnResult result = LearnLayouts(Read(c.lines));
        EXPECT_EQ(result.outcome, LearnOutcome::SamplesRefused);
        EXPECT_EQ(result.refusedSample, c.sample);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.layouts.empty());
    }
}

TEST(LayoutLearning, AtMostTenThousandSamples) {
    const CardFormat& h10301 = H10301Format();
    std::vector<LearnSample> samples = Read(RandomCards(h10301, 16, 5));
    while (samples.size() < kMaxLearnSamples) samples.push_back(samples[samples.size() % 16]);
    EXPECT_EQ(LearnLayouts(samples).outcome, LearnOutcome::Learned);
    samples.push_back(samples.front());
    const LearnResult result = LearnLayouts(samples);
    EXPECT_EQ(result.outcome, LearnOutcome::SamplesRefused);
    EXPECT_EQ(result.error, "more than 10000 samples: learn from fewer");
}

TEST(LayoutLearning, MostBoundsTheLayoutsListed) {
    const std::vector<LearnSample> samples = Read(RandomCards(H10301Format(), 2, 9));
    LearnSettings settings;
    settings.most = 3;
    const LearnResult result = LearnLayouts(samples, settings);
    EXPECT_EQ(result.layouts.size(), 3U);
    EXPECT_GT(result.fitting, 3U);
}

TEST(LayoutLearning, ReadsFramesAndPrintedNumbersAsLogsWriteThem) {
    struct Case {
        std::string_view line;
        int frameBits;
        std::uint64_t frame;
        std::uint64_t lengths;  // bit L-1 for L bits
        bool hasFacility;
        std::uint64_t facility;
        std::uint64_t card;
    };
    constexpr std::uint64_t k26To28 = 0x7ULL << 25;
    const std::vector<Case> cases = {
        {"2F623AE 123/4567", 0, 0x2F623AE, k26To28, true, 123, 4567},
        {"0x2f623ae 123,4567", 0, 0x2F623AE, k26To28, true, 123, 4567},
        {"\t2F623AE   123 / 4567 ", 0, 0x2F623AE, k26To28, true, 123, 4567},
        {"2F623AE 4567", 0, 0x2F623AE, k26To28, false, 0, 4567},
        {"2F623AE 123 4567", 0, 0x2F623AE, k26To28, true, 123, 4567},
        {"2F623AE 123/4567", 26, 0x2F623AE, std::uint64_t{1} << 25, true, 123, 4567},
        // Fewer digits than the length needs: leading zeros left out.
        {"F623AE 0/4567", 26, 0xF623AE, std::uint64_t{1} << 25, true, 0, 4567},
        // 7 hex digits hold 25 to 28 bits; a top digit of 2 or 3 needs 26 at least.
        {"0F623AE 1/2", 0, 0xF623AE, 0xFULL << 24, true, 1, 2},
        {"1F623AE 1/2", 0, 0x1F623AE, 0xFULL << 24, true, 1, 2},
        {"8F623AE 1/2", 0, 0x8F623AE, std::uint64_t{1} << 27, true, 1, 2},
        {"0b10111101100010001110101110 123/4567", 0, 0x2F623AE, std::uint64_t{1} << 25, true, 123, 4567},
        {"FFFFFFFFFFFFFFFF 18446744073709551615", 0, ~std::uint64_t{0}, std::uint64_t{1} << 63, false, 0,
         ~std::uint64_t{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LearnSample sample;
        std::string error;
        ASSERT_TRUE(ReadLearnSample(c.line, c.frameBits, sample, error)) << error;
        EXPECT_EQ(sample.frame, c.frame);
        EXPECT_EQ(sample.lengths, c.lengths);
        EXPECT_EQ(sample.hasFacility, c.hasFacility);
        EXPECT_EQ(sample.facility, c.facility);
        EXPECT_EQ(sample.card, c.card);
    }
}

TEST(LayoutLearning, RefusesHostileSampleLinesWithAClearError) {
    struct Case {
        std::string line;
        int frameBits;
        std::string error;
    };
    const std::vector<Case> cases = {
        {std::string(kMaxSampleLength + 1, '1'), 0, "a sample line is at most 256 characters; this one has 257"},
        {std::string(1 << 20, 'A'), 0, "a sample line is at most 256 characters; this one has 1048576"},
        {"2F623AE", 0,
         "'2F623AE': expected the frame, blanks, then the numbers printed on the card (2F623AE 123/4567, or the card "
         "number alone)"},
        {"", 0,
         "'': expected the frame, blanks, then the numbers printed on the card (2F623AE 123/4567, or the card number "
         "alone)"},
        {std::string("2F6\0" "23AE 1/2", 12), 0,
         "'2F6\\x0023AE' is not a frame: expected hex digits (0x optional), or 0b and binary digits"},
        {"0x 1/2", 0, "'0x' is not a frame: expected hex digits (0x optional), or 0b and binary digits"},
        {"2F623AE 123/45x7", 0,
         "'2F623AE 123/45x7': the printed numbers are the facility and the card number (123/4567, 123,4567) or the "
         "card number alone, in decimal"},
        {"2F623AE 1/2/3", 0,
         "'2F623AE 1/2/3': the printed numbers are the facility and the card number (123/4567, 123,4567) or the card "
         "number alone, in decimal"},
        {"2F623AE 18446744073709551616", 0, "'2F623AE 18446744073709551616': 18446744073709551616 is more than 64 bits"},
        {"1FFFFFFFFFFFFFFFF 1/2", 0, "'1FFFFFFFFFFFFFFFF' is longer than 64 bits"},
        {"00000000000000001 1/2", 0,
         "'00000000000000001': 17 hex digits are more than 64 bits (give the frame's length for a frame written with "
         "leading zeros)"},
        {"2F623AE 1/2", 25, "'2F623AE' does not fit in 25 bits"},
        {"0b101 1/2", 4, "'0b101': a 4-bit frame needs 4 binary digits, not 3"},
        {"0b 1/2", 0, "'0b': a frame has 1 to 64 bits, not 0"},
        {"0b" + std::string(65, '1') + " 1/2", 0, "'0b" + std::string(65, '1') + "' is longer than 64 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        LearnSample sample;
        std::string error;
        EXPECT_FALSE(ReadLearnSample(c.line, c.frameBits, sample, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace kavrino
