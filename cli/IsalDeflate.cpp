// The native Linux build's deflater: Intel's ISA-L. At its level 1 it
// deflates a sheet of cards about three times as fast as zlib's fastest
// level, into a file a little smaller; with zlib the deflate alone took
// longer than the whole CSV export.

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kLevelBufferSize = ISAL_DEF_LVL1_DEFAULT;
// Output room for each call: a sheet deflates to a sixth or less, so a
// quarter of the input and some slack mostly does in one call, without
// clearing much more room than is used.
constexpr std::size_t kOutputSlack = 4096;
// ISA-L counts its input in 32 bits; larger data goes in pieces.
constexpr std::size_t kLargestInput = std::numeric_limits<std::uint32_t>::max();

class IsalDeflater final : public ZipDeflater {
public:
    IsalDeflater();
    void Add(std::string_view data, std::string& out) override;
    void Finish(std::string& out) override;
    [[nodiscard]] std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view data) const override {
        return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    }

private:
    // One call into ISA-L with a new chunk of room at the end of `out`.
    void Step(std::string& out);

    std::vector<std::uint8_t> levelBuffer_;
    isal_zstream stream_{};
};

IsalDeflater::IsalDeflater() : levelBuffer_(kLevelBufferSize) {
    isal_deflate_init(&stream_);
    stream_.level = kLevel;
    stream_.level_buf = levelBuffer_.data();
    stream_.level_buf_size = kLevelBufferSize;
    stream_.gzip_flag = IGZIP_DEFLATE;  // raw deflate, as zip holds it
    stream_.flush = NO_FLUSH;
}

void IsalDeflater::Step(std::string& out) {
    const std::size_t before = out.size();
    const std::size_t room = stream_.avail_in / 4 + kOutputSlack;
    out.resize(before + room);
    stream_.next_out = reinterpret_cast<std::uint8_t*>(out.data() + before);
    stream_.avail_out = static_cast<std::uint32_t>(room);
    const int result = isal_deflate(&stream_);
    out.resize(before + room - stream_.avail_out);
    if (result != COMP_OK) throw std::runtime_error("ISA-L could not deflate an xlsx part");
}

void IsalDeflater::Add(std::string_view data, std::string& out) {
    stream_.end_of_stream = 0;
    while (!data.empty()) {
        const std::size_t piece = std::min(data.size(), kLargestInput);
        // ISA-L reads its input through a pointer to non-const; it never writes there.
        stream_.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<std::uint32_t>(piece);
        // Output room left over means ISA-L has taken all of the piece.
        do Step(out);
        while (stream_.avail_in > 0 || stream_.avail_out == 0);
        data.remove_prefix(piece);
    }
}

void IsalDeflater::Finish(std::string& out) {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    stream_.end_of_stream = 1;
    while (stream_.internal_state.state != ZSTATE_END) Step(out);
    isal_deflate_reset(&stream_);  // keeps the level and its buffer
}

}  // namespace

std::unique_ptr<ZipDeflater> MakeIsalDeflater() { return std::make_unique<IsalDeflater>(); }

}  // namespace kavrino::cli
