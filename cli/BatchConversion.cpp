#include "BatchConversion.h"

#include <fmt/format.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "CliTexts.h"
#include "FastRows.h"
#include "IntegerText.h"
#include "LineReader.h"
#include "OutputSink.h"

namespace kavrino::cli {
namespace {

// Below this many lines in a block, splitting it over threads costs more than it saves.
constexpr std::size_t kParallelMinLines = 4096;
constexpr unsigned kMaxThreads = 8;
// WebAssembly without pthreads has no helper threads: the batch runs on the
// calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif
// How a block is shared: the reading thread takes kMainShareWeight parts,
// each helper kHelperShareWeight.
constexpr std::size_t kMainShareWeight = 2;
constexpr std::size_t kHelperShareWeight = 3;
// How much of an over-long line its report quotes.
constexpr std::size_t kQuotedPrefixOfLongLine = 40;
constexpr std::size_t kReportBufferSize = std::size_t{1} << 16;
// Pages of the row buffer are only taken as rows fill them; this caps what is
// asked for.
constexpr std::size_t kMaxRoomUpFront = std::size_t{1} << 25;

// The cores this process may run on: a run pinned to one core (taskset)
// then converts on one thread instead of two taking turns.
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return std::thread::hardware_concurrency();
}

unsigned ThreadCount(const BatchOptions& options) {
    if (!kHasThreads) return 1;
    if (options.threads != 0) return options.threads;
    return std::clamp(UsableCores(), 1U, kMaxThreads);
}

// One thread's share of a block: its own converter, formatter and buffers.
struct Worker {
    explicit Worker(const BatchOptions& options)
        : formatter(MakeRowFormatter(options.format, options.columns, options.csvEchoCells)),
          converter(options, *formatter),
          fast(FastRowWriter::ForOptions(options)) {}

    // Converts lines[first, last), numbered from firstNumber, into rows and reports.
    void Run(const std::vector<InputLine>& lines, std::size_t first, std::size_t last, std::uint64_t firstNumber) {
        allConverted = true;
        // Room for the whole share up front: a buffer grown on the way
        // would leave the allocator holding its old blocks, and memory
        // would creep up with the length of the input.
        if (fast) rows.Room(std::min(kMaxRoomUpFront, (last - first) * fast->MaxRowBytes()));
        for (std::size_t i = first; i < last; ++i) {
            const InputLine& line = lines[i];
            const std::string_view text = line.tooLong ? line.text : TrimLine(line.text);
            if (fast && !line.tooLong && fast->Row(text, rows)) continue;
            if (!converter.Convert(text, line.tooLong, texts::kWhereLine, firstNumber + (i - first), fullWayRows,
                                   reports))
                allConverted = false;
            rows.Append(fullWayRows);
            fullWayRows.clear();
        }
    }

    std::unique_ptr<RowFormatter> formatter;
    RowConverter converter;
    std::unique_ptr<FastRowWriter> fast;  // null where every row goes the full way
    RowBuffer rows;
    std::string fullWayRows;  // the rows of one line that went the full way
    std::string reports;
    bool allConverted = true;
};

// A worker on a thread of its own that lives as long as the batch, so that
// a block costs a hand-over and not a thread start.
class Helper {
public:
    explicit Helper(const BatchOptions& options) : worker_(options), thread_([this] { Loop(); }) {}
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Starts converting lines[first, last); Wait() then gives the worker.
    void Start(const std::vector<InputLine>& lines, std::size_t first, std::size_t last, std::uint64_t firstNumber) {
        Wait();
        worker_.rows.Clear();
        worker_.reports.clear();
        {
            const std::lock_guard lock(mutex_);
            lines_ = &lines;
            first_ = first;
            last_ = last;
            firstNumber_ = firstNumber;
            out_ = nullptr;
            busy_ = true;
        }
        changed_.notify_all();
    }

    // Starts writing the converted rows to `out`, which nothing else may
    // touch until Wait() returns; meanwhile the next block can be read.
    void StartWriting(OutputSink& out) {
        {
            const std::lock_guard lock(mutex_);
            out_ = &out;
            busy_ = true;
        }
        changed_.notify_all();
    }

    Worker& Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        return worker_;
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return busy_ || stopping_; });
            if (!busy_) return;
            lock.unlock();
            if (out_ != nullptr)
                out_->WriteThrough(worker_.rows.View());
            else
                worker_.Run(*lines_, first_, last_, firstNumber_);
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    Worker worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::vector<InputLine>* lines_ = nullptr;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
    std::uint64_t firstNumber_ = 0;
    OutputSink* out_ = nullptr;  // set while writing, not converting
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above is set up
};

}  // namespace

std::optional<std::vector<Column>> ParseColumnList(std::string_view list, std::string& error) {
    std::vector<Column> columns;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (!name.empty()) {
            const auto column = ColumnFromName(name);
            if (!column) {
                std::string known;
                for (const Column each : kAllColumns) {
                    if (!known.empty()) known += ',';
                    known += ColumnName(each);
                }
                error = fmt::format(texts::kUsageUnknownColumn, name, known);
                return std::nullopt;
            }
            columns.push_back(*column);
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (columns.empty()) {
        error = texts::kUsageNoColumns;
        return std::nullopt;
    }
    return columns;
}

RowConverter::RowConverter(const BatchOptions& options, RowFormatter& formatter)
    : options_(options), formatter_(formatter), builder_(options.columns) {}

bool RowConverter::Convert(std::string_view text, bool tooLong, std::string_view whereKind,
                           std::uint64_t whereNumber, std::string& out, std::string& reports) {
    if (tooLong) {
        const std::string_view shown = text.substr(0, kQuotedPrefixOfLongLine);
        return Fail(shown, fmt::format(texts::kErrorLineTooLong, LineReader::kDefaultMaxLineLength, shown),
                    whereKind, whereNumber, out, reports);
    }
    if (!ReadCard(options_.from, text, options_.topByte, read_))
        return Fail(text, read_.error, whereKind, whereNumber, out, reports);
    CardValue value = read_.value;
    Reading single = Reading::AsRead;
    if (options_.reverseBytes) {
        value = ApplyReading(value, Reading::BytesReversed);
        single = Reading::BytesReversed;
    }
    try {
        const std::span<const Reading> readings =
            options_.allReadings ? std::span<const Reading>(kAllReadings) : std::span<const Reading>(&single, 1);
        for (const Reading reading : readings) {
            const Reading applied = options_.allReadings ? reading : Reading::AsRead;
            builder_.Build(ApplyReading(value, applied), read_, texts_);
            formatter_.Row(RowView{text, ReadingTag(reading), &texts_, {}}, out);
        }
    } catch (const EConvertError& error) {
        return Fail(text, error.what(), whereKind, whereNumber, out, reports);
    }
    return true;
}

bool RowConverter::Fail(std::string_view input, std::string_view message, std::string_view whereKind,
                        std::uint64_t whereNumber, std::string& out, std::string& reports) {
    formatter_.Row(RowView{input, {}, nullptr, message}, out);
    fmt::format_to(std::back_inserter(reports), fmt::runtime(texts::kRowErrorReport), texts::kProgramName,
                   whereKind, whereNumber, EscapeForTerminal(message));
    return false;
}

int RunBatch(const BatchOptions& options, const std::vector<std::string>& cards, int inputFd, int outputFd,
             int reportFd) {
    OutputSink out(outputFd);
    OutputSink reports(reportFd, kReportBufferSize);
    Worker main(options);
    main.formatter->Begin(out.Buffer());
    bool allConverted = true;

    if (!cards.empty()) {
        std::uint64_t number = 0;
        for (const std::string& card : cards) {
            if (!main.converter.Convert(TrimLine(card), false, texts::kWhereArgument, ++number, out.Buffer(),
                                        reports.Buffer()))
                allConverted = false;
            out.FlushIfFull();
            reports.FlushIfFull();
        }
    } else {
        const unsigned threads = main.formatter->RowsAreIndependent() ? ThreadCount(options) : 1U;
        std::vector<std::unique_ptr<Helper>> helpers;
        for (unsigned i = 1; i < threads; ++i) helpers.push_back(std::make_unique<Helper>(options));
        LineReader reader(inputFd);
        std::vector<InputLine> lines;
        std::uint64_t linesBefore = 0;
        Helper* writing = nullptr;  // the helper still writing the last block's end
        // Each block goes out as soon as it is converted, so that rows typed
        // one at a time are answered one at a time.
        const auto endBlock = [&] {
            if (writing != nullptr) writing->Wait();
            writing = nullptr;
            main.formatter->EndOfBlock(out.Buffer());
            reports.Flush();
            out.Flush();
        };
        try {
            while (reader.NextLines(lines)) {
                if (writing != nullptr) {
                    endBlock();
                    if (out.Error() != 0) break;
                }
                main.rows.Clear();
                main.reports.clear();
                if (helpers.empty() || lines.size() < kParallelMinLines) {
                    main.Run(lines, 0, lines.size(), linesBefore + 1);
                    allConverted = allConverted && main.allConverted;
                    reports.Write(main.reports);
                    reports.Flush();
                    out.WriteThrough(main.rows.View());
                    endBlock();
                    if (out.Error() != 0) break;
                } else {
                    // Contiguous shares, written back in input order. This
                    // thread also reads and splits the next block, so it
                    // takes the smaller first share.
                    const std::size_t helperCount = helpers.size();
                    const std::size_t mainShare =
                        lines.size() * kMainShareWeight / (kMainShareWeight + kHelperShareWeight * helperCount);
                    const std::size_t helperShare = (lines.size() - mainShare + helperCount - 1) / helperCount;
                    for (std::size_t i = 0; i < helperCount; ++i) {
                        const std::size_t first = std::min(lines.size(), mainShare + helperShare * i);
                        const std::size_t last = std::min(lines.size(), first + helperShare);
                        helpers[i]->Start(lines, first, last, linesBefore + first + 1);
                    }
                    main.Run(lines, 0, mainShare, linesBefore + 1);
                    allConverted = allConverted && main.allConverted;
                    // The first share goes out while the helpers still convert theirs.
                    reports.Write(main.reports);
                    reports.Flush();
                    out.WriteThrough(main.rows.View());
                    for (std::size_t i = 0; i < helpers.size(); ++i) {
                        const Worker& done = helpers[i]->Wait();
                        allConverted = allConverted && done.allConverted;
                        reports.Write(done.reports);
                        reports.Flush();
                        if (i + 1 < helpers.size()) out.WriteThrough(done.rows.View());
                    }
                    if (out.Error() != 0) break;
                    // The last share goes out on its helper's thread while
                    // this one reads the next block.
                    writing = helpers.back().get();
                    writing->StartWriting(out);
                }
                linesBefore += lines.size();
            }
            endBlock();
        } catch (const std::system_error& error) {
            endBlock();
            main.formatter->End(out.Buffer());
            out.Flush();
            reports.Write(fmt::format(fmt::runtime(texts::kReadFailed), texts::kProgramName, error.code().message()));
            return kExitSomeRowFailed;
        }
    }
    main.formatter->End(out.Buffer());
    reports.Flush();
    out.Flush();
    if (out.Error() != 0) {
        reports.Write(fmt::format(fmt::runtime(texts::kWriteFailed), texts::kProgramName,
                                  std::error_code(out.Error(), std::generic_category()).message()));
        return kExitSomeRowFailed;
    }
    return allConverted ? kExitSuccess : kExitSomeRowFailed;
}

}  // namespace kavrino::cli
