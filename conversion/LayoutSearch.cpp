/*
 * Finds each combination of field places and parity scheme that agrees with all samples, for each
 * frame length they can have. SearchLayouts first builds a LengthSearch per length, holding masked
 * frames, constant bits, parity schemes and field places, then collects the known formats that
 * fit, and last combines places and schemes into candidates. That order matters, because
 * candidates equal to a fitting known format are dropped. Candidates are stored as small indexes
 * into the searches, so the searches must not be reordered afterwards. LayoutOf and ReadsAsPrinted
 * are the shared tools that build a format from such parts and test one against a sample.
 */
#include "LayoutSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>
#include <string_view>

#include "CardLayout.h"
#include "CardTexts.h"
#include "LearnTexts.h"

namespace kavrino::learning {
namespace {

// Why a nearest layout fails a sample.
constexpr std::string_view kFailField = "{} reads {}, not {}";
constexpr std::string_view kFailParity = "parity bit {} is wrong";
constexpr std::string_view kFailFixed = "bit {} is not {}";

// The field names the layout language gives the facility and the card number.
constexpr std::string_view kFieldFacility = kFacilityFieldName;
constexpr std::string_view kFieldCard = kCardFieldName;

// The most parity schemes of one length: none, the two families (two per
// split), and one a known format: the built-in ones (a few dozen; 1,000
// leaves room) and at most one a line of a formats file, whose shortest line
// is "name=a bits=1 x=1".
constexpr std::size_t kShortestFormatsLine = std::string_view("name=a bits=1 x=1\n").size();
// Used at run time by SearchLength and at compile time by FindCandidates, where it proves that a
// scheme index fits in 16 bits. Raising a limit in this sum may trip that assertion.
constexpr std::size_t kMostSchemes =
    1 + 2 * std::size_t{kMaxFrameBits} + 1'000 + kMaxFormatsFileBytes / kShortestFormatsLine;

// The frames must already be cut to the length of the format. A scheme with no parity has nothing
// to fail and passes.
bool SchemePasses(const CardFormat& format, std::span<const std::uint64_t> frames) {
    return std::all_of(frames.begin(), frames.end(),
                       [&](std::uint64_t frame) { return WrongChecks(format, frame) == 0; });
}

// How far a run starting at `start` can grow towards bit 1 over `allowed`.
int GrownStart(int bits, int start, std::uint64_t allowed) {
    // Bit 1 has nothing before it, and going on would shift by the full frame length, which is
    // undefined for a 64-bit frame.
    if (start <= 1) return start;
    // Brings the bit just before `start` down to the lowest place, so the trailing ones count the
    // allowed bits directly before the run. In 26 bits with start 13 the shift is 14; if bits 10
    // to 12 are allowed, three ones give start 10.
    const std::uint64_t above = allowed >> (bits - start + 1);
    return start - std::countr_one(above);
}

}  // namespace

// Sorted so that two formats listing the same parity bits in a different order get equal keys.
ParityKey ParityKeyOf(const std::vector<ParityBit>& parity) {
    ParityKey key;
    key.reserve(parity.size());
    for (const ParityBit& bit : parity) key.emplace_back(bit.position, bit.parity, bit.coverMask);
    std::sort(key.begin(), key.end());
    return key;
}

// Carries the parity and no fields, which is enough for running the checks but not for reading
// numbers.
CardFormat SchemeFormat(int bits, const Scheme& scheme) {
    CardFormat format;
    format.bits = bits;
    format.parity = scheme.parity;
    return format;
}

// The runs and the parity positions must not overlap. scheme.positions has to be filled in, as
// Schemes does, or parity bits would be taken for skipped ones.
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
    // Each bit must be accounted for, so what no field or parity bit claims is marked as skipped.
    draft.skipMask = LowBitsMask(bits) & ~claimed;
    draft.parity = scheme.parity;
    CardFormat format;
    std::string error;
    // Fields and parity bits that claim each bit once, by construction: a
    // refusal is a fault here, which every test run would find.
    if (!ParseLayout(LayoutText(draft), format, error)) throw std::logic_error("learned layout: " + error);
    return format;
}

std::vector<Scheme> Schemes(int bits, std::span<const CardFormat* const> known) {
    // The empty scheme sits at index 0, and its key is put into `seen` so it is not added twice.
    std::vector<Scheme> schemes(1);  // no parity
    std::set<ParityKey> seen{ParityKey{}};
    // Fills in the positions and the key, then keeps the scheme only if no earlier one has the
    // same parity bits.
    const auto add = [&](Scheme scheme) {
        for (const ParityBit& bit : scheme.parity) scheme.positions |= PositionBit(bits, bit.position);
        scheme.key = ParityKeyOf(scheme.parity);
        if (seen.insert(scheme.key).second) schemes.push_back(std::move(scheme));
    };
    // Known formats go first, so when a split scheme has the same parity, the known one stays and
    // ranks with balance, family and split 0.
    for (const CardFormat* format : known)
        if (format->bits == bits && !format->parity.empty()) add(Scheme{format->parity, 0, 0, 0, 0, {}});
    // Bit 1 even over 2..s, bit N odd over s+1..N-1 (or s..N-1, one bit shared).
    for (int shared = 0; shared <= 1; ++shared) {
        // The upper limit leaves at least one bit for the odd half. For 26 bits, split 24 leaves
        // bit 25 alone; with a shared bit, split 25 has both halves cover it. Lengths under 3 get
        // no split at all.
        for (int split = 2; split <= bits - 2 + shared; ++split) {
            const int oddFirst = split + 1 - shared;
            Scheme scheme;
            scheme.parity.push_back({1, Parity::Even, RunMask(bits, 2, split)});
            scheme.parity.push_back({bits, Parity::Odd, RunMask(bits, oddFirst, bits - 1)});
            // The difference in size of the two halves. With 26 bits and split 13 the even half
            // covers 2-13 and the odd half 14-25, 12 bits each, so it is 0. With 37 bits and a
            // shared bit 19, both cover 18.
            scheme.balance = std::abs((split - 1) - (bits - oddFirst));
            scheme.family = 1 + shared;
            scheme.split = split;
            add(std::move(scheme));
        }
    }
    return schemes;
}

// Slides a window as wide as the largest value over the frame and keeps the positions where every
// sample matches. Smaller values must then have zeros in front within the window. `frames` and
// `values` run in parallel.
std::vector<Place> Places(int bits, std::span<const std::uint64_t> frames, std::span<const std::uint64_t> values) {
    std::vector<Place> places;
    // A field takes at least one bit, even when every value is 0.
    int length = 1;
    for (const std::uint64_t value : values) length = std::max(length, static_cast<int>(std::bit_width(value)));
    if (length > bits) return places;
    const std::uint64_t mask = LowBitsMask(length);
    for (int end = length; end <= bits; ++end) {
        // Card 4567 needs 13 bits. In a 26-bit frame a window ending at bit 25 is shifted by 1 and
        // starts at bit 13.
        const int shift = bits - end;
        bool fits = true;
        for (std::size_t i = 0; i < frames.size() && fits; ++i) fits = ((frames[i] >> shift) & mask) == values[i];
        if (fits) places.push_back({end, end - length + 1});
    }
    return places;
}

// Tests card, facility and checks in that order, and `why` receives the first mismatch only. A
// missing field returns false and leaves `why` as it was.
bool ReadsAsPrinted(const Findings& findings, const CardFormat& format, std::size_t sample, std::string* why) {
    const std::uint64_t frame = findings.samples[sample].frame & LowBitsMask(format.bits);
    const FieldValues values = DecodeFrame(format, frame);
    const auto fieldIs = [&](const FormatField* field, std::uint64_t printed) {
        if (field == nullptr) return false;
        // DecodeFrame gives the values in field order, so the field's offset in format.fields
        // finds its value. The pointer must come from this same format.
        const std::uint64_t read = values[static_cast<std::size_t>(field - format.fields.data())];
        if (read == printed) return true;
        if (why != nullptr) *why = Fill(kFailField, {field->name, Number(read), Number(printed)});
        return false;
    };
    if (!fieldIs(CardField(format), findings.samples[sample].card)) return false;
    if (findings.values.hasFacility && !fieldIs(FacilityField(format), findings.samples[sample].facility)) return false;
    const std::uint64_t wrong = WrongChecks(format, frame);
    if (wrong == 0) return true;
    if (why != nullptr) {
        // The lowest set bit is the first check that fails. Checks are numbered with the parity
        // bits first and the fixed bits after them, which is why the size of `parity` is
        // subtracted below.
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

namespace {

LengthSearch SearchLength(const Findings& findings, int bits) {
    LengthSearch search;
    search.bits = bits;
    // Both masks start full and lose bits with each sample: zeroAll keeps the bits that are 0
    // throughout, oneAll those that are 1 throughout. A bit left in neither varies.
    search.zeroAll = LowBitsMask(bits);
    search.oneAll = LowBitsMask(bits);
    for (const LearnSample& sample : findings.samples) {
        const std::uint64_t frame = sample.frame & LowBitsMask(bits);
        search.frames.push_back(frame);
        search.zeroAll &= ~frame;
        search.oneAll &= frame;
    }
    search.schemes = Schemes(bits, findings.known);
    // A catalog built otherwise than from a formats file is held to the same bound.
    if (search.schemes.size() > kMostSchemes) throw std::length_error("learn: more parity schemes than a catalog has");
    for (const Scheme& scheme : search.schemes)
        search.schemePasses.push_back(SchemePasses(SchemeFormat(bits, scheme), search.frames));
    search.cnPlaces = Places(bits, search.frames, findings.values.cn);
    if (findings.values.hasFacility) search.fcPlaces = Places(bits, search.frames, findings.values.fc);
    return search;
}

// Needs at least one sample: with none, each format with the right fields would fit, and
// samples[0] below would not exist.
void FindKnown(Findings& findings) {
    for (std::size_t s = 0; s < findings.searches.size(); ++s) {
        for (const CardFormat* format : findings.known) {
            // A format without a card field, or without a facility when the samples give one,
            // cannot be compared with the printed numbers.
            if (format->bits != findings.searches[s].bits || CardField(*format) == nullptr) continue;
            if (findings.values.hasFacility && FacilityField(*format) == nullptr) continue;
            bool all = true;
            for (std::size_t i = 0; i < findings.samples.size() && all; ++i) all = ReadsAsPrinted(findings, *format, i, nullptr);
            if (all) findings.knownFits.push_back({format, s, ParityKeyOf(format->parity)});
        }
    }
    // The one ranking of known formats, on the first sample's reading.
    std::vector<FormatReading> readings;
    // The first sample is enough, because each format here reads every sample correctly.
    for (const Known& known : findings.knownFits)
        readings.push_back(ReadInFormat(*known.format, findings.samples[0].frame & LowBitsMask(known.format->bits)));
    RankReadings(readings);
    std::vector<Known> ranked;
    // RankReadings orders readings and not Known entries, so each reading is traced back to its
    // entry through the format pointer.
    for (const FormatReading& reading : readings)
        for (const Known& known : findings.knownFits)
            if (known.format == reading.format) ranked.push_back(known);
    findings.knownFits = std::move(ranked);
}

// Whether a known format that fits is this candidate: the same fields
// (within where they may start) and the same parity bits.
bool IsKnown(const Findings& findings, const LengthSearch& search, const Candidate& candidate) {
    const Scheme& scheme = search.schemes[candidate.scheme];
    const Place& cn = search.cnPlaces[candidate.cnPlace];
    for (const Known& known : findings.knownFits) {
        const CardFormat& format = *known.format;
        // Comparing keys rather than scheme indexes makes the order in which parity bits are
        // listed irrelevant.
        if (format.bits != search.bits || known.parity != scheme.key) continue;
        const auto samePlace = [](const FormatField* field, const Place& place, int start) {
            // The end must match exactly, but the start may lie anywhere between the widened start
            // and the shortest one. A card field at bits 10-25 matches a candidate that ends at 25
            // with cnStart 10 and minStart 13.
            return field != nullptr && field->firstBit + field->length - 1 == place.end &&
                   field->firstBit >= start && field->firstBit <= place.minStart;
        };
        if (!samePlace(CardField(format), cn, candidate.cnStart)) continue;
        if (findings.values.hasFacility &&
            !samePlace(FacilityField(format), search.fcPlaces[candidate.fcPlace], candidate.fcStart))
            continue;
        return true;
    }
    return false;
}

void FindCandidates(Findings& findings) {
    for (std::size_t s = 0; s < findings.searches.size(); ++s) {
        const LengthSearch& search = findings.searches[s];
        // Without a facility the inner loop still has to run once, with an empty facility mask.
        // With a facility that fits nowhere the count is 0 and this length gives no candidates.
        const std::size_t fcCount = findings.values.hasFacility ? search.fcPlaces.size() : 1;
        for (std::size_t c = 0; c < search.cnPlaces.size(); ++c) {
            const Place& cn = search.cnPlaces[c];
            const std::uint64_t cnMin = PlaceMask(search.bits, cn.minStart, cn.end);
            for (std::size_t f = 0; f < fcCount; ++f) {
                std::uint64_t fcMin = 0;
                if (findings.values.hasFacility) {
                    const Place& fc = search.fcPlaces[f];
                    fcMin = PlaceMask(search.bits, fc.minStart, fc.end);
                    // One bit cannot belong to both numbers. The shortest runs are compared here,
                    // and widening happens later.
                    if ((fcMin & cnMin) != 0) continue;
                }
                for (std::size_t k = 0; k < search.schemes.size(); ++k) {
                    if (!search.schemePasses[k]) continue;
                    const std::uint64_t positions = search.schemes[k].positions;
                    // A parity bit cannot lie inside a field.
                    if (((cnMin | fcMin) & positions) != 0) continue;
                    Candidate candidate;
                    // One search a frame length; a field's places at most one a frame bit.
                    static_assert(kMaxFrameBits <= std::numeric_limits<std::uint8_t>::max());
                    candidate.search = static_cast<std::uint8_t>(s);
                    candidate.cnPlace = static_cast<std::uint8_t>(c);
                    candidate.fcPlace = static_cast<std::uint8_t>(f);
                    // A scheme among at most kMostSchemes, which SearchLength holds to.
                    static_assert(kMostSchemes <= std::numeric_limits<std::uint16_t>::max());
                    candidate.scheme = static_cast<std::uint16_t>(k);
                    // A start may only move over bits that are 0 in every sample, since a 1 there
                    // would change the value read, and not over a parity position.
                    const std::uint64_t free = search.zeroAll & ~positions;
                    // Keeping off the other field's shortest run is enough to keep the widened
                    // fields apart. Both grow towards bit 1 only, so the right one stops at the
                    // end of the left one, and the left one moves away.
                    const int cnStart = GrownStart(search.bits, cn.minStart, free & ~fcMin);
                    std::uint64_t claimed = positions | PlaceMask(search.bits, cnStart, cn.end);
                    // A start is a frame bit.
                    static_assert(kMaxFrameBits <= std::numeric_limits<std::uint8_t>::max());
                    candidate.cnStart = static_cast<std::uint8_t>(cnStart);
                    if (findings.values.hasFacility) {
                        const Place& fc = search.fcPlaces[f];
                        const int fcStart = GrownStart(search.bits, fc.minStart, free & ~cnMin);
                        static_assert(kMaxFrameBits <= std::numeric_limits<std::uint8_t>::max());
                        candidate.fcStart = static_cast<std::uint8_t>(fcStart);
                        claimed |= PlaceMask(search.bits, fcStart, fc.end);
                    }
                    // A count of a frame's bits.
                    static_assert(kMaxFrameBits <= std::numeric_limits<std::uint8_t>::max());
                    // For a 26-bit frame with parity at bits 1 and 26, facility 2-9 and card
                    // 10-25, nothing is left and the count is 0. The same fields without parity
                    // leave 2.
                    candidate.unexplained =
                        static_cast<std::uint8_t>(std::popcount(search.All() & ~claimed));
                    // Already listed in knownFits, such a layout would otherwise appear twice and
                    // be counted as its own rival.
                    if (!IsKnown(findings, search, candidate)) findings.candidates.push_back(candidate);
                }
            }
        }
    }
}

}  // namespace

// `lengths` has bit L-1 set for L bits, and the searches are added from the shortest length up.
// FindKnown has to run before FindCandidates, because IsKnown reads knownFits.
void SearchLayouts(Findings& findings, std::uint64_t lengths) {
    for (int bits = 1; bits <= kMaxFrameBits; ++bits)
        if ((lengths & LengthBit(bits)) != 0) findings.searches.push_back(SearchLength(findings, bits));
    FindKnown(findings);
    FindCandidates(findings);
}

}  // namespace kavrino::learning
