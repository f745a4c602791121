#pragma once

// A zip archive as an xlsx file needs it, written in memory: entries in the
// order given, fixed times (1980-01-01 00:00), no extra fields and no data
// descriptors, so that the same parts give the same bytes and every reader
// finds each entry's sizes in its header. An entry's bytes may come in
// pieces and are deflated as they come, so that a large sheet is never held
// whole. How entries are compressed is handed in, apart from the format:
// zlib or ISA-L natively, stored on the page.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kavrino::cli {

// Raw deflate (RFC 1951) of one entry at a time, fed in pieces.
class ZipDeflater {
public:
    virtual ~ZipDeflater() = default;
    // Deflates the entry's next `data`, appending what is ready to `out`.
    virtual void Add(std::string_view data, std::string& out) = 0;
    // Ends the entry, appending the rest to `out`; the next Add starts a new one.
    virtual void Finish(std::string& out) = 0;
    // The CRC-32 of zip, `crc` continued over `data`: the compression
    // libraries have faster ones than Crc32 below.
    [[nodiscard]] virtual std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view data) const = 0;
};

class ZipWriter {
public:
    // Entries deflated by `deflater`, or stored when it is null.
    explicit ZipWriter(std::unique_ptr<ZipDeflater> deflater);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    // The deflater goes first: one on a thread of its own may still be
    // writing into the archive.
    ~ZipWriter() { deflater_.reset(); }

    // One entry at a time: its name (ASCII, '/' between folders), then its
    // bytes in as many pieces as come, then its end.
    void StartEntry(std::string_view name);
    void Write(std::string_view data);
    void FinishEntry();
    void WriteEntry(std::string_view name, std::string_view data);

    // The archive: the entries, then their directory. Throws
    // std::length_error beyond the classic format's 4 GiB or 65,535 entries.
    [[nodiscard]] std::string Finish();

private:
    std::unique_ptr<ZipDeflater> deflater_;
    std::string archive_;
    std::string directory_;
    std::uint16_t entries_ = 0;
    // The entry being written: where its header starts, its name, and what it holds so far.
    std::size_t headerOffset_ = 0;
    std::string name_;
    std::uint32_t crc_ = 0;
    std::size_t size_ = 0;
};

// The CRC-32 of zip and PNG; `crc` the CRC of what came before, as zlib's crc32 takes it.
[[nodiscard]] std::uint32_t Crc32(std::string_view data, std::uint32_t crc = 0);

}  // namespace kavrino::cli
