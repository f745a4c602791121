// A deflater on a thread of its own: the sheet's rows are written while the
// pieces before them are deflated, which on a machine of two cores or more
// takes the deflate, most of what an xlsx costs beyond its CSV, out of the
// export's time. The pieces are deflated in order, as the inner deflater
// alone would, so the bytes are the same.

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

// Pieces waiting at most: enough that neither side waits on the other's
// small stalls, few enough that the memory stays a few pieces' worth.
constexpr std::size_t kMostWaiting = 4;

class DeflaterAside final : public ZipDeflater {
public:
    explicit DeflaterAside(std::unique_ptr<ZipDeflater> inner) : inner_(std::move(inner)), thread_([this] { Run(); }) {}

    DeflaterAside(const DeflaterAside&) = delete;
    DeflaterAside& operator=(const DeflaterAside&) = delete;

    ~DeflaterAside() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // `out` is written by the thread until Finish returns, and must outlive
    // this deflater or its Finish.
    void Add(std::string_view data, std::string& out) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting || failure_; });
        RethrowFailure();
        std::string piece;
        if (!spares_.empty()) {
            piece = std::move(spares_.back());
            spares_.pop_back();
        }
        piece.assign(data);
        waiting_.push_back({std::move(piece), &out});
        lock.unlock();
        changed_.notify_all();
    }

    void Finish(std::string& out) override {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || failure_; });
            RethrowFailure();
        }
        inner_->Finish(out);
    }

    [[nodiscard]] std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view data) const override {
        return inner_->ContinueCrc32(crc, data);
    }

private:
    struct Piece {
        std::string data;
        std::string* out;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopped before its entry's end, the entry is abandoned: what waits is dropped.
            if (stopping_) return;
            Piece piece = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            lock.unlock();
            std::exception_ptr failed;
            try {
                inner_->Add(piece.data, *piece.out);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            if (failed && !failure_) failure_ = failed;
            // After a failure the entry is lost: what waits is dropped.
            if (failure_) waiting_.clear();
            spares_.push_back(std::move(piece.data));
            changed_.notify_all();
        }
    }

    // Once, where the writer can take it: the next Add or Finish after it.
    void RethrowFailure() {
        if (!failure_) return;
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        waiting_.clear();
        std::rethrow_exception(failure);
    }

    std::unique_ptr<ZipDeflater> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_;
    std::vector<std::string> spares_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

std::unique_ptr<ZipDeflater> DeflatingAside(std::unique_ptr<ZipDeflater> deflater) {
    if (!deflater) return deflater;
    return std::make_unique<DeflaterAside>(std::move(deflater));
}

}  // namespace kavrino::cli
