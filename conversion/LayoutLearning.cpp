#include "LayoutLearning.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <tuple>

#include "CardShape.h"
#include "CardTexts.h"
#include "ShownText.h"

namespace kavrino {
namespace {

// ---- What a user is told: each {} takes the next argument. ----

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
constexpr std::string_view kErrorBinaryLength = "'{}': a {}-bit frame needs {} binary digits, not {}";
constexpr std::string_view kErrorFrameOverBits = "'{}' does not fit in {} bits";
constexpr std::string_view kErrorBinaryOver64 = "'{}': a frame has 1 to 64 bits, not {}";
constexpr std::string_view kErrorPrinted =
    "'{}': the printed numbers are the facility and the card number (123/4567, 123,4567) or the card number "
    "alone, in decimal";
constexpr std::string_view kErrorNumberOver64 = "'{}': {} is more than 64 bits";

// Learning from the samples.
constexpr std::string_view kErrorNoSamples = "no samples given: at least {} different cards are needed";
constexpr std::string_view kErrorOneCard = "only one different card given: at least {} are needed";
constexpr std::string_view kErrorTooManySamples = "more than {} samples: learn from fewer";
constexpr std::string_view kErrorFacilityOnlySome =
    "gives the facility too, but the samples before it give the card number only: give both or one in every sample";
constexpr std::string_view kErrorFacilityMissing =
    "gives the card number only, but the samples before it give the facility too: give both or one in every sample";
constexpr std::string_view kErrorMixedLengths =
    "its frame is {} bits long, the frames before it {}: learn from the cards of one format at a time";
constexpr std::string_view kLengthRange = "{} to {}";

// What the samples leave undecided.
constexpr std::string_view kNoteSharedStart =
    "every sample has {} {}: where it starts is not known (bit {} to {}: {} 0 in every sample); a card with "
    "another {} would settle it";
constexpr std::string_view kNoteVaryingStart =
    "{} may start at bit {} to {} (no sample needs {}); a card with a larger {} would settle it";
constexpr std::string_view kOneBitIs = "bit {} is";
constexpr std::string_view kBitsAre = "bits {} are";
constexpr std::string_view kOneBit = "bit {}";
constexpr std::string_view kBits = "bits {}";
constexpr std::string_view kNoteSharedPlaces =
    "every sample has {} {}, which fits at {} places (ending at bits {}); a card with another {} would settle it";
constexpr std::string_view kNoteVaryingPlaces =
    "too few samples: {} fits at {} places in every sample (ending at bits {}); about {} more cards would settle "
    "where";
constexpr std::string_view kNoteConstantSkip = "skipped, but the same in every sample: {}";
constexpr std::string_view kConstantBit = "bit {} is {}";
constexpr std::string_view kConstantBits = "bits {} are {}";
constexpr std::string_view kNoteNoParity = "no parity bit: only where the numbers are is learned";
constexpr std::string_view kNoteUnprintedField = "the samples give no {}; this format reads {}";
constexpr std::string_view kNoteUnprintedSame = "{} in every sample";
constexpr std::string_view kNoteUnprintedVarying = "a different one in some samples";
constexpr std::string_view kNoteAlternativesOne =
    "too few samples: 1 other layout with these fields fits every sample as well; about {} more cards would settle "
    "it";
constexpr std::string_view kNoteAlternatives =
    "too few samples: {} other layouts with these fields fit every sample as well; about {} more cards would "
    "settle it";
constexpr std::string_view kNoteSameBitsAlternativesOne =
    "it differs from this one only in bits the same in every sample ({}): only cards with other bits there tell "
    "them apart";
constexpr std::string_view kNoteSameBitsAlternatives =
    "{} of them differ from this one only in bits the same in every sample ({}): only cards with other bits there "
    "tell those apart";
constexpr std::string_view kListJoin = ", ";

// Why a nearest layout fails a sample.
constexpr std::string_view kFailField = "{} reads {}, not {}";
constexpr std::string_view kFailParity = "parity bit {} is wrong";
constexpr std::string_view kFailFixed = "bit {} is not {}";

// The field names the layout language gives the facility and the card number.
constexpr std::string_view kFieldFacility = kFacilityFieldName;
constexpr std::string_view kFieldCard = kCardFieldName;

// ---- Numbers of the search. ----

// How many places of each field the nearest layouts are built from.
constexpr std::size_t kNearestPlaces = 4;
// Nearest layouts with parity bits listed after answers that have none.
constexpr std::size_t kNearestWithChecks = 3;
// Further cards are counted until the wrong layouts left are at most one in this many.
constexpr std::uint64_t kSettledOdds = 10;

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    auto argument = arguments.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t hole = pattern.find("{}", at);
        if (hole == std::string_view::npos || argument == arguments.end()) {
            out += pattern.substr(at);
            break;
        }
        out += pattern.substr(at, hole - at);
        out += *argument++;
        at = hole + 2;
    }
    return out;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }
std::string Number(int value) { return std::to_string(value); }

std::string Shown(std::string_view text) { return ShowText(text, ControlCharacters::WrittenOut); }


constexpr std::uint64_t LengthBit(int bits) { return std::uint64_t{1} << (bits - 1); }

// The mask of positions first to last (1-based) in a frame of `bits` bits.
constexpr std::uint64_t RunMask(int bits, int first, int last) {
    return LowBitsMask(last - first + 1) << (bits - last);
}

// "26", or "25 to 28".
std::string LengthsText(std::uint64_t lengths) {
    const int shortest = std::countr_zero(lengths) + 1;
    const int longest = kMaxFrameBits - std::countl_zero(lengths);
    if (shortest == longest) return Number(shortest);
    return Fill(kLengthRange, {Number(shortest), Number(longest)});
}

std::string RangeText(int first, int last) {
    return first == last ? Number(first) : Number(first) + "-" + Number(last);
}

// ---- The search. ----

// The parity bits of one family member: none; a leading even and a
// trailing odd bit over two halves; or a known format's own.
struct Scheme {
    std::vector<ParityBit> parity;
    std::uint64_t positions = 0;
    int balance = 0;  // how much the two halves differ in size
    int family = 0;   // 0 a known format's, 1 two halves, 2 two halves sharing a bit
    int split = 0;
};

// A field's place: its last bit, and where the shortest run the samples'
// values need starts. It may start earlier over bits 0 in every sample.
struct Place {
    int end = 0;
    int minStart = 0;
};

// The most parity schemes of one length: none, the two families (two per
// split), and one a known format: the built-in ones (a few dozen; 1,000
// leaves room) and at most one a line of a formats file, whose shortest line
// is "name=a bits=1 x=1".
constexpr std::size_t kShortestFormatsLine = std::string_view("name=a bits=1 x=1\n").size();
constexpr std::size_t kMostSchemes =
    1 + 2 * std::size_t{kMaxFrameBits} + 1'000 + kMaxFormatsFileBytes / kShortestFormatsLine;

// Small indices and bit counts, so that millions of candidates fit.
struct Candidate {
    std::uint8_t search = 0;  // which length
    std::uint8_t unexplained = 0;
    std::uint16_t scheme = 0;
    std::uint8_t cnPlace = 0;
    std::uint8_t fcPlace = 0;
    std::uint8_t cnStart = 0;
    std::uint8_t fcStart = 0;
};

// One frame length's search.
struct LengthSearch {
    int bits = 0;
    std::vector<std::uint64_t> frames;
    std::uint64_t zeroAll = 0;  // bits 0 in every sample
    std::uint64_t oneAll = 0;   // bits 1 in every sample
    std::vector<Scheme> schemes;  // [0]: no parity
    std::vector<bool> schemePasses;
    std::vector<Place> cnPlaces;
    std::vector<Place> fcPlaces;
    [[nodiscard]] std::uint64_t All() const { return LowBitsMask(bits); }
    [[nodiscard]] std::uint64_t Constant() const { return zeroAll | oneAll; }
};

struct Known {
    const CardFormat* format = nullptr;
    std::size_t search = 0;
};

struct Values {
    std::vector<std::uint64_t> cn;
    std::vector<std::uint64_t> fc;
    bool hasFacility = false;
};

CardFormat SchemeFormat(int bits, const Scheme& scheme) {
    CardFormat format;
    format.bits = bits;
    format.parity = scheme.parity;
    return format;
}

// The layout of fields at these places (first and last bit) and these
// parity bits, every other bit skipped, as the layout language reads it back.
CardFormat LayoutOf(int bits, const std::optional<std::pair<int, int>>& fc, std::pair<int, int> cn,
                    const Scheme& scheme) {
    CardFormat draft;
    draft.bits = bits;
    std::uint64_t claimed = scheme.positions;
    if (fc) {
        draft.fields.push_back({std::string(kFieldFacility), {}, FieldRole::Facility, fc->first, fc->second - fc->first + 1});
        claimed |= RunMask(bits, fc->first, fc->second);
    }
    draft.fields.push_back({std::string(kFieldCard), {}, FieldRole::Card, cn.first, cn.second - cn.first + 1});
    claimed |= RunMask(bits, cn.first, cn.second);
    draft.skipMask = LowBitsMask(bits) & ~claimed;
    draft.parity = scheme.parity;
    CardFormat format;
    std::string error;
    // Fields and parity bits that claim each bit once, by construction: a
    // refusal is a fault here, which every test run would find.
    if (!ParseLayout(LayoutText(draft), format, error)) throw std::logic_error("learned layout: " + error);
    return format;
}

bool SchemePasses(const CardFormat& format, std::span<const std::uint64_t> frames) {
    return std::all_of(frames.begin(), frames.end(),
                       [&](std::uint64_t frame) { return WrongChecks(format, frame) == 0; });
}

// Parity bits in the order of their positions: two sets of parity bits
// check alike when their keys are equal, whatever order they are computed in.
using ParityKey = std::vector<std::tuple<int, Parity, std::uint64_t>>;

ParityKey KeyOf(const std::vector<ParityBit>& parity) {
    ParityKey key;
    key.reserve(parity.size());
    for (const ParityBit& bit : parity) key.emplace_back(bit.position, bit.parity, bit.coverMask);
    std::sort(key.begin(), key.end());
    return key;
}

bool SameParity(const std::vector<ParityBit>& a, const std::vector<ParityBit>& b) {
    return a.size() == b.size() && KeyOf(a) == KeyOf(b);
}

std::vector<Scheme> Schemes(int bits, std::span<const CardFormat* const> known) {
    std::vector<Scheme> schemes(1);  // no parity
    std::set<ParityKey> seen{ParityKey{}};
    const auto add = [&](Scheme scheme) {
        for (const ParityBit& bit : scheme.parity) scheme.positions |= PositionBit(bits, bit.position);
        if (seen.insert(KeyOf(scheme.parity)).second) schemes.push_back(std::move(scheme));
    };
    for (const CardFormat* format : known)
        if (format->bits == bits && !format->parity.empty()) add(Scheme{format->parity, 0, 0, 0, 0});
    // Bit 1 even over 2..s, bit N odd over s+1..N-1 (or s..N-1, one bit shared).
    for (int shared = 0; shared <= 1; ++shared) {
        for (int split = 2; split <= bits - 2 + shared; ++split) {
            const int oddFirst = split + 1 - shared;
            Scheme scheme;
            scheme.parity.push_back({1, Parity::Even, RunMask(bits, 2, split)});
            scheme.parity.push_back({bits, Parity::Odd, RunMask(bits, oddFirst, bits - 1)});
            scheme.balance = std::abs((split - 1) - (bits - oddFirst));
            scheme.family = 1 + shared;
            scheme.split = split;
            add(std::move(scheme));
        }
    }
    return schemes;
}

// Every place where each sample's value is the run of bits ending there.
std::vector<Place> Places(int bits, std::span<const std::uint64_t> frames, std::span<const std::uint64_t> values) {
    std::vector<Place> places;
    int length = 1;
    for (const std::uint64_t value : values) length = std::max(length, static_cast<int>(std::bit_width(value)));
    if (length > bits) return places;
    const std::uint64_t mask = LowBitsMask(length);
    for (int end = length; end <= bits; ++end) {
        const int shift = bits - end;
        bool fits = true;
        for (std::size_t i = 0; i < frames.size() && fits; ++i) fits = ((frames[i] >> shift) & mask) == values[i];
        if (fits) places.push_back({end, end - length + 1});
    }
    return places;
}

// How far a run starting at `start` can grow towards bit 1 over `allowed`.
int GrownStart(int bits, int start, std::uint64_t allowed) {
    if (start <= 1) return start;
    const std::uint64_t above = allowed >> (bits - start + 1);
    return start - std::countr_one(above);
}

std::uint64_t PlaceMask(int bits, int start, int end) { return RunMask(bits, start, end); }

// ---- The parity bits that more cards can or cannot tell apart. ----

// Rows of a GF(2) basis, reduced on their highest bit.
class Basis {
public:
    void Add(std::uint64_t row) {
        row = Reduce(row);
        if (row == 0) return;
        rows_.push_back(row);
        std::sort(rows_.begin(), rows_.end(), std::greater<>());
    }
    [[nodiscard]] std::uint64_t Reduce(std::uint64_t row) const {
        for (const std::uint64_t basis : rows_)
            if ((row ^ basis) < row) row ^= basis;
        return row;
    }

private:
    std::vector<std::uint64_t> rows_;
};

// Each check as the set of bits whose ones it counts (a fixed bit: itself),
// with the position it checks.
std::vector<std::pair<int, std::uint64_t>> CheckRows(const CardFormat& format) {
    std::vector<std::pair<int, std::uint64_t>> rows;
    for (const ParityBit& bit : format.parity)
        rows.emplace_back(bit.position, bit.coverMask | PositionBit(format.bits, bit.position));
    for (const FixedBit& bit : format.fixed) rows.emplace_back(bit.position, PositionBit(format.bits, bit.position));
    return rows;
}

class Learner {
public:
    Learner(std::span<const LearnSample> samples, const LearnSettings& settings)
        : samples_(samples), settings_(settings) {
        if (settings_.catalog != nullptr) {
            known_.assign(settings_.catalog->All().begin(), settings_.catalog->All().end());
        } else {
            for (const CardFormat& format : BuiltInFormats()) known_.push_back(&format);
        }
    }

    LearnResult Run() {
        if (!CheckSamples()) return std::move(result_);
        for (int bits = 1; bits <= kMaxFrameBits; ++bits)
            if ((lengths_ & LengthBit(bits)) != 0) searches_.push_back(Search(bits));
        FindKnown();
        FindCandidates();
        result_.fitting = knownFits_.size() + candidates_.size();
        if (result_.fitting == 0) {
            result_.outcome = LearnOutcome::NoLayout;
            Nearest();
            return std::move(result_);
        }
        result_.outcome = LearnOutcome::Learned;
        List();
        NearestWithChecks();
        return std::move(result_);
    }

private:
    bool Refuse(std::optional<std::size_t> sample, std::string message) {
        result_.outcome = LearnOutcome::SamplesRefused;
        result_.refusedSample = sample;
        result_.error = std::move(message);
        return false;
    }

    bool CheckSamples() {
        if (samples_.size() > kMaxLearnSamples)
            return Refuse(std::nullopt, Fill(kErrorTooManySamples, {Number(std::uint64_t{kMaxLearnSamples})}));
        lengths_ = ~std::uint64_t{0};
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const LearnSample& sample = samples_[i];
            if (i > 0 && sample.hasFacility != samples_[0].hasFacility)
                return Refuse(i, std::string(sample.hasFacility ? kErrorFacilityOnlySome : kErrorFacilityMissing));
            if ((lengths_ & sample.lengths) == 0)
                return Refuse(i, Fill(kErrorMixedLengths, {LengthsText(sample.lengths), LengthsText(lengths_)}));
            lengths_ &= sample.lengths;
        }
        std::vector<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> distinct;
        distinct.reserve(samples_.size());
        for (const LearnSample& sample : samples_) distinct.emplace_back(sample.frame, sample.facility, sample.card);
        std::sort(distinct.begin(), distinct.end());
        result_.distinctSamples =
            static_cast<std::size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        if (result_.distinctSamples < kMinLearnSamples)
            return Refuse(std::nullopt, Fill(result_.distinctSamples == 0 ? kErrorNoSamples : kErrorOneCard,
                                             {Number(std::uint64_t{kMinLearnSamples})}));
        values_.hasFacility = samples_[0].hasFacility;
        for (const LearnSample& sample : samples_) {
            values_.cn.push_back(sample.card);
            if (values_.hasFacility) values_.fc.push_back(sample.facility);
        }
        return true;
    }

    LengthSearch Search(int bits) const {
        LengthSearch search;
        search.bits = bits;
        search.zeroAll = LowBitsMask(bits);
        search.oneAll = LowBitsMask(bits);
        for (const LearnSample& sample : samples_) {
            const std::uint64_t frame = sample.frame & LowBitsMask(bits);
            search.frames.push_back(frame);
            search.zeroAll &= ~frame;
            search.oneAll &= frame;
        }
        search.schemes = Schemes(bits, known_);
        // A catalog built otherwise than from a formats file is held to the same bound.
        if (search.schemes.size() > kMostSchemes) throw std::length_error("learn: more parity schemes than a catalog has");
        for (const Scheme& scheme : search.schemes)
            search.schemePasses.push_back(SchemePasses(SchemeFormat(bits, scheme), search.frames));
        search.cnPlaces = Places(bits, search.frames, values_.cn);
        if (values_.hasFacility) search.fcPlaces = Places(bits, search.frames, values_.fc);
        return search;
    }

    // Whether `format` reads the sample as printed; otherwise why not.
    bool ReadsAsPrinted(const CardFormat& format, std::size_t sample, std::string* why) const {
        const std::uint64_t frame = samples_[sample].frame & LowBitsMask(format.bits);
        const FieldValues values = DecodeFrame(format, frame);
        const auto fieldIs = [&](const FormatField* field, std::uint64_t printed) {
            if (field == nullptr) return false;
            const std::uint64_t read = values[static_cast<std::size_t>(field - format.fields.data())];
            if (read == printed) return true;
            if (why != nullptr) *why = Fill(kFailField, {field->name, Number(read), Number(printed)});
            return false;
        };
        if (!fieldIs(CardField(format), samples_[sample].card)) return false;
        if (values_.hasFacility && !fieldIs(FacilityField(format), samples_[sample].facility)) return false;
        const std::uint64_t wrong = WrongChecks(format, frame);
        if (wrong == 0) return true;
        if (why != nullptr) {
            const auto check = static_cast<std::size_t>(std::countr_zero(wrong));
            const int position = CheckPosition(format, check);
            if (check < format.parity.size()) {
                *why = Fill(kFailParity, {Number(position)});
            } else {
                *why = Fill(kFailFixed, {Number(position), format.fixed[check - format.parity.size()].one ? "1" : "0"});
            }
        }
        return false;
    }

    void FindKnown() {
        for (std::size_t s = 0; s < searches_.size(); ++s) {
            for (const CardFormat* format : known_) {
                if (format->bits != searches_[s].bits || CardField(*format) == nullptr) continue;
                if (values_.hasFacility && FacilityField(*format) == nullptr) continue;
                bool all = true;
                for (std::size_t i = 0; i < samples_.size() && all; ++i) all = ReadsAsPrinted(*format, i, nullptr);
                if (all) knownFits_.push_back({format, s});
            }
        }
        // The one ranking of known formats, on the first sample's reading.
        std::vector<FormatReading> readings;
        for (const Known& known : knownFits_)
            readings.push_back(ReadInFormat(*known.format, samples_[0].frame & LowBitsMask(known.format->bits)));
        RankReadings(readings);
        std::vector<Known> ranked;
        for (const FormatReading& reading : readings)
            for (const Known& known : knownFits_)
                if (known.format == reading.format) ranked.push_back(known);
        knownFits_ = std::move(ranked);
    }

    // Whether a known format that fits is this candidate: the same fields
    // (within where they may start) and the same parity bits.
    bool IsKnown(const LengthSearch& search, const Candidate& candidate) const {
        const Scheme& scheme = search.schemes[candidate.scheme];
        const Place& cn = search.cnPlaces[candidate.cnPlace];
        for (const Known& known : knownFits_) {
            const CardFormat& format = *known.format;
            if (format.bits != search.bits || !SameParity(format.parity, scheme.parity)) continue;
            const auto samePlace = [](const FormatField* field, const Place& place, int start) {
                return field != nullptr && field->firstBit + field->length - 1 == place.end &&
                       field->firstBit >= start && field->firstBit <= place.minStart;
            };
            if (!samePlace(CardField(format), cn, candidate.cnStart)) continue;
            if (values_.hasFacility &&
                !samePlace(FacilityField(format), search.fcPlaces[candidate.fcPlace], candidate.fcStart))
                continue;
            return true;
        }
        return false;
    }

    void FindCandidates() {
        for (std::size_t s = 0; s < searches_.size(); ++s) {
            const LengthSearch& search = searches_[s];
            const std::size_t fcCount = values_.hasFacility ? search.fcPlaces.size() : 1;
            for (std::size_t c = 0; c < search.cnPlaces.size(); ++c) {
                const Place& cn = search.cnPlaces[c];
                const std::uint64_t cnMin = PlaceMask(search.bits, cn.minStart, cn.end);
                for (std::size_t f = 0; f < fcCount; ++f) {
                    std::uint64_t fcMin = 0;
                    if (values_.hasFacility) {
                        const Place& fc = search.fcPlaces[f];
                        fcMin = PlaceMask(search.bits, fc.minStart, fc.end);
                        if ((fcMin & cnMin) != 0) continue;
                    }
                    for (std::size_t k = 0; k < search.schemes.size(); ++k) {
                        if (!search.schemePasses[k]) continue;
                        const std::uint64_t positions = search.schemes[k].positions;
                        if (((cnMin | fcMin) & positions) != 0) continue;
                        Candidate candidate;
                        // One search a frame length; a place, a start and a count of bits
                        // at most one a frame bit; a scheme among at most kMostSchemes.
                        static_assert(kMaxFrameBits <= std::numeric_limits<std::uint8_t>::max());
                        static_assert(kMostSchemes <= std::numeric_limits<std::uint16_t>::max());
                        candidate.search = static_cast<std::uint8_t>(s);
                        candidate.scheme = static_cast<std::uint16_t>(k);
                        candidate.cnPlace = static_cast<std::uint8_t>(c);
                        candidate.fcPlace = static_cast<std::uint8_t>(f);
                        const std::uint64_t free = search.zeroAll & ~positions;
                        const int cnStart = GrownStart(search.bits, cn.minStart, free & ~fcMin);
                        std::uint64_t claimed = positions | PlaceMask(search.bits, cnStart, cn.end);
                        candidate.cnStart = static_cast<std::uint8_t>(cnStart);
                        if (values_.hasFacility) {
                            const Place& fc = search.fcPlaces[f];
                            const int fcStart = GrownStart(search.bits, fc.minStart, free & ~cnMin);
                            candidate.fcStart = static_cast<std::uint8_t>(fcStart);
                            claimed |= PlaceMask(search.bits, fcStart, fc.end);
                        }
                        candidate.unexplained =
                            static_cast<std::uint8_t>(std::popcount(search.All() & ~claimed));
                        if (!IsKnown(search, candidate)) candidates_.push_back(candidate);
                    }
                }
            }
        }
    }

    // The order of layouts found: parity that passes, fewer unexplained
    // bits, more parity bits, the facility before the card, halves of equal
    // size, then by place.
    [[nodiscard]] auto Key(const Candidate& candidate) const {
        const LengthSearch& search = searches_[candidate.search];
        const Scheme& scheme = search.schemes[candidate.scheme];
        const int cnEnd = search.cnPlaces[candidate.cnPlace].end;
        const int fcEnd = values_.hasFacility ? search.fcPlaces[candidate.fcPlace].end : 0;
        return std::tuple{scheme.parity.empty(), candidate.unexplained, -static_cast<int>(scheme.parity.size()),
                          fcEnd > cnEnd, scheme.balance, scheme.family, scheme.split, search.bits, cnEnd, fcEnd};
    }

    CardFormat CandidateFormat(const Candidate& candidate) const {
        const LengthSearch& search = searches_[candidate.search];
        const Place& cn = search.cnPlaces[candidate.cnPlace];
        std::optional<std::pair<int, int>> fc;
        if (values_.hasFacility) fc = std::pair{static_cast<int>(candidate.fcStart), search.fcPlaces[candidate.fcPlace].end};
        return LayoutOf(search.bits, fc, {candidate.cnStart, cn.end}, search.schemes[candidate.scheme]);
    }

    // Where a field of the layout ends: the place key of a group.
    struct PlaceKey {
        int bits = 0;
        int cnEnd = 0;
        int fcEnd = 0;
        bool operator==(const PlaceKey&) const = default;
    };

    PlaceKey KeyOf(const Candidate& candidate) const {
        const LengthSearch& search = searches_[candidate.search];
        return {search.bits, search.cnPlaces[candidate.cnPlace].end,
                values_.hasFacility ? search.fcPlaces[candidate.fcPlace].end : 0};
    }

    PlaceKey KeyOf(const CardFormat& format) const {
        const FormatField* cn = CardField(format);
        const FormatField* fc = FacilityField(format);
        return {format.bits, cn->firstBit + cn->length - 1,
                values_.hasFacility && fc != nullptr ? fc->firstBit + fc->length - 1 : 0};
    }

    // The other layouts with these fields whose checks pass in every sample:
    // told apart by bits that vary among the samples, or only by bits that
    // are the same in all of them (whose union is returned).
    void AddAlternativesNote(const LengthSearch& search, const CardFormat& format, const void* self,
                             LearnedLayout& learned) const {
        if (!HasChecks(format)) return;
        const PlaceKey key = KeyOf(format);
        const std::uint64_t varying = search.All() & ~search.Constant();
        Basis basis;
        const auto rows = CheckRows(format);
        for (const auto& row : rows) basis.Add(row.second & varying);
        std::size_t toldApart = 0;
        std::size_t sameBits = 0;
        std::uint64_t sameMask = 0;
        const auto compare = [&](const CardFormat& other) {
            const auto otherRows = CheckRows(other);
            bool implied = true;
            std::uint64_t differs = 0;
            const auto at = [](const auto& list, int position) {
                return std::find_if(list.begin(), list.end(), [position](const auto& r) { return r.first == position; });
            };
            for (const auto& row : otherRows) {
                implied = implied && basis.Reduce(row.second & varying) == 0;
                const auto mine = at(rows, row.first);
                differs |= mine != rows.end() ? (mine->second ^ row.second) : row.second;
            }
            for (const auto& row : rows)
                if (at(otherRows, row.first) == otherRows.end()) differs |= row.second;
            if (!implied) {
                ++toldApart;
            } else if ((differs & search.Constant()) != 0) {
                ++sameBits;
                sameMask |= differs & search.Constant();
            }
        };
        for (const Known& known : knownFits_)
            if (known.format != self && HasChecks(*known.format) && known.format->bits == search.bits &&
                KeyOf(*known.format) == key)
                compare(*known.format);
        for (const Candidate& candidate : candidates_) {
            if (&candidate == self || searches_[candidate.search].bits != search.bits || !(KeyOf(candidate) == key))
                continue;
            const Scheme& scheme = search.schemes[candidate.scheme];
            if (scheme.parity.empty()) continue;
            compare(SchemeFormat(search.bits, scheme));
        }
        const std::size_t others = toldApart + sameBits;
        if (others == 0) return;
        learned.tooFewSamples = true;
        learned.moreSamples = std::max(learned.moreSamples, MoreCards(others));
        learned.notes.push_back(others == 1 ? Fill(kNoteAlternativesOne, {Number(MoreCards(others))})
                                            : Fill(kNoteAlternatives, {Number(std::uint64_t{others}),
                                                                       Number(MoreCards(others))}));
        if (sameBits == 0) return;
        const std::string bits = PositionList(search.bits, sameMask);
        learned.notes.push_back(others == 1 ? Fill(kNoteSameBitsAlternativesOne, {bits})
                                            : Fill(kNoteSameBitsAlternatives, {Number(std::uint64_t{sameBits}), bits}));
    }

    // With `wrong` layouts that each survive a random card at most half the
    // time: the cards after which at most one in kSettledOdds is left.
    static int MoreCards(std::size_t wrong) {
        int cards = 0;
        while (cards < kMaxFrameBits && (std::uint64_t{wrong} * kSettledOdds) > (std::uint64_t{1} << cards)) ++cards;
        return cards;
    }

    void AddFieldNotes(const LengthSearch& search, const Candidate& candidate, LearnedLayout& learned) const {
        const auto addFor = [&](std::string_view name, const std::vector<Place>& places, std::size_t index,
                                int start, const std::vector<std::uint64_t>& values) {
            const Place& place = places[index];
            const bool shared = std::all_of(values.begin(), values.end(),
                                            [&](std::uint64_t v) { return v == values.front(); });
            const std::string value = Number(values.front());
            if (start < place.minStart) {
                const int last = place.minStart - 1;
                if (shared) {
                    const std::string zeros = Fill(start == last ? kOneBitIs : kBitsAre, {RangeText(start, last)});
                    learned.notes.push_back(Fill(kNoteSharedStart, {name, value, Number(start),
                                                                    Number(place.minStart), zeros, name}));
                } else {
                    const std::string zeros = Fill(start == last ? kOneBit : kBits, {RangeText(start, last)});
                    learned.notes.push_back(
                        Fill(kNoteVaryingStart, {name, Number(start), Number(place.minStart), zeros, name}));
                }
            }
            if (places.size() > 1) {
                std::uint64_t endMask = 0;
                for (const Place& other : places) endMask |= PositionBit(search.bits, other.end);
                const std::string ends = PositionList(search.bits, endMask);
                if (shared) {
                    learned.notes.push_back(
                        Fill(kNoteSharedPlaces, {name, value, Number(std::uint64_t{places.size()}), ends, name}));
                } else {
                    const int more = MoreCards(places.size() - 1);
                    learned.tooFewSamples = true;
                    learned.moreSamples = std::max(learned.moreSamples, more);
                    learned.notes.push_back(
                        Fill(kNoteVaryingPlaces, {name, Number(std::uint64_t{places.size()}), ends, Number(more)}));
                }
            }
        };
        if (values_.hasFacility)
            addFor(FacilityField(learned.format)->name, search.fcPlaces, candidate.fcPlace, candidate.fcStart, values_.fc);
        addFor(CardField(learned.format)->name, search.cnPlaces, candidate.cnPlace, candidate.cnStart, values_.cn);
    }

    static void AddConstantSkipNote(const LengthSearch& search, const CardFormat& format, LearnedLayout& learned) {
        const std::uint64_t constant = format.skipMask & search.Constant();
        if (constant == 0) return;
        std::string runs;
        const int bits = search.bits;
        int first = 0;
        for (int p = 1; p <= bits + 1; ++p) {
            const bool in = p <= bits && (constant & PositionBit(bits, p)) != 0;
            if (in && first == 0) first = p;
            if (in || first == 0) continue;
            std::string values;
            for (int q = first; q < p; ++q) values += (search.oneAll & PositionBit(bits, q)) != 0 ? '1' : '0';
            if (!runs.empty()) runs += kListJoin;
            runs += Fill(first == p - 1 ? kConstantBit : kConstantBits, {RangeText(first, p - 1), values});
            first = 0;
        }
        learned.notes.push_back(Fill(kNoteConstantSkip, {runs}));
    }

    // A known format's field the samples do not give (the facility, an OEM code).
    void AddUnprintedFieldNotes(const CardFormat& format, LearnedLayout& learned) const {
        for (std::size_t f = 0; f < format.fields.size(); ++f) {
            const FormatField& field = format.fields[f];
            if (field.role == FieldRole::Card || (field.role == FieldRole::Facility && values_.hasFacility)) continue;
            const auto read = [&](std::size_t i) {
                return DecodeFrame(format, samples_[i].frame & LowBitsMask(format.bits))[f];
            };
            bool same = true;
            for (std::size_t i = 1; i < samples_.size() && same; ++i) same = read(i) == read(0);
            const std::string reads =
                same ? Fill(kNoteUnprintedSame, {field.name + " " + Number(read(0))}) : std::string(kNoteUnprintedVarying);
            learned.notes.push_back(Fill(kNoteUnprintedField, {field.name, reads}));
        }
    }

    // The bits of a known format that are neither a field the samples give nor a check.
    int KnownUnexplained(const CardFormat& format) const {
        std::uint64_t given = 0;
        for (const FormatField& field : format.fields)
            if (field.role == FieldRole::Card || (field.role == FieldRole::Facility && values_.hasFacility))
                given |= PlaceMask(format.bits, field.firstBit, field.firstBit + field.length - 1);
        for (std::size_t c = 0; c < CheckCount(format); ++c) given |= PositionBit(format.bits, CheckPosition(format, c));
        return std::popcount(LowBitsMask(format.bits) & ~given);
    }

    LearnedLayout KnownLayout(const Known& known) const {
        LearnedLayout learned;
        learned.format = *known.format;
        learned.known = known.format;
        learned.layout = LayoutText(*known.format);
        learned.hasChecks = HasChecks(*known.format);
        learned.checksPass = true;
        learned.explains = samples_.size();
        learned.unexplainedBits = KnownUnexplained(*known.format);
        AddUnprintedFieldNotes(*known.format, learned);
        if (!learned.hasChecks) learned.notes.emplace_back(kNoteNoParity);
        AddAlternativesNote(searches_[known.search], *known.format, known.format, learned);
        return learned;
    }

    LearnedLayout CandidateLayout(const Candidate& candidate) const {
        const LengthSearch& search = searches_[candidate.search];
        LearnedLayout learned;
        learned.format = CandidateFormat(candidate);
        learned.layout = LayoutText(learned.format);
        learned.hasChecks = HasChecks(learned.format);
        learned.checksPass = true;
        learned.unexplainedBits = candidate.unexplained;
        learned.explains = samples_.size();
        AddFieldNotes(search, candidate, learned);
        AddConstantSkipNote(search, learned.format, learned);
        if (!learned.hasChecks) learned.notes.emplace_back(kNoteNoParity);
        AddAlternativesNote(search, learned.format, &candidate, learned);
        return learned;
    }

    void List() {
        const std::size_t most = std::max<std::size_t>(1, settings_.most);
        for (const Known& known : knownFits_) {
            if (result_.layouts.size() == most) return;
            result_.layouts.push_back(KnownLayout(known));
        }
        const std::size_t wanted = std::min(most - result_.layouts.size(), candidates_.size());
        std::vector<const Candidate*> order;
        order.reserve(candidates_.size());
        for (const Candidate& candidate : candidates_) order.push_back(&candidate);
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted), order.end(),
                          [&](const Candidate* a, const Candidate* b) { return Key(*a) < Key(*b); });
        for (std::size_t i = 0; i < wanted; ++i) result_.layouts.push_back(CandidateLayout(*order[i]));
    }

    // ---- No layout explains every sample: the nearest ones. ----

    // Which samples something holds for: one bit a sample.
    using SampleSet = std::vector<std::uint64_t>;

    [[nodiscard]] SampleSet NoSamples() const { return SampleSet((samples_.size() + 63) / 64, 0); }

    static void Include(SampleSet& set, std::size_t sample) { set[sample / 64] |= std::uint64_t{1} << (sample % 64); }

    struct NearestPlace {
        int end = 0;
        int length = 0;
        SampleSet fits;
    };

    // For one field: the places (end, length) that the most samples fit. A
    // sample fits a place ending at `end` for every length from its value's
    // bits up to where a 1 bit above them is: counted over all lengths at once.
    std::vector<NearestPlace> NearestPlaces(const LengthSearch& search, const std::vector<std::uint64_t>& values) const {
        const int bits = search.bits;
        struct Counted {
            std::size_t fits = 0;
            int end = 0;
            int length = 0;
        };
        std::vector<Counted> best;
        std::vector<std::size_t> starts(static_cast<std::size_t>(kMaxFrameBits + 2));
        for (int end = 1; end <= bits; ++end) {
            std::fill(starts.begin(), starts.end(), 0);
            for (std::size_t i = 0; i < search.frames.size(); ++i) {
                const std::uint64_t low = search.frames[i] >> (bits - end);
                const int needed = std::max(1, static_cast<int>(std::bit_width(values[i])));
                if (needed > end || (low & LowBitsMask(needed)) != values[i]) continue;
                const std::uint64_t above = needed >= kMaxFrameBits ? 0 : low >> needed;
                const int longest = std::min(end, needed + (above == 0 ? kMaxFrameBits : std::countr_zero(above)));
                ++starts[static_cast<std::size_t>(needed)];
                --starts[static_cast<std::size_t>(longest + 1)];
            }
            Counted top{0, end, 0};
            std::size_t fits = 0;
            for (int length = 1; length <= end; ++length) {
                fits += starts[static_cast<std::size_t>(length)];
                if (fits > 0 && fits >= top.fits) top = {fits, end, length};
            }
            if (top.fits > 0) best.push_back(top);
        }
        std::stable_sort(best.begin(), best.end(), [](const Counted& a, const Counted& b) { return a.fits > b.fits; });
        if (best.size() > kNearestPlaces) best.resize(kNearestPlaces);
        std::vector<NearestPlace> places;
        for (const Counted& counted : best) {
            NearestPlace place{counted.end, counted.length, NoSamples()};
            const std::uint64_t mask = LowBitsMask(counted.length);
            for (std::size_t i = 0; i < search.frames.size(); ++i)
                if (((search.frames[i] >> (bits - counted.end)) & mask) == values[i]) Include(place.fits, i);
            places.push_back(std::move(place));
        }
        return places;
    }

    // Fills explains, checksPass, fails and failure from every sample.
    void Judge(LearnedLayout& learned) const {
        learned.explains = 0;
        learned.checksPass = true;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            if (ReadsAsPrinted(learned.format, i, learned.fails ? nullptr : &learned.failure)) {
                ++learned.explains;
                continue;
            }
            if (WrongChecks(learned.format, samples_[i].frame & LowBitsMask(learned.format.bits)) != 0)
                learned.checksPass = false;
            if (!learned.fails) learned.fails = i;
        }
    }

    // A nearest layout before it is written out: a known format, or places
    // and parity bits, with how many samples it explains.
    struct NearestEntry {
        const CardFormat* known = nullptr;
        std::size_t search = 0;
        int cnEnd = 0, cnLength = 0, fcEnd = 0, fcLength = 0;
        std::size_t scheme = 0;
        std::size_t explains = 0;
        std::tuple<bool, int, int, bool, int, int, int, int, int, int> key{};
    };

    LearnedLayout NearestLayout(const NearestEntry& entry) const {
        LearnedLayout learned;
        if (entry.known != nullptr) {
            learned.format = *entry.known;
            learned.known = entry.known;
        } else {
            const LengthSearch& search = searches_[entry.search];
            std::optional<std::pair<int, int>> fc;
            if (values_.hasFacility) fc = std::pair{entry.fcEnd - entry.fcLength + 1, entry.fcEnd};
            learned.format =
                LayoutOf(search.bits, fc, {entry.cnEnd - entry.cnLength + 1, entry.cnEnd}, search.schemes[entry.scheme]);
            learned.unexplainedBits = std::popcount(learned.format.skipMask);
        }
        learned.layout = LayoutText(learned.format);
        learned.hasChecks = HasChecks(learned.format);
        if (entry.known != nullptr) learned.unexplainedBits = KnownUnexplained(*entry.known);
        Judge(learned);
        return learned;
    }

    // Whether a known format among `entries` is this layout of places.
    bool IsKnownEntry(const std::vector<NearestEntry>& entries, const NearestEntry& entry) const {
        if (entry.known != nullptr) return false;
        const LengthSearch& search = searches_[entry.search];
        return std::any_of(entries.begin(), entries.end(), [&](const NearestEntry& other) {
            if (other.known == nullptr || other.known->bits != search.bits) return false;
            const FormatField* cn = CardField(*other.known);
            const FormatField* fc = FacilityField(*other.known);
            const auto same = [](const FormatField* field, int end, int length) {
                return field != nullptr && field->firstBit + field->length - 1 == end && field->length == length;
            };
            return same(cn, entry.cnEnd, entry.cnLength) &&
                   (!values_.hasFacility || same(fc, entry.fcEnd, entry.fcLength)) &&
                   SameParity(other.known->parity, search.schemes[entry.scheme].parity);
        });
    }

    // The layouts that explain the most samples, best first, at most
    // `limit`; with `withChecks`, only those with parity or fixed bits.
    std::vector<LearnedLayout> NearestLayouts(bool withChecks, std::size_t limit) const {
        std::vector<NearestEntry> entries;
        for (std::size_t s = 0; s < searches_.size(); ++s) {
            const LengthSearch& search = searches_[s];
            for (const CardFormat* format : known_) {
                if (format->bits != search.bits || CardField(*format) == nullptr) continue;
                if (values_.hasFacility && FacilityField(*format) == nullptr) continue;
                if (withChecks && !HasChecks(*format)) continue;
                NearestEntry entry;
                entry.known = format;
                entry.search = s;
                for (std::size_t i = 0; i < samples_.size(); ++i)
                    if (ReadsAsPrinted(*format, i, nullptr)) ++entry.explains;
                if (entry.explains > 0) entries.push_back(entry);
            }
            std::vector<SampleSet> schemeFits;
            for (const Scheme& scheme : search.schemes) {
                SampleSet fits = NoSamples();
                const CardFormat format = SchemeFormat(search.bits, scheme);
                for (std::size_t i = 0; i < search.frames.size(); ++i)
                    if (WrongChecks(format, search.frames[i]) == 0) Include(fits, i);
                schemeFits.push_back(std::move(fits));
            }
            const auto cnPlaces = NearestPlaces(search, values_.cn);
            std::vector<NearestPlace> fcPlaces;
            if (values_.hasFacility) {
                fcPlaces = NearestPlaces(search, values_.fc);
            } else {
                fcPlaces.push_back({0, 0, SampleSet(NoSamples().size(), ~std::uint64_t{0})});
            }
            for (const NearestPlace& cn : cnPlaces) {
                const std::uint64_t cnMask = PlaceMask(search.bits, cn.end - cn.length + 1, cn.end);
                for (const NearestPlace& fc : fcPlaces) {
                    const std::uint64_t fcMask =
                        values_.hasFacility ? PlaceMask(search.bits, fc.end - fc.length + 1, fc.end) : 0;
                    if ((cnMask & fcMask) != 0) continue;
                    for (std::size_t k = 0; k < search.schemes.size(); ++k) {
                        const Scheme& scheme = search.schemes[k];
                        if (((cnMask | fcMask) & scheme.positions) != 0) continue;
                        if (withChecks && scheme.parity.empty()) continue;
                        std::size_t explains = 0;
                        for (std::size_t w = 0; w < cn.fits.size(); ++w)
                            explains += static_cast<std::size_t>(std::popcount(cn.fits[w] & fc.fits[w] & schemeFits[k][w]));
                        if (explains == 0) continue;
                        NearestEntry entry;
                        entry.search = s;
                        entry.cnEnd = cn.end;
                        entry.cnLength = cn.length;
                        entry.fcEnd = fc.end;
                        entry.fcLength = fc.length;
                        entry.scheme = k;
                        entry.explains = explains;
                        const int unexplained = std::popcount(search.All() & ~(cnMask | fcMask | scheme.positions));
                        entry.key = {scheme.parity.empty(), unexplained, -static_cast<int>(scheme.parity.size()),
                                     fc.end > cn.end, scheme.balance, scheme.family, scheme.split, search.bits,
                                     cn.end, fc.end};
                        entries.push_back(entry);
                    }
                }
            }
        }
        std::vector<NearestEntry> kept;
        for (const NearestEntry& entry : entries)
            if (!IsKnownEntry(entries, entry)) kept.push_back(entry);
        std::stable_sort(kept.begin(), kept.end(), [](const NearestEntry& a, const NearestEntry& b) {
            if (a.explains != b.explains) return a.explains > b.explains;
            if ((a.known != nullptr) != (b.known != nullptr)) return a.known != nullptr;
            if (a.known != nullptr) return false;  // known formats keep their order
            return a.key < b.key;
        });
        std::vector<LearnedLayout> layouts;
        for (std::size_t i = 0; i < kept.size() && i < limit; ++i) layouts.push_back(NearestLayout(kept[i]));
        return layouts;
    }

    void Nearest() {
        result_.layouts = NearestLayouts(false, std::max<std::size_t>(1, settings_.most));
    }

    // When no layout that explains every sample has a parity bit: the
    // nearest ones that have, after them.
    void NearestWithChecks() {
        if (std::any_of(result_.layouts.begin(), result_.layouts.end(),
                        [](const LearnedLayout& layout) { return layout.hasChecks; }))
            return;
        for (LearnedLayout& layout : NearestLayouts(true, kNearestWithChecks)) result_.layouts.push_back(std::move(layout));
    }

    std::span<const LearnSample> samples_;
    const LearnSettings& settings_;
    std::vector<const CardFormat*> known_;
    std::uint64_t lengths_ = 0;
    Values values_;
    std::vector<LengthSearch> searches_;
    std::vector<Known> knownFits_;
    std::vector<Candidate> candidates_;
    LearnResult result_;
};

// "123/4567", "123,4567", "4567": into the sample.
bool ReadPrinted(std::string_view line, std::string_view printed, LearnSample& sample, std::string& error) {
    FieldNumbersText numbers;
    if (!ReadFieldNumbersText(printed, numbers) || numbers.count > 2) {
        error = Fill(kErrorPrinted, {Shown(line)});
        return false;
    }
    for (std::size_t i = 0; i < numbers.count; ++i) {
        std::string_view digits = numbers.texts[i];
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        // The saturated value is also the largest 64-bit number itself.
        constexpr std::string_view kLargest = "18446744073709551615";
        if (numbers.values[i] == ~std::uint64_t{0} && digits != kLargest) {
            error = Fill(kErrorNumberOver64, {Shown(line), Shown(numbers.texts[i])});
            return false;
        }
    }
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
    const bool wideForms = NarrowWideForms(line, narrowed);
    if (wideForms) line = narrowed;
    line = TrimLine(line);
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
        if (read.digits < 1 || read.digits > kMaxFrameBits) {
            error = Fill(kErrorBinaryOver64, {Shown(frameText), Number(read.digits)});
            return false;
        }
        sample.lengths = LengthBit(read.digits);
    } else {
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

LearnResult LearnLayouts(std::span<const LearnSample> samples, const LearnSettings& settings) {
    Learner learner(samples, settings);
    return learner.Run();
}

}  // namespace kavrino
