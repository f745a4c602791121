/*
 * Turns the layouts that fit every sample into an ordered list, each with its text, its figures
 * and notes on what the samples cannot decide. RankedLayouts takes the known formats in the order
 * they already have, then sorts the candidates by a tuple key and builds full layouts just for
 * those that make the cut. The notes read the bit masks, places and parity schemes the search left
 * in Findings, so the search must be complete first. Rival parity schemes are compared by linear
 * algebra over single bits, to tell whether further cards could separate them.
 */
#include "LayoutRanking.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CardLayout.h"
#include "LearnTexts.h"

namespace kavrino::learning {
namespace {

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

// Further cards are counted until the wrong layouts left are at most one in this many.
constexpr std::uint64_t kSettledOdds = 10;

std::string RangeText(int first, int last) {
    return first == last ? Number(first) : Number(first) + "-" + Number(last);
}

// Rows of a GF(2) basis, reduced on their highest bit.
class Basis {
public:
    // Reducing first keeps the highest bits of the stored rows distinct, and a row that comes out
    // as 0 adds nothing to what the others span. The descending order is what Reduce relies on.
    void Add(std::uint64_t row) {
        row = Reduce(row);
        if (row == 0) return;
        rows_.push_back(row);
        std::sort(rows_.begin(), rows_.end(), std::greater<>());
    }
    // Gives 0 exactly when the row is an XOR of stored rows. With 110 and 011 stored, 101 becomes
    // 011 after the first and 0 after the second.
    [[nodiscard]] std::uint64_t Reduce(std::uint64_t row) const {
        // The XOR makes the number smaller just when the row has the highest bit of `basis` set.
        // Going from large to small, a bit once cleared is not set again, as later rows have lower
        // highest bits.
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
    // The position is kept beside each row so that AddAlternativesNote can match the checks of two
    // layouts bit for bit. Whether a parity is even or odd is not recorded.
    std::vector<std::pair<int, std::uint64_t>> rows;
    for (const ParityBit& bit : format.parity)
        rows.emplace_back(bit.position, bit.coverMask | PositionBit(format.bits, bit.position));
    for (const FixedBit& bit : format.fixed) rows.emplace_back(bit.position, PositionBit(format.bits, bit.position));
    return rows;
}

// Works from the stored indexes alone, without building a format, because the sort calls it for
// many candidates.
LayoutOrder Key(const Findings& findings, const Candidate& candidate) {
    const LengthSearch& search = findings.searches[candidate.search];
    const Scheme& scheme = search.schemes[candidate.scheme];
    const int cnEnd = search.cnPlaces[candidate.cnPlace].end;
    // Without a facility the end is 0 for each candidate, so it never counts as lying after the
    // card number and does not affect the order.
    const int fcEnd = findings.values.hasFacility ? search.fcPlaces[candidate.fcPlace].end : 0;
    return OrderOf(scheme, candidate.unexplained, search.bits, cnEnd, fcEnd);
}

// Expands the indexes of a candidate into a full format. The facility's start and end come from
// different records: the start was widened per candidate, the end belongs to the place.
CardFormat CandidateFormat(const Findings& findings, const Candidate& candidate) {
    const LengthSearch& search = findings.searches[candidate.search];
    const Place& cn = search.cnPlaces[candidate.cnPlace];
    std::optional<std::pair<int, int>> fc;
    if (findings.values.hasFacility) fc = std::pair{static_cast<int>(candidate.fcStart), search.fcPlaces[candidate.fcPlace].end};
    return LayoutOf(search.bits, fc, {candidate.cnStart, cn.end}, search.schemes[candidate.scheme]);
}

// Where a field of the layout ends: the place key of a group.
struct PlaceKey {
    // Starts are left out on purpose: leading zero bits can leave a start open, while the end
    // fixes which bits hold the value.
    int bits = 0;
    int cnEnd = 0;
    int fcEnd = 0;
    bool operator==(const PlaceKey&) const = default;
};

PlaceKey PlaceKeyOf(const Findings& findings, const Candidate& candidate) {
    const LengthSearch& search = findings.searches[candidate.search];
    return {search.bits, search.cnPlaces[candidate.cnPlace].end,
            findings.values.hasFacility ? search.fcPlaces[candidate.fcPlace].end : 0};
}

// The format must have a card field. FindKnown lets no known format through without one, and
// LayoutOf puts one in each layout it builds.
PlaceKey PlaceKeyOf(const Findings& findings, const CardFormat& format) {
    const FormatField* cn = CardField(format);
    const FormatField* fc = FacilityField(format);
    return {format.bits, cn->firstBit + cn->length - 1,
            findings.values.hasFacility && fc != nullptr ? fc->firstBit + fc->length - 1 : 0};
}

// The other layouts with these fields whose checks pass in every sample:
// told apart by bits that vary among the samples, or only by bits that
// are the same in all of them (whose union is returned).
void AddAlternativesNote(const Findings& findings, const LengthSearch& search, const CardFormat& format,
                         const void* self, LearnedLayout& learned) {
    // A layout without checks accepts any frame, so there is no parity choice to question.
    if (!HasChecks(format)) return;
    const PlaceKey key = PlaceKeyOf(findings, format);
    // The bits that differ somewhere among the samples. The rest say nothing about which parity
    // bits cover them.
    const std::uint64_t varying = search.All() & ~search.Constant();
    Basis basis;
    const auto rows = CheckRows(format);
    // Limited to the varying bits, the rows span each parity statement that follows from the
    // checks of this layout as long as the constant bits keep their values.
    for (const auto& row : rows) basis.Add(row.second & varying);
    std::size_t toldApart = 0;
    std::size_t sameBits = 0;
    std::uint64_t sameMask = 0;
    // Sorts another fitting layout into one of two counts. If one of its checks does not follow
    // from the checks here, an ordinary further card can expose the wrong one. If all follow but
    // the covers differ in constant bits, only a card with other values there can. A layout that
    // is implied and differs in no constant bit adds to neither count.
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
            // A check at a position that has none here differs in its whole row; at a shared
            // position only the bits covered by one of the two remain. Covers of bits 2-13 and
            // 2-14 leave bit 14.
            differs |= mine != rows.end() ? (mine->second ^ row.second) : row.second;
        }
        // The opposite direction: checks of this layout at positions where the other has none.
        for (const auto& row : rows)
            if (at(otherRows, row.first) == otherRows.end()) differs |= row.second;
        if (!implied) {
            ++toldApart;
        } else if ((differs & search.Constant()) != 0) {
            ++sameBits;
            sameMask |= differs & search.Constant();
        }
    };
    // `self` is an address, either of a known format or of an element of findings.candidates, and
    // is compared against both lists so that a layout is not counted as its own rival.
    for (const Known& known : findings.knownFits)
        if (known.format != self && HasChecks(*known.format) && known.format->bits == search.bits &&
            PlaceKeyOf(findings, *known.format) == key)
            compare(*known.format);
    for (const Candidate& candidate : findings.candidates) {
        // The key comparison keeps only layouts whose fields end at the same bits, so the count is
        // about parity and not about where the numbers are.
        if (&candidate == self || findings.searches[candidate.search].bits != search.bits || !(PlaceKeyOf(findings, candidate) == key))
            continue;
        // Indexing this search with the scheme number of the candidate is valid because the
        // lengths are equal and there is one search per length.
        const Scheme& scheme = search.schemes[candidate.scheme];
        if (scheme.parity.empty()) continue;
        compare(SchemeFormat(search.bits, scheme));
    }
    const std::size_t others = toldApart + sameBits;
    if (others == 0) return;
    learned.tooFewSamples = true;
    // Several notes may each ask for more cards; the largest figure stands for the layout.
    learned.moreSamples = std::max(learned.moreSamples, MoreCards(others));
    learned.notes.push_back(others == 1 ? Fill(kNoteAlternativesOne, {Number(MoreCards(others))})
                                        : Fill(kNoteAlternatives, {Number(std::uint64_t{others}),
                                                                   Number(MoreCards(others))}));
    if (sameBits == 0) return;
    const std::string bits = PositionList(search.bits, sameMask);
    learned.notes.push_back(others == 1 ? Fill(kNoteSameBitsAlternativesOne, {bits})
                                        : Fill(kNoteSameBitsAlternatives, {Number(std::uint64_t{sameBits}), bits}));
}

void AddFieldNotes(const Findings& findings, const LengthSearch& search, const Candidate& candidate,
                   LearnedLayout& learned) {
    // Serves both fields. `index` is the place this candidate uses and `start` its widened start,
    // while `places` lists each place where the field fits.
    const auto addFor = [&](std::string_view name, const std::vector<Place>& places, std::size_t index,
                            int start, const std::vector<std::uint64_t>& values) {
        const Place& place = places[index];
        // With one value throughout, more cards of the same kind settle nothing, so those notes
        // ask for a card with another value and give no number of cards.
        const bool shared = std::all_of(values.begin(), values.end(),
                                        [&](std::uint64_t v) { return v == values.front(); });
        const std::string value = Number(values.front());
        // The start was moved over bits that are 0 in every sample. For facility 123, which needs
        // 7 bits, ending at bit 9, the shortest start is 3; if bit 2 is always 0 the start is 2,
        // and the note says bit 2 to 3.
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
            // The ends are gathered as a bit mask because PositionList takes one.
            std::uint64_t endMask = 0;
            for (const Place& other : places) endMask |= PositionBit(search.bits, other.end);
            const std::string ends = PositionList(search.bits, endMask);
            if (shared) {
                learned.notes.push_back(
                    Fill(kNoteSharedPlaces, {name, value, Number(std::uint64_t{places.size()}), ends, name}));
            } else {
                // One of the places is right, so the others are the wrong ones: 3 places leave 2,
                // and MoreCards(2) is 5, since 20 is above 16 but not above 32.
                const int more = MoreCards(places.size() - 1);
                learned.tooFewSamples = true;
                learned.moreSamples = std::max(learned.moreSamples, more);
                learned.notes.push_back(
                    Fill(kNoteVaryingPlaces, {name, Number(std::uint64_t{places.size()}), ends, Number(more)}));
            }
        }
    };
    // The names are read from learned.format, which must therefore be set before this call. The
    // facility field is there whenever the samples give one, as CandidateFormat adds it.
    if (findings.values.hasFacility)
        addFor(FacilityField(learned.format)->name, search.fcPlaces, candidate.fcPlace, candidate.fcStart, findings.values.fc);
    addFor(CardField(learned.format)->name, search.cnPlaces, candidate.cnPlace, candidate.cnStart, findings.values.cn);
}

void AddConstantSkipNote(const LengthSearch& search, const CardFormat& format, LearnedLayout& learned) {
    // Skipped bits that vary are left out: the samples themselves show that they are not fixed.
    const std::uint64_t constant = format.skipMask & search.Constant();
    if (constant == 0) return;
    std::string runs;
    const int bits = search.bits;
    int first = 0;
    // One step past the last bit, so that a run reaching the end is closed too; `in` is false
    // there before PositionBit is asked. Constant skipped bits 2 and 3, both 0, become "bits 2-3
    // are 00" when p is 4.
    for (int p = 1; p <= bits + 1; ++p) {
        const bool in = p <= bits && (constant & PositionBit(bits, p)) != 0;
        if (in && first == 0) first = p;
        if (in || first == 0) continue;
        std::string values;
        // A constant bit that is not 1 in every sample is 0 in every sample, so oneAll alone gives
        // its value.
        for (int q = first; q < p; ++q) values += (search.oneAll & PositionBit(bits, q)) != 0 ? '1' : '0';
        if (!runs.empty()) runs += kListJoin;
        runs += Fill(first == p - 1 ? kConstantBit : kConstantBits, {RangeText(first, p - 1), values});
        first = 0;
    }
    learned.notes.push_back(Fill(kNoteConstantSkip, {runs}));
}

// A known format's field the samples do not give (the facility, an OEM code).
void AddUnprintedFieldNotes(const Findings& findings, const CardFormat& format, LearnedLayout& learned) {
    for (std::size_t f = 0; f < format.fields.size(); ++f) {
        const FormatField& field = format.fields[f];
        // Fields the samples give were already compared with the printed numbers and need no note.
        if (field.role == FieldRole::Card || (field.role == FieldRole::Facility && findings.values.hasFacility)) continue;
        const auto read = [&](std::size_t i) {
            return DecodeFrame(format, findings.samples[i].frame & LowBitsMask(format.bits))[f];
        };
        bool same = true;
        // Compares with the first sample and stops at the first difference. A single sample would
        // count as the same throughout.
        for (std::size_t i = 1; i < findings.samples.size() && same; ++i) same = read(i) == read(0);
        const std::string reads =
            same ? Fill(kNoteUnprintedSame, {field.name + " " + Number(read(0))}) : std::string(kNoteUnprintedVarying);
        learned.notes.push_back(Fill(kNoteUnprintedField, {field.name, reads}));
    }
}

LearnedLayout KnownLayout(const Findings& findings, const Known& known) {
    LearnedLayout learned;
    learned.format = *known.format;
    learned.known = known.format;
    learned.layout = LayoutText(*known.format);
    learned.hasChecks = HasChecks(*known.format);
    // Needs no new test: FindKnown keeps a format only if it reads each sample as printed with no
    // wrong check.
    learned.checksPass = true;
    learned.explains = findings.samples.size();
    learned.unexplainedBits = KnownUnexplained(findings, *known.format);
    AddUnprintedFieldNotes(findings, *known.format, learned);
    if (!learned.hasChecks) learned.notes.emplace_back(kNoteNoParity);
    // The format's own address goes in as `self`, matching the pointer stored in knownFits.
    AddAlternativesNote(findings, findings.searches[known.search], *known.format, known.format, learned);
    return learned;
}

// The reference must be to the element inside findings.candidates and not to a copy, because its
// address is how AddAlternativesNote recognises it.
LearnedLayout CandidateLayout(const Findings& findings, const Candidate& candidate) {
    const LengthSearch& search = findings.searches[candidate.search];
    LearnedLayout learned;
    learned.format = CandidateFormat(findings, candidate);
    learned.layout = LayoutText(learned.format);
    learned.hasChecks = HasChecks(learned.format);
    // FindCandidates drops schemes that fail a sample, so the checks of a candidate are known to
    // pass.
    learned.checksPass = true;
    learned.unexplainedBits = candidate.unexplained;
    learned.explains = findings.samples.size();
    AddFieldNotes(findings, search, candidate, learned);
    AddConstantSkipNote(search, learned.format, learned);
    if (!learned.hasChecks) learned.notes.emplace_back(kNoteNoParity);
    AddAlternativesNote(findings, search, learned.format, &candidate, learned);
    return learned;
}

}  // namespace

// Smaller sorts first, and false before true. So having parity beats having none, the negated
// count puts more parity bits first, and a facility that ends after the card number comes later.
// Schemes taken from known formats have balance, family and split 0, which puts them ahead of the
// split families when the earlier entries tie.
LayoutOrder OrderOf(const Scheme& scheme, int unexplained, int bits, int cnEnd, int fcEnd) {
    return {scheme.parity.empty(), unexplained, -static_cast<int>(scheme.parity.size()),
            fcEnd > cnEnd, scheme.balance, scheme.family, scheme.split, bits, cnEnd, fcEnd};
}

// The smallest m with 10 * wrong <= 2^m. One wrong layout gives 4, as 10 is above 8 but not above
// 16; three give 5, as 30 is below 32; none gives 0. The limit on `cards` also bounds the shift.
int MoreCards(std::size_t wrong) {
    int cards = 0;
    while (cards < kMaxFrameBits && (std::uint64_t{wrong} * kSettledOdds) > (std::uint64_t{1} << cards)) ++cards;
    return cards;
}

// Fields of other roles count as unexplained, and so does a facility the samples leave out: a
// 26-bit format with an 8-bit facility, a 16-bit card number and two parity bits gives 8 when only
// card numbers are printed.
int KnownUnexplained(const Findings& findings, const CardFormat& format) {
    std::uint64_t given = 0;
    for (const FormatField& field : format.fields)
        if (field.role == FieldRole::Card || (field.role == FieldRole::Facility && findings.values.hasFacility))
            given |= PlaceMask(format.bits, field.firstBit, field.firstBit + field.length - 1);
    for (std::size_t c = 0; c < CheckCount(format); ++c) given |= PositionBit(format.bits, CheckPosition(format, c));
    return std::popcount(LowBitsMask(format.bits) & ~given);
}

std::vector<LearnedLayout> RankedLayouts(const Findings& findings, std::size_t most) {
    std::vector<LearnedLayout> layouts;
    for (const Known& known : findings.knownFits) {
        if (layouts.size() == most) return layouts;
        layouts.push_back(KnownLayout(findings, known));
    }
    // Cannot go below zero, since the loop above returns before the list grows past `most`.
    const std::size_t wanted = std::min(most - layouts.size(), findings.candidates.size());
    // Pointers are sorted instead of candidates, which keeps each candidate at the address its
    // note is matched by.
    std::vector<const Candidate*> order;
    order.reserve(findings.candidates.size());
    for (const Candidate& candidate : findings.candidates) order.push_back(&candidate);
    // Only the first `wanted` need their exact order; the rest are not shown, though the notes
    // still count them as rivals.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted), order.end(),
                      [&](const Candidate* a, const Candidate* b) { return Key(findings, *a) < Key(findings, *b); });
    for (std::size_t i = 0; i < wanted; ++i) layouts.push_back(CandidateLayout(findings, *order[i]));
    return layouts;
}

}  // namespace kavrino::learning
