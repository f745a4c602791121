/*
 * Finds the layouts that read the most samples, even when none reads them all. For each frame
 * length, NearestLayouts counts the samples each usable known format reads, then combines the best
 * few card places, facility places and parity schemes, counting samples by intersecting bit sets.
 * Place layouts that repeat a listed known format are dropped, and the rest are sorted. Only the
 * first `limit` entries become full LearnedLayouts, which Judge then checks against every sample.
 * Sample i has the same index in the samples, frames, values and sets throughout.
 */
#include "NearestLayouts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "CardLayout.h"
#include "LayoutRanking.h"

namespace kavrino::learning {
namespace {

// How many places of each field the nearest layouts are built from.
constexpr std::size_t kNearestPlaces = 4;

// Which samples something holds for: one bit a sample.
using SampleSet = std::vector<std::uint64_t>;

// Rounds up to whole words: 64 samples take one word, 65 take two. Sets that are intersected must
// have this same size.
SampleSet NoSamples(const Findings& findings) { return SampleSet((findings.samples.size() + 63) / 64, 0); }

void Include(SampleSet& set, std::size_t sample) { set[sample / 64] |= std::uint64_t{1} << (sample % 64); }

struct NearestPlace {
    int end = 0;
    int length = 0;
    SampleSet fits;
};

// For one field: the places (end, length) that the most samples fit. A
// sample fits a place ending at `end` for every length from its value's
// bits up to where a 1 bit above them is: counted over all lengths at once.
std::vector<NearestPlace> NearestPlaces(const Findings& findings, const LengthSearch& search,
                                        const std::vector<std::uint64_t>& values) {
    const int bits = search.bits;
    struct Counted {
        std::size_t fits = 0;
        int end = 0;
        int length = 0;
    };
    std::vector<Counted> best;
    // Indices run up to longest + 1, at most 65, hence two more than the largest length.
    std::vector<std::size_t> starts(static_cast<std::size_t>(kMaxFrameBits + 2));
    for (int end = 1; end <= bits; ++end) {
        std::fill(starts.begin(), starts.end(), 0);
        for (std::size_t i = 0; i < search.frames.size(); ++i) {
            const std::uint64_t low = search.frames[i] >> (bits - end);
            // The value 0 has a bit width of 0, but a field still needs one bit to hold it.
            const int needed = std::max(1, static_cast<int>(std::bit_width(values[i])));
            if (needed > end || (low & LowBitsMask(needed)) != values[i]) continue;
            // Shifting a 64-bit number by 64 is undefined, so a value that needs all 64 bits is
            // handled apart.
            const std::uint64_t above = needed >= kMaxFrameBits ? 0 : low >> needed;
            // Zeros above the value may belong to the field, up to the next 1. With value 5 and
            // low bits 100101, needed is 3 and two zeros follow, so lengths 3 to 5 read 5, while
            // length 6 would read 37.
            const int longest = std::min(end, needed + (above == 0 ? kMaxFrameBits : std::countr_zero(above)));
            // Marks where the range of fitting lengths begins and where it has ended: for lengths
            // 3 to 5, +1 at 3 and -1 at 6. The running sum below then gives the samples fitting
            // each length. An entry may wrap below zero, but unsigned arithmetic brings the sum
            // back to the right count.
            ++starts[static_cast<std::size_t>(needed)];
            --starts[static_cast<std::size_t>(longest + 1)];
        }
        Counted top{0, end, 0};
        std::size_t fits = 0;
        for (int length = 1; length <= end; ++length) {
            fits += starts[static_cast<std::size_t>(length)];
            // The >= lets a longer length win a tie, so a field takes in the leading zeros that
            // cost it no sample.
            if (fits > 0 && fits >= top.fits) top = {fits, end, length};
        }
        if (top.fits > 0) best.push_back(top);
    }
    // Being stable, the sort leaves places with equal counts in order of their end bit, which
    // decides who survives the cut to kNearestPlaces.
    std::stable_sort(best.begin(), best.end(), [](const Counted& a, const Counted& b) { return a.fits > b.fits; });
    if (best.size() > kNearestPlaces) best.resize(kNearestPlaces);
    std::vector<NearestPlace> places;
    for (const Counted& counted : best) {
        NearestPlace place{counted.end, counted.length, NoSamples(findings)};
        const std::uint64_t mask = LowBitsMask(counted.length);
        // The counts above do not say which samples fit, and the caller needs that to intersect
        // fields and parity, so the sets are built here for the few places kept.
        for (std::size_t i = 0; i < search.frames.size(); ++i)
            if (((search.frames[i] >> (bits - counted.end)) & mask) == values[i]) Include(place.fits, i);
        places.push_back(std::move(place));
    }
    return places;
}

// Fills explains, checksPass, fails and failure from every sample.
void Judge(const Findings& findings, LearnedLayout& learned) {
    learned.explains = 0;
    learned.checksPass = true;
    for (std::size_t i = 0; i < findings.samples.size(); ++i) {
        if (ReadsAsPrinted(findings, learned.format, i, learned.fails ? nullptr : &learned.failure)) {
            ++learned.explains;
            continue;
        }
        if (WrongChecks(learned.format, findings.samples[i].frame & LowBitsMask(learned.format.bits)) != 0)
            learned.checksPass = false;
        if (!learned.fails) learned.fails = i;
    }
}

// A nearest layout before it is written out: a known format, or places
// and parity bits, with how many samples it explains.
struct NearestEntry {
    // When set, the places, scheme and key below keep their defaults and are not used.
    const CardFormat* known = nullptr;
    std::size_t search = 0;
    int cnEnd = 0, cnLength = 0, fcEnd = 0, fcLength = 0;
    std::size_t scheme = 0;
    std::size_t explains = 0;
    LayoutOrder key{};
};

LearnedLayout NearestLayout(const Findings& findings, const NearestEntry& entry) {
    LearnedLayout learned;
    if (entry.known != nullptr) {
        learned.format = *entry.known;
        learned.known = entry.known;
    } else {
        const LengthSearch& search = findings.searches[entry.search];
        std::optional<std::pair<int, int>> fc;
        // The first bit follows from the last: end 25 and length 16 start at bit 10.
        if (findings.values.hasFacility) fc = std::pair{entry.fcEnd - entry.fcLength + 1, entry.fcEnd};
        learned.format =
            LayoutOf(search.bits, fc, {entry.cnEnd - entry.cnLength + 1, entry.cnEnd}, search.schemes[entry.scheme]);
        learned.unexplainedBits = std::popcount(learned.format.skipMask);
    }
    learned.layout = LayoutText(learned.format);
    learned.hasChecks = HasChecks(learned.format);
    if (entry.known != nullptr) learned.unexplainedBits = KnownUnexplained(findings, *entry.known);
    Judge(findings, learned);
    return learned;
}

// Whether one of the known formats among the nearest is this layout of places.
bool IsKnownEntry(const Findings& findings, const std::vector<Known>& knownEntries, const NearestEntry& entry) {
    // A known format is never dropped as a copy of itself or of another. Other entries match when
    // frame length, card place and parity key agree, and the facility place too if the samples
    // have one; without printed facilities, the known format's facility field is not compared.
    if (entry.known != nullptr) return false;
    const LengthSearch& search = findings.searches[entry.search];
    return std::any_of(knownEntries.begin(), knownEntries.end(), [&](const Known& other) {
        if (other.format->bits != search.bits) return false;
        const FormatField* cn = CardField(*other.format);
        const FormatField* fc = FacilityField(*other.format);
        const auto same = [](const FormatField* field, int end, int length) {
            return field != nullptr && field->firstBit + field->length - 1 == end && field->length == length;
        };
        return same(cn, entry.cnEnd, entry.cnLength) &&
               (!findings.values.hasFacility || same(fc, entry.fcEnd, entry.fcLength)) &&
               other.parity == search.schemes[entry.scheme].key;
    });
}

}  // namespace

std::vector<LearnedLayout> NearestLayouts(const Findings& findings, bool withChecks, std::size_t limit) {
    std::vector<NearestEntry> entries;
    for (std::size_t s = 0; s < findings.searches.size(); ++s) {
        const LengthSearch& search = findings.searches[s];
        for (const CardFormat* format : findings.known) {
            if (format->bits != search.bits || CardField(*format) == nullptr) continue;
            // With facilities printed, a format lacking that field could not account for them.
            if (findings.values.hasFacility && FacilityField(*format) == nullptr) continue;
            if (withChecks && !HasChecks(*format)) continue;
            NearestEntry entry;
            entry.known = format;
            entry.search = s;
            for (std::size_t i = 0; i < findings.samples.size(); ++i)
                if (ReadsAsPrinted(findings, *format, i, nullptr)) ++entry.explains;
            if (entry.explains > 0) entries.push_back(entry);
        }
        // Worked out once a scheme, as parity does not depend on the places; schemeFits[k] belongs
        // to search.schemes[k].
        std::vector<SampleSet> schemeFits;
        for (const Scheme& scheme : search.schemes) {
            SampleSet fits = NoSamples(findings);
            const CardFormat format = SchemeFormat(search.bits, scheme);
            for (std::size_t i = 0; i < search.frames.size(); ++i)
                if (WrongChecks(format, search.frames[i]) == 0) Include(fits, i);
            schemeFits.push_back(std::move(fits));
        }
        const auto cnPlaces = NearestPlaces(findings, search, findings.values.cn);
        std::vector<NearestPlace> fcPlaces;
        if (findings.values.hasFacility) {
            fcPlaces = NearestPlaces(findings, search, findings.values.fc);
        } else {
            // One placeless entry lets the loops below run without a facility. Its set is all
            // ones, so it excludes no sample; the surplus bits past the last sample are harmless,
            // since cn.fits has zeros there.
            fcPlaces.push_back({0, 0, SampleSet(NoSamples(findings).size(), ~std::uint64_t{0})});
        }
        for (const NearestPlace& cn : cnPlaces) {
            const std::uint64_t cnMask = PlaceMask(search.bits, cn.end - cn.length + 1, cn.end);
            for (const NearestPlace& fc : fcPlaces) {
                const std::uint64_t fcMask =
                    findings.values.hasFacility ? PlaceMask(search.bits, fc.end - fc.length + 1, fc.end) : 0;
                if ((cnMask & fcMask) != 0) continue;
                for (std::size_t k = 0; k < search.schemes.size(); ++k) {
                    const Scheme& scheme = search.schemes[k];
                    // A parity bit's own position cannot also be part of a field.
                    if (((cnMask | fcMask) & scheme.positions) != 0) continue;
                    if (withChecks && scheme.parity.empty()) continue;
                    std::size_t explains = 0;
                    // A sample counts only if card, facility and parity all hold: sets 0111, 1101
                    // and 1111 leave 0101, so 2 samples.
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
                    // Bits in neither a field nor a parity position: a 26-bit frame with fields of
                    // 16 and 8 bits and 2 parity bits leaves 0.
                    const int unexplained = std::popcount(search.All() & ~(cnMask | fcMask | scheme.positions));
                    entry.key = OrderOf(scheme, unexplained, search.bits, cn.end, fc.end);
                    entries.push_back(entry);
                }
            }
        }
    }
    // Gathered from the entries, so a known format that reads no sample does not suppress the same
    // layout found by places.
    std::vector<Known> knownEntries;
    for (const NearestEntry& entry : entries)
        if (entry.known != nullptr) knownEntries.push_back({entry.known, entry.search, ParityKeyOf(entry.known->parity)});
    std::vector<NearestEntry> kept;
    for (const NearestEntry& entry : entries)
        if (!IsKnownEntry(findings, knownEntries, entry)) kept.push_back(entry);
    // More samples explained comes first, then known formats before found places, then the ranking
    // key among places.
    std::stable_sort(kept.begin(), kept.end(), [](const NearestEntry& a, const NearestEntry& b) {
        if (a.explains != b.explains) return a.explains > b.explains;
        if ((a.known != nullptr) != (b.known != nullptr)) return a.known != nullptr;
        if (a.known != nullptr) return false;  // known formats keep their order
        return a.key < b.key;
    });
    std::vector<LearnedLayout> layouts;
    for (std::size_t i = 0; i < kept.size() && i < limit; ++i) layouts.push_back(NearestLayout(findings, kept[i]));
    return layouts;
}

}  // namespace kavrino::learning
