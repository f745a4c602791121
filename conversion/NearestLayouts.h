#pragma once

// When no layout reads every sample: the layouts that read the most, each
// with the first sample it does not. Inside the learner: callers outside
// conversion/ use LayoutLearning.h.

#include <cstddef>
#include <vector>

#include "LayoutLearning.h"
#include "LayoutSearch.h"

namespace kavrino::learning {

// Nearest layouts with parity bits listed after answers that have none.
inline constexpr std::size_t kNearestWithChecks = 3;

// The layouts that explain the most samples, best first, at most
// `limit`; with `withChecks`, only those with parity or fixed bits.
[[nodiscard]] std::vector<LearnedLayout> NearestLayouts(const Findings& findings, bool withChecks, std::size_t limit);

}  // namespace kavrino::learning
