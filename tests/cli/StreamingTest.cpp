// A long input streams through: every line gives its row, and peak memory
// does not grow with the number of lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

// Card numbers from a fixed sequence, with a bad line every so often; the
// last line is always 0013961168. Written line by line: the child's peak
// memory as the kernel reports it starts from this process's own high-water
// mark (the spawn shares its memory until exec), so the list is never held
// here whole.
void WriteCardList(const TemporaryFile& file, std::uint64_t lines) {
    std::FILE* out = std::fopen(file.Path().c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::uint32_t state = 12345U;
    for (std::uint64_t i = 0; i + 1 < lines; ++i) {
        state = state * 1664525U + 1013904223U;
        if (i % 1000 == 999)
            std::fputs("not a card\n", out);
        else
            std::fprintf(out, "%010u\n", static_cast<unsigned>(state));
    }
    std::fputs("0013961168\n", out);
    ASSERT_EQ(std::fclose(out), 0);
}

ProgramResult StreamCards(std::uint64_t lines) {
    TemporaryFile input;
    WriteCardList(input, lines);
    return RunCliOnFile({"--format", "csv"}, input.Path(), false);
}

// AddressSanitizer holds freed blocks back (256 MiB by default) before reuse,
// which would look like growth; a small bound keeps what is measured the
// program's own memory, and a real build-up of rows would still show.
void BoundSanitizerQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
    const char* current = std::getenv("ASAN_OPTIONS");
    std::string options = current != nullptr ? current : "";
    if (!options.empty()) options += ':';
    options += "quarantine_size_mb=4";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
}

TEST(Streaming, MemoryStaysFlatFromOneHundredThousandToOneMillionLines) {
    constexpr std::uint64_t kShort = 100'000;
    constexpr std::uint64_t kLong = 1'000'000;
    BoundSanitizerQuarantine();
    const ProgramResult shortRun = StreamCards(kShort);
    const ProgramResult longRun = StreamCards(kLong);
    for (const auto* run : {&shortRun, &longRun}) {
        EXPECT_EQ(run->exitStatus, 1) << "the bad lines must fail their rows";
        EXPECT_EQ(run->lastOutLine, "0013961168,0013961168,00D507D0,21302000,213,02000,D507D0,3AA0FA1,201AA0FA1,,");
    }
    EXPECT_EQ(shortRun.outLines, kShort + 1) << "one row a line plus the header";
    EXPECT_EQ(longRun.outLines, kLong + 1) << "one row a line plus the header";
    // Ten times the input may not cost materially more memory.
    RecordProperty("max_rss_kib_100k", std::to_string(shortRun.maxRssKiB));
    RecordProperty("max_rss_kib_1m", std::to_string(longRun.maxRssKiB));
    EXPECT_LT(static_cast<double>(longRun.maxRssKiB), 1.25 * static_cast<double>(shortRun.maxRssKiB) + 2048.0)
        << "peak memory " << shortRun.maxRssKiB << " KiB for " << kShort << " lines, " << longRun.maxRssKiB
        << " KiB for " << kLong;
}

}  // namespace
}  // namespace kavrino::cli::testing
