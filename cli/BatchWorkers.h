#pragma once

// The threads of a batch. A long block of lines is shared out in contiguous
// shares; each thread converts its share with its own converter, formatter
// and buffers, and the shares go out in input order.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BatchConversion.h"
#include "FastRows.h"
#include "LineReader.h"
#include "OutputSink.h"

namespace kavrino::cli {

// Below this many lines in a block, splitting it over threads costs more than it saves.
inline constexpr std::size_t kParallelMinLines = 4096;
// How a block is shared: the reading thread takes kMainShareWeight parts,
// each helper kHelperShareWeight.
inline constexpr std::size_t kMainShareWeight = 2;
inline constexpr std::size_t kHelperShareWeight = 3;

// Threads for a batch: as many as asked, or as the cores this process may run on.
// The cores this process may run on: a run pinned to one core (taskset)
// then works on one thread instead of two taking turns.
[[nodiscard]] unsigned UsableCores();

[[nodiscard]] unsigned ThreadCount(const BatchOptions& options);

// One thread's share of a block.
struct Worker {
    Worker(const BatchOptions& options, const RowFormatterFactory& makeFormatter);

    // Converts lines[first, last), numbered from firstNumber, into rows and reports.
    void Run(const std::vector<InputLine>& lines, std::size_t first, std::size_t last, std::uint64_t firstNumber);

    std::unique_ptr<RowFormatter> formatter;
    RowConverter converter;
    std::unique_ptr<FastRowWriter> fast;  // null where every row goes the full way
    RowBuffer rows;
    std::string fullWayRows;  // the rows of one line that went the full way
    std::string reports;
    bool allConverted = true;
};

// A worker on a thread of its own that lives as long as the batch, so that
// a block costs a hand-over and not a thread start. Whatever its work throws
// is thrown again by the next Wait(), on the thread that waits.
class Helper {
public:
    Helper(const BatchOptions& options, const RowFormatterFactory& makeFormatter);
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper();  // lets the work in hand finish, then joins

    // Starts converting lines[first, last); Wait() then gives the worker.
    void Start(const std::vector<InputLine>& lines, std::size_t first, std::size_t last, std::uint64_t firstNumber);

    // Starts writing the converted rows to `out`, which nothing else may
    // touch until Wait() returns; meanwhile the next block can be read.
    void StartWriting(OutputSink& out);

    Worker& Wait();

private:
    void Loop();

    Worker worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::vector<InputLine>* lines_ = nullptr;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
    std::uint64_t firstNumber_ = 0;
    OutputSink* out_ = nullptr;  // set while writing, not converting
    std::exception_ptr failure_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above is set up
};

}  // namespace kavrino::cli
