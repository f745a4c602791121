#include "BatchWorkers.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <utility>

#include "CliTexts.h"

namespace kavrino::cli {
namespace {

constexpr unsigned kMaxThreads = 8;
// WebAssembly without pthreads has no helper threads: the batch runs on the
// calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif
// Pages of the row buffer are only taken as rows fill them; this caps what is
// asked for.
constexpr std::size_t kMaxRoomUpFront = std::size_t{1} << 25;

}  // namespace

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

Worker::Worker(const BatchOptions& options, const RowFormatterFactory& makeFormatter)
    : formatter(makeFormatter(options)), converter(options, *formatter), fast(FastRowWriter::ForOptions(options)) {}

void Worker::Run(const std::vector<InputLine>& lines, std::size_t first, std::size_t last,
                 std::uint64_t firstNumber) {
    allConverted = true;
    // Room for the whole share up front: a buffer grown on the way would
    // leave the allocator holding its old blocks, and memory would creep up
    // with the length of the input.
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

Helper::Helper(const BatchOptions& options, const RowFormatterFactory& makeFormatter)
    : worker_(options, makeFormatter), thread_([this] { Loop(); }) {}

Helper::~Helper() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Helper::Start(const std::vector<InputLine>& lines, std::size_t first, std::size_t last,
                   std::uint64_t firstNumber) {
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

void Helper::StartWriting(OutputSink& out) {
    {
        const std::lock_guard lock(mutex_);
        out_ = &out;
        busy_ = true;
    }
    changed_.notify_all();
}

Worker& Helper::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return worker_;
}

void Helper::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_) return;
        lock.unlock();
        std::exception_ptr failure;
        try {
            if (out_ != nullptr)
                out_->WriteThrough(worker_.rows.View());
            else
                worker_.Run(*lines_, first_, last_, firstNumber_);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace kavrino::cli
