#include "ZipCompression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kavrino::cli {
namespace {

constexpr int kRawDeflateWindowBits = -15;  // negative: no zlib header, as zip holds it
constexpr int kMemoryLevel = 8;             // zlib's default
constexpr std::size_t kInflateChunk = std::size_t{1} << 16;

// zlib counts in uInt; the parts of a sheet stay far below it.
uInt Counted(std::size_t size) {
    if (size > std::numeric_limits<uInt>::max()) throw std::length_error("an xlsx part is larger than zlib takes");
    return static_cast<uInt>(size);
}

class ZlibDeflater final : public ZipDeflater {
public:
    [[nodiscard]] std::string Deflate(std::string_view data) override;
};

std::string ZlibDeflater::Deflate(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start deflating");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    // zlib reads its input through a pointer to non-const; it never writes there.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = Counted(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = Counted(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib could not deflate an xlsx part");
    return out;
}

}  // namespace

std::unique_ptr<ZipDeflater> MakeZipDeflater() { return std::make_unique<ZlibDeflater>(); }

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
