#pragma once

// The learner's ranking of the layouts that read every sample, each with
// what the samples leave undecided about it. Inside the learner: callers
// outside conversion/ use LayoutLearning.h.

#include <cstddef>
#include <tuple>
#include <vector>

#include "LayoutLearning.h"
#include "LayoutSearch.h"

namespace kavrino::learning {

// The order of layouts found: parity that passes, fewer unexplained
// bits, more parity bits, the facility before the card, halves of equal
// size, then by place.
using LayoutOrder = std::tuple<bool, int, int, bool, int, int, int, int, int, int>;

[[nodiscard]] LayoutOrder OrderOf(const Scheme& scheme, int unexplained, int bits, int cnEnd, int fcEnd);

// With `wrong` layouts that each survive a random card at most half the
// time: the cards after which at most one in kSettledOdds is left.
[[nodiscard]] int MoreCards(std::size_t wrong);

// The bits of a known format that are neither a field the samples give nor a check.
[[nodiscard]] int KnownUnexplained(const Findings& findings, const CardFormat& format);

// The known formats that fit, then the best of the layouts found: `most` in all.
[[nodiscard]] std::vector<LearnedLayout> RankedLayouts(const Findings& findings, std::size_t most);

}  // namespace kavrino::learning
