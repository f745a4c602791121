#include "ZipArchive.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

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
constexpr std::size_t kSignatureSize = 4;
// The fields both headers share, from "version needed" to the extra field's length.
constexpr std::size_t kCommonFieldsSize = 26;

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

constexpr std::size_t kCrcSlices = 8;
using CrcTables = std::array<std::array<std::uint32_t, 256>, kCrcSlices>;

// Table k gives a byte's CRC followed by k zero bytes. Not constexpr, so that
// the tables are made at first use: made at compile time they would be 8 KB
// more of the page's module, which does not gzip.
CrcTables MakeCrcTables() {
    CrcTables made{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1U) : value >> 1U;
        made[0][i] = value;
    }
    for (std::size_t slice = 1; slice < kCrcSlices; ++slice)
        for (std::size_t i = 0; i < 256; ++i)
            made[slice][i] = (made[slice - 1][i] >> 8U) ^ made[0][made[slice - 1][i] & 0xFFU];
    return made;
}

}  // namespace

// Slicing by 8: eight bytes a step through the eight tables, instead of a
// look-up and a shift for every byte. The page stores its entries and runs
// this over all of them.
std::uint32_t Crc32(std::string_view data, std::uint32_t crc) {
    static const CrcTables tables = MakeCrcTables();
    const auto byteAt = [&data](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])); };
    // Little-endian whatever the machine: the CRC takes the first byte lowest.
    const auto word32At = [&byteAt](std::size_t at) {
        return byteAt(at) | (byteAt(at + 1) << 8U) | (byteAt(at + 2) << 16U) | (byteAt(at + 3) << 24U);
    };
    crc ^= 0xFFFFFFFFU;
    std::size_t at = 0;
    for (; data.size() - at >= kCrcSlices; at += kCrcSlices) {
        const std::uint32_t low = word32At(at) ^ crc;
        const std::uint32_t high = word32At(at + 4);
        crc = tables[7][low & 0xFFU] ^ tables[6][(low >> 8U) & 0xFFU] ^ tables[5][(low >> 16U) & 0xFFU] ^
              tables[4][low >> 24U] ^ tables[3][high & 0xFFU] ^ tables[2][(high >> 8U) & 0xFFU] ^
              tables[1][(high >> 16U) & 0xFFU] ^ tables[0][high >> 24U];
    }
    for (; at < data.size(); ++at) crc = tables[0][(crc ^ byteAt(at)) & 0xFFU] ^ (crc >> 8U);
    return crc ^ 0xFFFFFFFFU;
}

ZipWriter::ZipWriter(std::unique_ptr<ZipDeflater> deflater) : deflater_(std::move(deflater)) {}

// The local header goes first with its sizes left open; FinishEntry fills
// them in once the entry's bytes are all there.
void ZipWriter::StartEntry(std::string_view name) {
    if (entries_ == std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("an xlsx file holds at most 65,535 parts");
    headerOffset_ = archive_.size();
    name_ = name;
    crc_ = 0;
    size_ = 0;
    Put32(archive_, kLocalHeaderSignature);
    archive_.append(kCommonFieldsSize, '\0');
    archive_ += name_;
}

void ZipWriter::Write(std::string_view data) {
    crc_ = deflater_ ? deflater_->ContinueCrc32(crc_, data) : Crc32(data, crc_);
    size_ += data.size();
    if (deflater_)
        deflater_->Add(data, archive_);
    else
        archive_ += data;
}

void ZipWriter::FinishEntry() {
    if (deflater_) deflater_->Finish(archive_);
    const std::size_t dataOffset = headerOffset_ + kSignatureSize + kCommonFieldsSize + name_.size();
    std::string common;
    Put16(common, kVersionNeeded);
    Put16(common, 0);  // no flags
    Put16(common, deflater_ ? kMethodDeflated : kMethodStored);
    Put16(common, kDosTime);
    Put16(common, kDosDate);
    Put32(common, crc_);
    Put32(common, Fits32(archive_.size() - dataOffset));
    Put32(common, Fits32(size_));
    Put16(common, static_cast<std::uint16_t>(name_.size()));
    Put16(common, 0);  // no extra field
    archive_.replace(headerOffset_ + kSignatureSize, kCommonFieldsSize, common);

    Put32(directory_, kCentralHeaderSignature);
    Put16(directory_, kVersionNeeded);  // made by: MS-DOS attributes, 2.0
    directory_ += common;
    Put16(directory_, 0);  // no comment
    Put16(directory_, 0);  // disk 0
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, 0);  // external attributes
    Put32(directory_, Fits32(headerOffset_));
    directory_ += name_;
    ++entries_;
}

void ZipWriter::WriteEntry(std::string_view name, std::string_view data) {
    StartEntry(name);
    Write(data);
    FinishEntry();
}

std::string ZipWriter::Finish() {
    const std::uint32_t directoryOffset = Fits32(archive_.size());
    archive_ += directory_;
    Put32(archive_, kEndSignature);
    Put16(archive_, 0);
    Put16(archive_, 0);
    Put16(archive_, entries_);
    Put16(archive_, entries_);
    Put32(archive_, Fits32(directory_.size()));
    Put32(archive_, directoryOffset);
    Put16(archive_, 0);  // no comment
    return std::move(archive_);
}

}  // namespace kavrino::cli
