// A long input streams through: every line gives its row, and peak memory
// does not grow with the number of lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

// Card numbers from a fixed sequence, with a bad line every so often; the
// last line is always 0013961168. Written line by line: the child's peak
// memory as the kernel reports it starts from this process's own high-water
// mark (the spawn shares its memory until exec), so the list is never held
// here whole.
void WriteCardList(const TemporaryFile& file, std::uint64_t lines, std::string_view firstLine = {}) {
    std::FILE* out = std::fopen(file.Path().c_str(), "w");
    ASSERT_NE(out, nullptr);
    if (!firstLine.empty()) {
        std::fwrite(firstLine.data(), 1, firstLine.size(), out);
        std::fputc('\n', out);
    }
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

ProgramResult StreamCards(std::uint64_t lines, const std::string& format = "csv") {
    TemporaryFile input;
    WriteCardList(input, lines);
    return RunCliOnFile({"--format", format}, input.Path(), false);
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

void ExpectFlat(const ProgramResult& small, const ProgramResult& large, std::string_view what) {
    EXPECT_LT(static_cast<double>(large.maxRssKiB), 1.25 * static_cast<double>(small.maxRssKiB) + 2048.0)
        << what << ": peak memory " << small.maxRssKiB << " KiB against " << large.maxRssKiB << " KiB";
}

// A table holds its first rows back to measure its columns; that too must
// stay flat, and every row must still come out.
// (A table is written on one thread, so fewer lines keep the test quick.)
TEST(Streaming, TableMemoryStaysFlatFromFiftyThousandToFiveHundredThousandLines) {
    constexpr std::uint64_t kShort = 50'000;
    constexpr std::uint64_t kLong = 500'000;
    BoundSanitizerQuarantine();
    const ProgramResult shortRun = StreamCards(kShort, "table");
    const ProgramResult longRun = StreamCards(kLong, "table");
    for (const auto* run : {&shortRun, &longRun}) {
        EXPECT_EQ(run->exitStatus, 1) << "the bad lines must fail their rows";
        EXPECT_EQ(run->lastOutLine,
                  "0013961168  0013961168  00D507D0  21302000  213       02000  D507D0    3AA0FA1  201AA0FA1");
    }
    EXPECT_EQ(shortRun.outLines, kShort + 1) << "one row a line plus the header";
    EXPECT_EQ(longRun.outLines, kLong + 1) << "one row a line plus the header";
    ExpectFlat(shortRun, longRun, "table, 50,000 against 500,000 lines");
}

// One line of 65,536 bytes, the longest a line may be, then cards: the long
// line must neither widen the rows after it nor be held whole in every row.
TEST(Streaming, OneLongLineDoesNotWidenTheTableOrItsMemory) {
    constexpr std::uint64_t kCards = 30'000;
    constexpr std::size_t kLongLine = 65'536;
    BoundSanitizerQuarantine();
    TemporaryFile cardsOnly;
    WriteCardList(cardsOnly, kCards);
    TemporaryFile withLongLine;
    WriteCardList(withLongLine, kCards, std::string(kLongLine, '7'));
    const ProgramResult plain = RunCliOnFile({}, cardsOnly.Path(), false);
    const ProgramResult widened = RunCliOnFile({}, withLongLine.Path(), false);
    EXPECT_EQ(widened.exitStatus, 1) << "the long line is not a card";
    EXPECT_EQ(widened.outLines, kCards + 2) << "the header, the long line's row and one row a card";
    EXPECT_EQ(widened.lastOutLine,
              "0013961168                                0013961168  00D507D0  21302000  213       02000  D507D0    "
              "3AA0FA1  201AA0FA1")
        << "the input column is as wide as its widest shortened cell, 40 columns";
    // About 110 bytes a row; far from 65,536.
    EXPECT_LT(widened.outBytes, 200 * (kCards + 2));
    ExpectFlat(plain, widened, "table of 30,000 cards with and without one long line first");
}

}  // namespace
}  // namespace kavrino::cli::testing
