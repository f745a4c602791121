#include "ZipCompression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kavrino::cli {
namespace {

constexpr int kRawDeflateWindowBits = -15;  // negative: no zlib header, as zip holds it
constexpr int kMemoryLevel = 8;             // zlib's default
// A sheet of 100,000 cards deflates about three times as fast as at zlib's
// default level, into a file about a third larger.
constexpr int kDeflateLevel = Z_BEST_SPEED;
constexpr std::size_t kInflateChunk = std::size_t{1} << 16;
constexpr std::size_t kDeflateChunk = std::size_t{1} << 16;

// zlib counts in uInt; the pieces of a sheet stay far below it.
uInt Counted(std::size_t size) {
    if (size > std::numeric_limits<uInt>::max()) throw std::length_error("an xlsx part is larger than zlib takes");
    return static_cast<uInt>(size);
}

class ZlibDeflater final : public ZipDeflater {
public:
    ZlibDeflater();
    ZlibDeflater(const ZlibDeflater&) = delete;
    ZlibDeflater& operator=(const ZlibDeflater&) = delete;
    ~ZlibDeflater() override { deflateEnd(&stream_); }

    void Add(std::string_view data, std::string& out) override;
    void Finish(std::string& out) override;
    [[nodiscard]] std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view data) const override {
        return static_cast<std::uint32_t>(
            crc32(crc, reinterpret_cast<const Bytef*>(data.data()), Counted(data.size())));
    }

private:
    // Deflates the stream's input with `flush` into `out`; zlib's last answer.
    int Run(int flush, std::string& out);

    z_stream stream_{};
};

ZlibDeflater::ZlibDeflater() {
    if (deflateInit2(&stream_, kDeflateLevel, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start deflating");
}

int ZlibDeflater::Run(int flush, std::string& out) {
    int result = Z_OK;
    do {
        const std::size_t before = out.size();
        out.resize(before + kDeflateChunk);
        stream_.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream_.avail_out = Counted(kDeflateChunk);
        result = deflate(&stream_, flush);
        out.resize(before + kDeflateChunk - stream_.avail_out);
        if (result == Z_STREAM_ERROR) throw std::runtime_error("zlib could not deflate an xlsx part");
        // Room left over means zlib has taken all the input it can for now.
    } while (stream_.avail_out == 0 && result != Z_STREAM_END);
    return result;
}

void ZlibDeflater::Add(std::string_view data, std::string& out) {
    // zlib reads its input through a pointer to non-const; it never writes there.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = Counted(data.size());
    Run(Z_NO_FLUSH, out);
}

void ZlibDeflater::Finish(std::string& out) {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    while (Run(Z_FINISH, out) != Z_STREAM_END) {
    }
    deflateReset(&stream_);
}

}  // namespace

std::unique_ptr<ZipDeflater> MakeZlibDeflater() { return std::make_unique<ZlibDeflater>(); }

std::unique_ptr<ZipDeflater> MakeZipDeflater() {
#ifdef KAVRINO_DEFLATE_WITH_ISAL
    return MakeIsalDeflater();
#else
    return MakeZlibDeflater();
#endif
}

bool InflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK) {
        error = "zlib could not start inflating";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = Counted(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t before = out.size();
        const std::size_t room = std::min(kInflateChunk, maxBytes + 1 - before);
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = Counted(room);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - stream.avail_out);
        if (out.size() > maxBytes) {
            inflateEnd(&stream);
            error = "inflates to more than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ends before its last block
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        error = "its compressed data is broken";
        return false;
    }
    return true;
}

}  // namespace kavrino::cli
