/*
 * Checks a set of sample cards, has the layouts that explain them searched for and ranked, and
 * turns to the nearest layouts when there are none. A Learner serves one call: its constructor
 * picks the known formats, CheckSamples narrows the possible frame lengths and fills the value
 * lists, and only then may the search run, since it counts on at least one sample. Findings is the
 * state that the search, the ranking and the nearest-layout step share. A refusal ends the run
 * early with the result already filled in.
 */
#include "LayoutLearning.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "LayoutRanking.h"
#include "LayoutSearch.h"
#include "LearnTexts.h"
#include "NearestLayouts.h"

namespace kavrino {
namespace {

using learning::Fill;
using learning::Findings;
using learning::kNearestWithChecks;
using learning::NearestLayouts;
using learning::Number;
using learning::RankedLayouts;
using learning::SearchLayouts;
using learning::Values;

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

// "26", or "25 to 28".
std::string LengthsText(std::uint64_t lengths) {
    // Bit L-1 stands for length L, so with bits 24 to 27 set this gives 24 + 1 = 25, and the 36
    // zeros above them give 64 - 36 = 28. The mask must not be empty, and a gap inside it does not
    // show in the text.
    const int shortest = std::countr_zero(lengths) + 1;
    const int longest = kMaxFrameBits - std::countl_zero(lengths);
    if (shortest == longest) return Number(shortest);
    return Fill(kLengthRange, {Number(shortest), Number(longest)});
}

// The samples checked, the layouts searched for, then ranked; or, when none
// reads every sample, the nearest ones.
class Learner {
public:
    // Samples and settings are held by view and reference, so both must outlive the learner. The
    // known formats are held as pointers, which the result passes on, so a given catalog must
    // outlive the result too.
    Learner(std::span<const LearnSample> samples, const LearnSettings& settings) : settings_(settings) {
        findings_.samples = samples;
        if (settings_.catalog != nullptr) {
            findings_.known.assign(settings_.catalog->All().begin(), settings_.catalog->All().end());
        } else {
            for (const CardFormat& format : BuiltInFormats()) findings_.known.push_back(&format);
        }
    }

    // Moves result_ out on every path, so it may run once per learner.
    LearnResult Run() {
        if (!CheckSamples()) return std::move(result_);
        SearchLayouts(findings_, lengths_);
        // A request for 0 layouts is treated as a request for one.
        const std::size_t most = std::max<std::size_t>(1, settings_.most);
        result_.fitting = findings_.knownFits.size() + findings_.candidates.size();
        if (result_.fitting == 0) {
            result_.outcome = LearnOutcome::NoLayout;
            result_.layouts = NearestLayouts(findings_, false, most);
            return std::move(result_);
        }
        result_.outcome = LearnOutcome::Learned;
        result_.layouts = RankedLayouts(findings_, most);
        NearestWithChecks();
        return std::move(result_);
    }

private:
    // The false it returns lets CheckSamples record a refusal and leave in one statement.
    bool Refuse(std::optional<std::size_t> sample, std::string message) {
        result_.outcome = LearnOutcome::SamplesRefused;
        result_.refusedSample = sample;
        result_.error = std::move(message);
        return false;
    }

    bool CheckSamples() {
        const std::span<const LearnSample> samples = findings_.samples;
        if (samples.size() > kMaxLearnSamples)
            return Refuse(std::nullopt, Fill(kErrorTooManySamples, {Number(std::uint64_t{kMaxLearnSamples})}));
        // Every length is possible at first, and each sample strikes out those it cannot have: 25
        // to 28, then a sample of exactly 26, leaves 26. The test before each narrowing keeps the
        // mask from becoming empty.
        lengths_ = ~std::uint64_t{0};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const LearnSample& sample = samples[i];
            if (i > 0 && sample.hasFacility != samples[0].hasFacility)
                return Refuse(i, std::string(sample.hasFacility ? kErrorFacilityOnlySome : kErrorFacilityMissing));
            if ((lengths_ & sample.lengths) == 0)
                return Refuse(i, Fill(kErrorMixedLengths, {LengthsText(sample.lengths), LengthsText(lengths_)}));
            lengths_ &= sample.lengths;
        }
        std::vector<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> distinct;
        distinct.reserve(samples.size());
        for (const LearnSample& sample : samples) distinct.emplace_back(sample.frame, sample.facility, sample.card);
        std::sort(distinct.begin(), distinct.end());
        // The distinct entries are gathered at the front and only counted. Repeated samples stay
        // in findings_ and take part in the search.
        result_.distinctSamples =
            static_cast<std::size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        // Has to come before samples[0] is read below: with no samples, both loops above do
        // nothing and the count is 0.
        if (result_.distinctSamples < kMinLearnSamples)
            return Refuse(std::nullopt, Fill(result_.distinctSamples == 0 ? kErrorNoSamples : kErrorOneCard,
                                             {Number(std::uint64_t{kMinLearnSamples})}));
        Values& values = findings_.values;
        values.hasFacility = samples[0].hasFacility;
        for (const LearnSample& sample : samples) {
            // One entry per sample in sample order, because the search compares values[i] with
            // frames[i].
            values.cn.push_back(sample.card);
            if (values.hasFacility) values.fc.push_back(sample.facility);
        }
        return true;
    }

    // When no layout that explains every sample has a parity bit: the
    // nearest ones that have, after them.
    void NearestWithChecks() {
        if (std::any_of(result_.layouts.begin(), result_.layouts.end(),
                        [](const LearnedLayout& layout) { return layout.hasChecks; }))
            return;
        for (LearnedLayout& layout : NearestLayouts(findings_, true, kNearestWithChecks))
            result_.layouts.push_back(std::move(layout));
    }

    const LearnSettings& settings_;
    // The lengths all samples share, bit L-1 for L bits; meaningful once CheckSamples has returned
    // true.
    std::uint64_t lengths_ = 0;
    Findings findings_;
    LearnResult result_;
};

}  // namespace

LearnResult LearnLayouts(std::span<const LearnSample> samples, const LearnSettings& settings) {
    Learner learner(samples, settings);
    return learner.Run();
}

}  // namespace kavrino
