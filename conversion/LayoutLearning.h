#pragma once

// A card layout found from a few sample cards: each sample is a frame as a
// reader logged it and the numbers printed on that card (or known from the
// access system), "2F623AE 123/4567". The layouts that explain every sample
// are searched for:
//
// - the card number (and the facility, when the samples give it) as a
//   contiguous run of bits, most significant first, at any place;
// - the parity bits from the families the known formats use: none; a leading
//   even bit over bits 2 to s and a trailing odd bit over the rest (bits s+1
//   to N-1, or s to N-1 sharing one middle bit, as H10304's bit 19), for
//   every split s; and the parity bits of each known format of the length;
// - every known format of the samples' length as a whole, which is the best
//   answer when it reads every sample as printed with its checks passing.
//
// Ranked: known formats first (in the order RanksBefore gives), then layouts
// whose parity bits pass in every sample, then those with fewer unexplained
// bits (neither field nor parity: skip= in the layout), then more parity
// bits, then a facility before the card number, then parity halves of equal
// size, then by place. What the samples cannot decide is said per layout:
// where a field starts when its leading bits are 0 in every sample (with one
// facility in every sample, only a card of another facility tells); a field
// that fits at several places; skipped bits that are the same in every
// sample; and the other layouts with the same fields whose parity bits pass
// too. Of those, the ones that differ from a layout in bits that vary among
// the samples are told apart by further cards: each random card rules out a
// wrong one at least half the time, so with D such layouts about
// ceil(log2(10 D)) more cards leave none of them in 9 cases out of 10 (D
// times 2^-m at most 1/10). The others differ only in bits that are the same
// in every sample; only a card that differs there tells them apart.
//
// A hex frame without a given length can be 4d-3 to 4d bits long (d digits,
// the high bits 0); every length all samples can have is searched, and the
// layouts of all of them ranked together. Samples of lengths that share none
// are refused, naming the first sample that does not fit the ones before it:
// learn one card format at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CardFormats.h"
#include "CardLayout.h"

namespace kavrino {

inline constexpr std::size_t kMinLearnSamples = 2;  // different cards
inline constexpr std::size_t kMaxLearnSamples = 10'000;
inline constexpr std::size_t kDefaultLearnedLayouts = 10;
inline constexpr std::size_t kMaxLearnedLayouts = 100;
// A sample line longer than this is refused before it is read.
inline constexpr std::size_t kMaxSampleLength = 256;

struct LearnSample {
    std::uint64_t frame = 0;
    std::uint64_t lengths = 0;  // the frame lengths it can have: bit L-1 for L bits
    bool hasFacility = false;
    std::uint64_t facility = 0;
    std::uint64_t card = 0;
    bool wideForms = false;  // typed in full-width forms, read as ASCII
};

// Reads "FRAME PRINTED": the frame as ReadFrameText reads it (hex, 0x
// optional, or 0b and the bits), blanks, then "FC/CN" (or "FC,CN", "FC CN")
// or "CN" alone. `frameBits` is the frame's length when known (0: from the
// digits). On failure returns false with `error` quoting the line.
bool ReadLearnSample(std::string_view line, int frameBits, LearnSample& sample, std::string& error);

struct LearnSettings {
    std::size_t most = kDefaultLearnedLayouts;
    const FormatCatalog* catalog = nullptr;  // the known formats; null: the built-in ones
};

struct LearnedLayout {
    CardFormat format;                   // the known format itself, or the layout found
    const CardFormat* known = nullptr;   // the known format this is, or null for a layout found
    std::string layout;                  // LayoutText(format)
    bool hasChecks = false;              // parity or fixed bits
    bool checksPass = false;             // every check passes in every sample it explains
    int unexplainedBits = 0;             // neither a field given by the samples nor a check
    std::size_t explains = 0;            // samples it reads as printed with its checks passing
    bool tooFewSamples = false;          // other layouts fit as well, which more cards tell apart
    int moreSamples = 0;                 // about how many more cards would settle it
    std::optional<std::size_t> fails;    // a nearest layout: the first sample it does not explain
    std::string failure;                 // why, for that sample: "cn reads 4566, not 4567"
    std::vector<std::string> notes;      // what the samples leave undecided, in words
};

enum class LearnOutcome {
    Learned,          // layouts that explain every sample, best first
    NoLayout,         // none: the nearest, each with the first sample it fails
    SamplesRefused,   // too few, too many or of lengths that share none
};

struct LearnResult {
    LearnOutcome outcome = LearnOutcome::SamplesRefused;
    std::vector<LearnedLayout> layouts;  // at most settings.most
    std::size_t fitting = 0;             // layouts that explain every sample, before the cut
    std::size_t distinctSamples = 0;
    std::optional<std::size_t> refusedSample;  // SamplesRefused: the sample named, if one is
    std::string error;                         // SamplesRefused: why
};

[[nodiscard]] LearnResult LearnLayouts(std::span<const LearnSample> samples, const LearnSettings& settings = {});

}  // namespace kavrino
