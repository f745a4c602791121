// The core against the standard library on the same inputs, and the whole
// four-conversion chain per card. Prints the ratios after the usual table.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CardConversions.h"
#include "IntegerText.h"

namespace {

constexpr std::size_t kSampleCount = 1024;  // a power of two, cycled through by mask

std::vector<std::uint32_t> RandomCards() {
    std::mt19937 random(20091226);
    std::vector<std::uint32_t> cards(kSampleCount);
    for (auto& card : cards) card = static_cast<std::uint32_t>(random());
    return cards;
}

// Ten-digit WG34 texts as integrators type them, padded with leading zeros.
const std::vector<std::string>& CardTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        for (const std::uint32_t card : RandomCards()) {
            std::array<char, 11> text{};
            std::snprintf(text.data(), text.size(), "%010u", card);
            result.emplace_back(text.data());
        }
        return result;
    }();
    return texts;
}

const std::vector<std::int64_t>& CardValues() {
    static const std::vector<std::int64_t> values = [] {
        std::vector<std::int64_t> result;
        for (const std::uint32_t card : RandomCards()) result.push_back(card);
        return result;
    }();
    return values;
}

void ParseInteger64(benchmark::State& state) {
    const auto& texts = CardTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kavrino::ParseInteger64(texts[i++ & (kSampleCount - 1)]));
    }
}
BENCHMARK(ParseInteger64);

void StdFromChars(benchmark::State& state) {
    const auto& texts = CardTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ & (kSampleCount - 1)];
        std::int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(StdFromChars);

void FormatHex64(benchmark::State& state) {
    const auto& values = CardValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kavrino::FormatHex64(values[i++ & (kSampleCount - 1)], 10));
    }
}
BENCHMARK(FormatHex64);

// The standard library's hex into a string, padded to the same ten digits.
void StdToCharsHex(benchmark::State& state) {
    const auto& values = CardValues();
    std::size_t i = 0;
    for (auto _ : state) {
        std::array<char, 16> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          static_cast<std::uint64_t>(values[i++ & (kSampleCount - 1)]), 16);
        const auto digits = static_cast<std::size_t>(result.ptr - buffer.data());
        std::string text(digits < 10 ? 10 - digits : 0, '0');
        text.append(buffer.data(), digits);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(StdToCharsHex);

void FormatDecimal64(benchmark::State& state) {
    const auto& values = CardValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kavrino::FormatDecimal64(values[i++ & (kSampleCount - 1)]));
    }
}
BENCHMARK(FormatDecimal64);

void StdToCharsDecimal(benchmark::State& state) {
    const auto& values = CardValues();
    std::size_t i = 0;
    for (auto _ : state) {
        std::array<char, 20> buffer{};
        const auto result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i++ & (kSampleCount - 1)]);
        benchmark::DoNotOptimize(std::string(buffer.data(), result.ptr));
    }
}
BENCHMARK(StdToCharsDecimal);

// One card through all four buttons, as an integrator clicks them.
void CardChain(benchmark::State& state) {
    const auto& texts = CardTexts();
    std::size_t i = 0;
    kavrino::CardFields fields;
    for (auto _ : state) {
        fields.Edit1 = texts[i++ & (kSampleCount - 1)];
        kavrino::ConvertWg34DecimalToBytes(fields);
        kavrino::ConvertBytesToWg26Decimal(fields);
        kavrino::ConvertWg26DecimalToHex(fields);
        fields.Edit10 = fields.Edit3;
        fields.Edit11 = fields.Edit4;
        fields.Edit12 = fields.Edit5;
        fields.Edit13 = fields.Edit6;
        kavrino::ConvertHexBytesToWg34Decimal(fields);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(CardChain);

// Collects the times for the ratio lines printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                nanoseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nratios (ours / standard library, same inputs; below 1 is faster):\n");
        PrintRatio("ParseInteger64", "StdFromChars");
        PrintRatio("FormatHex64", "StdToCharsHex");
        PrintRatio("FormatDecimal64", "StdToCharsDecimal");
        if (const auto chain = nanoseconds_.find("CardChain"); chain != nanoseconds_.end()) {
            std::printf("  %-16s %.0f ns per card (four conversions)\n", "CardChain", chain->second);
        }
    }

private:
    void PrintRatio(const std::string& ours, const std::string& theirs) const {
        const auto a = nanoseconds_.find(ours);
        const auto b = nanoseconds_.find(theirs);
        if (a == nanoseconds_.end() || b == nanoseconds_.end() || b->second <= 0) return;
        std::printf("  %-16s %.2fx %s\n", ours.c_str(), a->second / b->second, theirs.c_str());
    }

    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
