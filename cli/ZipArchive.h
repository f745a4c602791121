#pragma once

// A zip archive as an xlsx file needs it, written whole in memory: entries in
// the order given, fixed times (1980-01-01 00:00), no extra fields, so that
// the same parts give the same bytes. How entries are compressed is handed in,
// apart from the format: zlib natively, stored or the browser's deflate on
// the page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrino::cli {

struct ZipEntry {
    std::string name;  // ASCII, '/' between folders
    std::string data;
};

// Raw deflate (RFC 1951) of one entry's bytes.
class ZipDeflater {
public:
    virtual ~ZipDeflater() = default;
    [[nodiscard]] virtual std::string Deflate(std::string_view data) = 0;
};

// The archive of `entries`, each deflated by `deflater`, or stored when it
// is null. Throws std::length_error beyond the classic format's 4 GiB.
[[nodiscard]] std::string WriteZip(const std::vector<ZipEntry>& entries, ZipDeflater* deflater);

// The CRC-32 of zip and PNG.
[[nodiscard]] std::uint32_t Crc32(std::string_view data);

}  // namespace kavrino::cli
