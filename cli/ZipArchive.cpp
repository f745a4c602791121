#include "ZipArchive.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace kavrino::cli {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50U;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50U;
constexpr std::uint32_t kEndSignature = 0x06054B50U;
constexpr std::uint16_t kVersionNeeded = 20;  // 2.0: deflate
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kDosTime = 0;                           // 00:00:00
constexpr std::uint16_t kDosDate = (0U << 9U) | (1U << 5U) | 1U;  // 1980-01-01, the format's first day

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFFU);
    out += static_cast<char>(value >> 8U);
}

void Put32(std::string& out, std::uint32_t value) {
    for (unsigned shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFFU);
}

std::uint32_t Fits32(std::size_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the xlsx file would be larger than 4 GiB");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint32_t Crc32(std::string_view data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t i = 0; i < made.size(); ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1U) : value >> 1U;
            made[i] = value;
        }
        return made;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : data) crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFFU] ^ (crc >> 8U);
    return crc ^ 0xFFFFFFFFU;
}

std::string WriteZip(const std::vector<ZipEntry>& entries, ZipDeflater* deflater) {
    std::string archive;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        std::string deflated;
        const bool deflate = deflater != nullptr;
        if (deflate) deflated = deflater->Deflate(entry.data);
        const std::string_view stored = deflate ? std::string_view(deflated) : std::string_view(entry.data);
        const std::uint16_t method = deflate ? kMethodDeflated : kMethodStored;
        const std::uint32_t crc = Crc32(entry.data);
        const std::uint32_t offset = Fits32(archive.size());
        const auto nameLength = static_cast<std::uint16_t>(entry.name.size());
        // The fields both headers share, from "version needed" to the name's length.
        std::string common;
        Put16(common, kVersionNeeded);
        Put16(common, 0);  // no flags
        Put16(common, method);
        Put16(common, kDosTime);
        Put16(common, kDosDate);
        Put32(common, crc);
        Put32(common, Fits32(stored.size()));
        Put32(common, Fits32(entry.data.size()));
        Put16(common, nameLength);
        Put16(common, 0);  // no extra field

        Put32(archive, kLocalHeaderSignature);
        archive += common;
        archive += entry.name;
        archive += stored;

        Put32(directory, kCentralHeaderSignature);
        Put16(directory, kVersionNeeded);  // made by: MS-DOS attributes, 2.0
        directory += common;
        Put16(directory, 0);  // no comment
        Put16(directory, 0);  // disk 0
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    const std::uint32_t directoryOffset = Fits32(archive.size());
    archive += directory;
    Put32(archive, kEndSignature);
    Put16(archive, 0);
    Put16(archive, 0);
    const auto count = static_cast<std::uint16_t>(entries.size());
    Put16(archive, count);
    Put16(archive, count);
    Put32(archive, Fits32(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);  // no comment
    return archive;
}

}  // namespace kavrino::cli
