#pragma once

// The learner's search: the parity schemes of a frame length, the places of
// the facility and card fields, and the layouts of them that read every
// sample as printed. Inside the learner: callers outside conversion/ use
// LayoutLearning.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CardFormats.h"
#include "LayoutLearning.h"

namespace kavrino::learning {

constexpr std::uint64_t LengthBit(int bits) { return std::uint64_t{1} << (bits - 1); }

// The mask of positions first to last (1-based) in a frame of `bits` bits.
constexpr std::uint64_t RunMask(int bits, int first, int last) {
    return LowBitsMask(last - first + 1) << (bits - last);
}

constexpr std::uint64_t PlaceMask(int bits, int start, int end) { return RunMask(bits, start, end); }

// Parity bits in the order of their positions: two sets of parity bits
// check alike when their keys are equal, whatever order they are computed in.
using ParityKey = std::vector<std::tuple<int, Parity, std::uint64_t>>;

[[nodiscard]] ParityKey ParityKeyOf(const std::vector<ParityBit>& parity);

// The parity bits of one family member: none; a leading even and a
// trailing odd bit over two halves; or a known format's own.
struct Scheme {
    std::vector<ParityBit> parity;
    std::uint64_t positions = 0;
    int balance = 0;  // how much the two halves differ in size
    int family = 0;   // 0 a known format's, 1 two halves, 2 two halves sharing a bit
    int split = 0;
    ParityKey key;    // ParityKeyOf(parity), kept so that schemes compare without sorting
};

// A field's place: its last bit, and where the shortest run the samples'
// values need starts. It may start earlier over bits 0 in every sample.
struct Place {
    int end = 0;
    int minStart = 0;
};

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
    ParityKey parity;  // ParityKeyOf(format->parity)
};

struct Values {
    std::vector<std::uint64_t> cn;
    std::vector<std::uint64_t> fc;
    bool hasFacility = false;
};

// What the search works from and finds; the ranking and the nearest
// layouts read it.
struct Findings {
    std::span<const LearnSample> samples;
    std::vector<const CardFormat*> known;  // the known formats
    Values values;                         // the printed numbers, one a sample
    std::vector<LengthSearch> searches;    // one a frame length every sample can have
    std::vector<Known> knownFits;          // the known formats that read every sample, ranked
    std::vector<Candidate> candidates;     // the layouts found that do, other than those
};

CardFormat SchemeFormat(int bits, const Scheme& scheme);

// The layout of fields at these places (first and last bit) and these
// parity bits, every other bit skipped, as the layout language reads it back.
CardFormat LayoutOf(int bits, const std::optional<std::pair<int, int>>& fc, std::pair<int, int> cn,
                    const Scheme& scheme);

// The schemes of frames of `bits` bits, each set of parity bits once: none
// first, the known formats' of that length, then the two-halves families.
std::vector<Scheme> Schemes(int bits, std::span<const CardFormat* const> known);

// Every place where each sample's value is the run of bits ending there.
std::vector<Place> Places(int bits, std::span<const std::uint64_t> frames, std::span<const std::uint64_t> values);

// Whether `format` reads the sample as printed; otherwise why not.
bool ReadsAsPrinted(const Findings& findings, const CardFormat& format, std::size_t sample, std::string* why);

// Fills searches, knownFits and candidates for every length in `lengths`
// (bit L-1 for L bits) from the samples, the known formats and the values.
void SearchLayouts(Findings& findings, std::uint64_t lengths);

}  // namespace kavrino::learning
