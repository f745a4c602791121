// Checks the fast columns against the window's conversion chain for every
// card value: all 4,294,967,296 values with the top byte known, and all
// 16,777,216 low-three-byte values while it is unknown. The window's columns
// only (wg34, hex, wg26, facility, card, wg26_hex); the frames, which the
// window does not show, are checked by the unit tests over every low-24-bit
// pattern. Run by `make verify`; prints its progress, the result and how long
// it took.
//
//   cli_exhaustive_check [THREADS]     (default: every core)

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CardValue.h"
#include "FastColumnsCheck.h"

namespace {

using kavrino::CardValue;

constexpr std::uint64_t kAllValues = std::uint64_t{1} << 32;
constexpr std::uint64_t kLowThreeByteValues = std::uint64_t{1} << 24;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 22;
constexpr std::uint64_t kChunks = (kAllValues + kLowThreeByteValues) / kChunk;

// Chunk numbers past the 2^32 known-top values cover the unknown-top ones.
CardValue ValueAt(std::uint64_t index) {
    if (index < kAllValues) return CardValue{static_cast<std::uint32_t>(index), true};
    return CardValue{static_cast<std::uint32_t>(index - kAllValues), false};
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10))
                                : std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> nextChunk{0};
    std::atomic<std::uint64_t> chunksDone{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex reportLock;

    auto work = [&] {
        kavrino::cli::FastColumnsCheck check(false);
        std::string why;
        for (std::uint64_t chunk = nextChunk++; chunk < kChunks; chunk = nextChunk++) {
            for (std::uint64_t index = chunk * kChunk; index < (chunk + 1) * kChunk; ++index) {
                const CardValue value = ValueAt(index);
                if (check.Agrees(value, why)) continue;
                if (mismatches++ < 10) {
                    const std::lock_guard lock(reportLock);
                    std::fprintf(stderr, "MISMATCH value %08X top byte %s: %s\n", value.bits,
                                 value.topByteKnown ? "known" : "unknown", why.c_str());
                }
            }
            const std::uint64_t done = ++chunksDone;
            if (done % 64 == 0) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const std::lock_guard lock(reportLock);
                std::fprintf(stderr, "%5.1f%% checked, %.0f s\n", 100.0 * static_cast<double>(done) / kChunks,
                             seconds);
            }
        }
    };
    std::vector<std::thread> running;
    for (unsigned i = 0; i < threads; ++i) running.emplace_back(work);
    for (std::thread& thread : running) thread.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t wrong = mismatches.load();
    std::printf("%s: %llu card values (2^32 with the top byte known, 2^24 with it unknown), window columns, %llu mismatches, "
                "%.0f s on %u threads\n",
                wrong == 0 ? "PASS" : "FAIL", static_cast<unsigned long long>(kAllValues + kLowThreeByteValues),
                static_cast<unsigned long long>(wrong), seconds, threads);
    return wrong == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
