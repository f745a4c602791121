#include "BatchConversion.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ColumnList.h"
#include "MemoryFile.h"

namespace kavrino::cli {
namespace {

using testing::MemoryFile;

struct BatchResult {
    int exitStatus;
    std::string out;
    std::string reports;
};

BatchResult RunOver(const BatchOptions& options, std::string_view input, const std::vector<std::string>& cards = {}) {
    MemoryFile in(input);
    MemoryFile out;
    MemoryFile reports;
    const int status = RunBatch(options, cards, in.Fd(), out.Fd(), reports.Fd());
    return {status, out.Text(), reports.Text()};
}

// Lines of every kind, many enough that a block is shared out over threads.
std::string MixedInput(int lines) {
    std::string input;
    std::uint32_t state = 99U;
    for (int i = 0; i < lines; ++i) {
        state = state * 1664525U + 1013904223U;
        switch (i % 7) {
            case 0: input += "not a card\n"; break;
            case 1: input += "  " + std::to_string(state) + "\r\n"; break;
            case 2: input += "\n"; break;
            default: input += std::to_string(state >> (i % 5)) + "\n"; break;
        }
    }
    return input;
}

TEST(RunBatch, SharingTheWorkOverThreadsChangesNothing) {
    const std::string input = MixedInput(12000);
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Jsonl}) {
        BatchOptions options;
        options.format = format;
        options.columns = DefaultColumns(true);
        options.allReadings = true;
        options.threads = 1;
        const BatchResult alone = RunOver(options, input);
        for (const unsigned threads : {2U, 3U}) {
            options.threads = threads;
            const BatchResult shared = RunOver(options, input);
            EXPECT_EQ(shared.exitStatus, alone.exitStatus);
            EXPECT_TRUE(shared.out == alone.out) << threads << " threads, " << OutputFormatName(format);
            EXPECT_TRUE(shared.reports == alone.reports) << threads << " threads, " << OutputFormatName(format);
        }
        EXPECT_EQ(alone.exitStatus, kExitSomeRowFailed);
        EXPECT_NE(alone.reports.find("kavrino-cli: line 11999: 'not a card' is not a valid integer value\n"),
                  std::string::npos);
    }
}

// A formatter that fails as running out of memory would, on the row of one
// input text, whichever thread writes it.
class FailingFormatter final : public RowFormatter {
public:
    FailingFormatter(const BatchOptions& options, std::string failOn)
        : inner_(MakeBatchRowFormatter(options)), failOn_(std::move(failOn)) {}
    void Begin(std::string& out) override { inner_->Begin(out); }
    void Row(const RowView& row, std::string& out) override {
        if (row.input == failOn_) throw std::runtime_error("formatter failed");
        inner_->Row(row, out);
    }
    [[nodiscard]] bool RowsAreIndependent() const override { return true; }

private:
    std::unique_ptr<RowFormatter> inner_;
    std::string failOn_;
};

TEST(RunBatch, AFailureInsideTheBatchStopsEveryThreadBeforeItIsThrown) {
    // Plain digit lines take the fast way past the formatter; the one word
    // goes to it, in the reading thread's share (line 1) or a helper's.
    for (const int failingLine : {1, 9000, 19999}) {
        std::string input;
        for (int line = 1; line <= 20000; ++line) input += line == failingLine ? "fail here\n" : "0013961168\n";
        BatchOptions options;
        options.format = OutputFormat::Csv;
        options.threads = 3;
        MemoryFile in(input);
        MemoryFile out;
        MemoryFile reports;
        const auto makeFormatter = [](const BatchOptions& batch) -> std::unique_ptr<RowFormatter> {
            return std::make_unique<FailingFormatter>(batch, "fail here");
        };
        EXPECT_THROW(RunBatch(options, {}, in.Fd(), out.Fd(), reports.Fd(), makeFormatter), std::runtime_error)
            << "line " << failingLine;
    }
}

TEST(RunBatch, ExitsWithSuccessWhenEveryCardConverted) {
    BatchOptions options;
    options.format = OutputFormat::Csv;
    options.columns = {Column::Wg34};
    const BatchResult result = RunOver(options, "1\n2\n");
    EXPECT_EQ(result.exitStatus, kExitSuccess);
    EXPECT_EQ(result.out, "wg34,error\r\n0000000001,\r\n0000000002,\r\n");
    EXPECT_EQ(result.reports, "");
}

TEST(RunBatch, AnOverLongLineFailsItsRowOnly) {
    BatchOptions options;
    options.format = OutputFormat::Csv;
    options.columns = {Column::Wg34};
    const std::string longLine(70000, '1');
    const BatchResult result = RunOver(options, "1\n" + longLine + "\n2\n");
    EXPECT_EQ(result.exitStatus, kExitSomeRowFailed);
    const std::string quoted(40, '1');
    EXPECT_EQ(result.out, "wg34,error\r\n0000000001,\r\n,\"line longer than 65536 bytes, starting '" + quoted +
                              "'\"\r\n0000000002,\r\n");
    EXPECT_EQ(result.reports, "kavrino-cli: line 2: line longer than 65536 bytes, starting '" + quoted + "'\n");
}

TEST(RunBatch, ReportsAnOutputThatCannotBeWritten) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    MemoryFile in("1\n");
    MemoryFile reports;
    BatchOptions options;
    EXPECT_EQ(RunBatch(options, {}, in.Fd(), full, reports.Fd()), kExitSomeRowFailed);
    ::close(full);
    EXPECT_EQ(reports.Text(), "kavrino-cli: cannot write standard output: No space left on device\n");
}

TEST(RunBatch, ReportsAnInputThatCannotBeRead) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    MemoryFile out;
    MemoryFile reports;
    BatchOptions options;
    EXPECT_EQ(RunBatch(options, {}, directory, out.Fd(), reports.Fd()), kExitSomeRowFailed);
    ::close(directory);
    EXPECT_EQ(reports.Text(), "kavrino-cli: cannot read standard input: Is a directory\n");
}

TEST(ParseColumnList, ReadsNamesInTheGivenOrder) {
    std::string error;
    EXPECT_EQ(ParseColumnList("wg26,wg34", error), (std::vector<Column>{Column::Wg26, Column::Wg34}));
    EXPECT_EQ(ParseColumnList("note,,input,", error), (std::vector<Column>{Column::Note, Column::Input}));
    EXPECT_FALSE(ParseColumnList("wg34,WG26", error).has_value());
    EXPECT_EQ(error,
              "unknown column 'WG26' in --columns (columns: "
              "input,reading,wg34,hex,wg26,facility,card,facility_card,wg26_hex,frame26,frame34,note)");
    EXPECT_FALSE(ParseColumnList("", error).has_value());
    EXPECT_EQ(error, "--columns needs at least one column");
}

TEST(ParseColumnList, LeavesOtherNamesForThePersonList) {
    std::string error;
    constexpr auto kLeft = OtherColumnNames::LeftForPeople;
    EXPECT_EQ(ParseColumnList("工号,wg34,姓名", error, ColumnSet::Card, kLeft), std::vector<Column>{Column::Wg34});
    EXPECT_EQ(ParseColumnList("工号", error, ColumnSet::Card, kLeft), std::vector<Column>{});
    // The card columns' own rules still hold.
    EXPECT_FALSE(ParseColumnList("工号,fc", error, ColumnSet::Card, kLeft).has_value());
    EXPECT_FALSE(ParseColumnList(",,", error, ColumnSet::Card, kLeft).has_value());
    EXPECT_EQ(error, "--columns needs at least one column");
}

}  // namespace
}  // namespace kavrino::cli
