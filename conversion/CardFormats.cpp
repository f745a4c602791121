#include "CardFormats.h"

#include <algorithm>
#include <bit>
#include <tuple>

namespace kavrino {
namespace {

constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

int FieldShift(const CardFormat& format, const FormatField& field) {
    return format.bits - (field.firstBit + field.length - 1);
}

constexpr bool HasOddOnes(std::uint64_t bits) { return (std::popcount(bits) & 1) != 0; }

bool StartsWithPrefix(std::string_view text, char lower) {
    return text.size() >= 2 && text[0] == '0' && ToUpper(text[1]) == ToUpper(lower);
}

bool Matches(const CardFormat& format, std::string_view name) {
    if (SameIgnoringCase(format.id, name)) return true;
    return std::any_of(format.aliases.begin(), format.aliases.end(),
                       [&](const std::string& alias) { return SameIgnoringCase(alias, name); });
}

// Position runs of a mask, in order: {first, last}.
std::vector<std::pair<int, int>> Runs(int bits, std::uint64_t mask) {
    std::vector<std::pair<int, int>> runs;
    for (int p = 1; p <= bits; ++p) {
        if ((mask & PositionBit(bits, p)) == 0) continue;
        if (!runs.empty() && runs.back().second == p - 1)
            runs.back().second = p;
        else
            runs.emplace_back(p, p);
    }
    return runs;
}

int ConfidenceRank(const CardFormat& format) { return static_cast<int>(format.confidence); }

}  // namespace

const CardFormat* FindCardFormat(std::span<const CardFormat> formats, std::string_view name) {
    for (const CardFormat& format : formats)
        if (Matches(format, name)) return &format;
    return nullptr;
}

const CardFormat* FindCardFormat(std::string_view name) { return FindCardFormat(BuiltInFormats(), name); }

std::string_view ConfidenceName(Confidence confidence) {
    switch (confidence) {
        case Confidence::Verified: return "verified";
        case Confidence::Documented: return "documented";
        case Confidence::Reference: return "reference";
        case Confidence::Custom: return "custom";
    }
    return "custom";
}

const FormatField* FacilityField(const CardFormat& format) {
    for (const FormatField& field : format.fields)
        if (field.role == FieldRole::Facility) return &field;
    return nullptr;
}

const FormatField* CardField(const CardFormat& format) {
    for (const FormatField& field : format.fields)
        if (field.role == FieldRole::Card) return &field;
    return nullptr;
}

const FormatField* FieldOutOfRange(const CardFormat& format, const FieldValues& values) {
    for (std::size_t i = 0; i < format.fields.size(); ++i)
        if (values[i] > FieldMax(format.fields[i])) return &format.fields[i];
    return nullptr;
}

std::uint64_t EncodeFrame(const CardFormat& format, std::span<const std::uint64_t> values) {
    std::uint64_t frame = format.oneMask;
    const std::size_t given = std::min(format.fields.size(), values.size());
    for (std::size_t i = 0; i < given; ++i) {
        const FormatField& field = format.fields[i];
        frame |= (values[i] & FieldMax(field)) << FieldShift(format, field);
    }
    // In order: a later parity bit may cover an earlier one.
    for (const ParityBit& bit : format.parity) {
        const bool oddOnes = HasOddOnes(frame & bit.coverMask);
        const bool set = bit.parity == Parity::Even ? oddOnes : !oddOnes;
        if (set) frame |= PositionBit(format.bits, bit.position);
    }
    return frame;
}

FieldValues DecodeFrame(const CardFormat& format, std::uint64_t frame) {
    FieldValues values{};
    for (std::size_t i = 0; i < format.fields.size(); ++i) {
        const FormatField& field = format.fields[i];
        values[i] = (frame >> FieldShift(format, field)) & FieldMax(field);
    }
    return values;
}

std::size_t CheckCount(const CardFormat& format) { return format.parity.size() + format.fixed.size(); }

int CheckPosition(const CardFormat& format, std::size_t check) {
    return check < format.parity.size() ? format.parity[check].position
                                        : format.fixed[check - format.parity.size()].position;
}

std::uint64_t WrongChecks(const CardFormat& format, std::uint64_t frame) {
    std::uint64_t wrong = 0;
    std::size_t check = 0;
    for (const ParityBit& bit : format.parity) {
        const bool oddOnes = HasOddOnes(frame & (bit.coverMask | PositionBit(format.bits, bit.position)));
        const bool ok = bit.parity == Parity::Even ? !oddOnes : oddOnes;
        if (!ok) wrong |= std::uint64_t{1} << check;
        ++check;
    }
    for (const FixedBit& bit : format.fixed) {
        const bool one = (frame & PositionBit(format.bits, bit.position)) != 0;
        if (one != bit.one) wrong |= std::uint64_t{1} << check;
        ++check;
    }
    return wrong;
}

std::string PositionsInWords(int bits, std::uint64_t mask) {
    const auto runs = Runs(bits, mask);
    if (runs.empty()) return {};
    const auto numberText = [](int first, int last) {
        return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
    };
    if (runs.size() == 1) return numberText(runs.front().first, runs.front().second);
    // "3-34 except 5, 8, ..., 32": the gaps, single positions at one step apart.
    const int first = runs.front().first;
    const int last = runs.back().second;
    std::vector<int> gaps;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first - runs[i - 1].second != 2) {
            gaps.clear();
            break;
        }
        gaps.push_back(runs[i].first - 1);
    }
    constexpr std::size_t kFewestGapsAsStep = 3;
    if (gaps.size() >= kFewestGapsAsStep) {
        const int step = gaps[1] - gaps[0];
        bool evenlySpaced = true;
        for (std::size_t i = 1; i < gaps.size(); ++i) evenlySpaced = evenlySpaced && gaps[i] - gaps[i - 1] == step;
        if (evenlySpaced)
            return numberText(first, last) + " except " + std::to_string(gaps[0]) + ", " +
                   std::to_string(gaps[1]) + ", ..., " + std::to_string(gaps.back());
    }
    std::string text;
    for (const auto& [runFirst, runLast] : runs) {
        if (!text.empty()) text += ", ";
        text += numberText(runFirst, runLast);
    }
    return text;
}

std::string FrameHexText(int bits, std::uint64_t frame) {
    std::string text(static_cast<std::size_t>(FrameHexDigits(bits)), '0');
    for (auto at = text.rbegin(); at != text.rend(); ++at) {
        *at = kHexDigits[frame & 0xFU];
        frame >>= kBitsPerHexDigit;
    }
    return text;
}

std::string FrameBinaryText(int bits, std::uint64_t frame) {
    std::string text(static_cast<std::size_t>(bits), '0');
    for (int position = 1; position <= bits; ++position)
        if ((frame & PositionBit(bits, position)) != 0) text[static_cast<std::size_t>(position - 1)] = '1';
    return text;
}

std::optional<CardValue> CardValueOfFields(const CardFormat& format, const FieldValues& values) {
    const auto bits = static_cast<std::uint32_t>((values[0] << kCardGroupBits) | values[1]);
    switch (format.cardValue) {
        case CardValueFit::None: break;
        case CardValueFit::LowThreeBytes: return CardValue{bits & kWg26DataMask, false};
        case CardValueFit::FullValue: return CardValue{bits, true};
    }
    return std::nullopt;
}

CardValueFields FieldsOfCardValue(const CardFormat& format, std::uint32_t bits) {
    const std::uint32_t facility =
        format.cardValue == CardValueFit::LowThreeBytes ? FacilityGroup(bits) : bits >> kCardGroupBits;
    return {facility, CardGroup(bits)};
}

FormatReading ReadInFormat(const CardFormat& format, std::uint64_t frame) {
    return FormatReading{&format, frame, DecodeFrame(format, frame), WrongChecks(format, frame)};
}

void AppendWrongChecks(std::string& out, const FormatReading& reading) {
    constexpr std::string_view kJoin = "; ";
    bool first = true;
    for (std::size_t check = 0; check < CheckCount(*reading.format); ++check) {
        if ((reading.wrongChecks & (std::uint64_t{1} << check)) == 0) continue;
        if (!first) out += kJoin;
        first = false;
        out += "bit ";
        out += std::to_string(CheckPosition(*reading.format, check));
        out += " wrong";
    }
}

Evidence EvidenceOf(const FormatReading& reading) {
    if (reading.wrongChecks != 0) return Evidence::ChecksFail;
    return HasChecks(*reading.format) ? Evidence::ChecksPass : Evidence::NothingChecks;
}

bool RanksBefore(const FormatReading& a, const FormatReading& b) {
    const auto key = [](const FormatReading& reading) {
        return std::tuple{EvidenceOf(reading), std::popcount(reading.wrongChecks), ConfidenceRank(*reading.format)};
    };
    return key(a) < key(b);
}

void RankReadings(std::vector<FormatReading>& readings) {
    std::stable_sort(readings.begin(), readings.end(), RanksBefore);
}

FrameTextError ReadFrameText(std::string_view text, int hexCharacters, FrameText& out) {
    out = FrameText{};
    std::string_view digits = text;
    // Without a known length, a text such as 0B64895 can only be hex.
    const std::string_view afterPrefix = text.substr(std::min<std::size_t>(2, text.size()));
    const bool binaryDigitsOnly = std::all_of(afterPrefix.begin(), afterPrefix.end(), IsBinaryDigit);
    if (StartsWithPrefix(text, 'b') && static_cast<int>(text.size()) != hexCharacters &&
        (hexCharacters != 0 || binaryDigitsOnly)) {
        digits.remove_prefix(2);
        out.binary = true;
    } else if (StartsWithPrefix(text, 'x')) {
        digits.remove_prefix(2);
    }
    // "0b" alone is a frame of no bits, which no length fits.
    if (digits.empty()) return out.binary ? FrameTextError::None : FrameTextError::NoDigits;
    const int bitsPerDigit = out.binary ? 1 : kBitsPerHexDigit;
    for (const char c : digits) {
        const int value = out.binary ? (IsBinaryDigit(c) ? c - '0' : -1) : HexDigitValue(c);
        if (value < 0) return FrameTextError::NotDigits;
        if ((out.frame >> (kMaxFrameBits - bitsPerDigit)) != 0) out.overflows = true;
        out.frame = (out.frame << bitsPerDigit) | static_cast<std::uint64_t>(value);
    }
    out.digits = static_cast<int>(digits.size());
    return FrameTextError::None;
}

bool FrameTextFits(const FrameText& text, int bits, bool lengthFixed) {
    if (text.overflows || (text.frame & ~LowBitsMask(bits)) != 0) return false;
    if (text.binary) return text.digits == bits;
    return lengthFixed || FrameHexDigits(bits) == text.digits;
}

}  // namespace kavrino
