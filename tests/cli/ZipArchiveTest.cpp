// The zip writer of xlsx files with each deflater this build has: entries fed
// in pieces of every size come back whole, with the CRC-32 and sizes in both
// headers that unzip checks, and the same pieces give the same bytes.

#include "ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

std::uint32_t Read16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at + 1)))
                                                          << 8U;
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16U; }

struct ReadEntry {
    std::string name;
    std::string data;  // inflated
};

// The entries as an unzip finds them through the directory, each checked
// against its local header and its CRC-32.
std::vector<ReadEntry> ReadArchive(std::string_view archive) {
    std::vector<ReadEntry> entries;
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(Read32(archive, end), 0x06054B50U);
    const std::size_t count = Read16(archive, end + 10);
    std::size_t next = Read32(archive, end + 16);
    EXPECT_EQ(next + Read32(archive, end + 12), end) << "the directory ends where the end record starts";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t central = next;
        EXPECT_EQ(Read32(archive, central), 0x02014B50U);
        const std::uint32_t method = Read16(archive, central + 10);
        const std::uint32_t crc = Read32(archive, central + 16);
        const std::uint32_t compressed = Read32(archive, central + 20);
        const std::uint32_t size = Read32(archive, central + 24);
        const std::size_t nameLength = Read16(archive, central + 28);
        const std::size_t local = Read32(archive, central + 42);
        ReadEntry entry{std::string(archive.substr(central + 46, nameLength)), {}};
        next = central + 46 + nameLength;

        EXPECT_EQ(Read32(archive, local), 0x04034B50U) << entry.name;
        EXPECT_EQ(Read16(archive, local + 6), 0U) << entry.name << ": no data descriptor";
        EXPECT_EQ(archive.substr(local + 4, 26), archive.substr(central + 6, 26))
            << entry.name << ": the local header as the directory has it";
        const std::string_view stored = archive.substr(local + 30 + nameLength, compressed);
        if (method == 0) {
            entry.data = stored;
        } else {
            EXPECT_EQ(method, 8U) << entry.name;
            std::string error;
            EXPECT_TRUE(InflateRaw(stored, size, entry.data, error)) << entry.name << ": " << error;
        }
        EXPECT_EQ(entry.data.size(), size) << entry.name;
        EXPECT_EQ(Crc32(entry.data), crc) << entry.name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

struct Deflater {
    std::string name;
    std::function<std::unique_ptr<ZipDeflater>()> make;  // null for stored entries
};

std::vector<Deflater> Deflaters() {
    std::vector<Deflater> all = {{"stored", [] { return std::unique_ptr<ZipDeflater>(); }},
                                 {"this build's", [] { return MakeZipDeflater(); }}};
#ifndef __EMSCRIPTEN__
    all.push_back({"zlib", [] { return MakeZlibDeflater(); }});
#endif
#ifdef KAVRINO_DEFLATE_WITH_ISAL
    all.push_back({"ISA-L", [] { return MakeIsalDeflater(); }});
#endif
    // Each on a thread of its own, as the exports use them on more than one core.
    for (std::size_t i = 1, count = all.size(); i < count; ++i) {
        const auto make = all[i].make;
        all.push_back({all[i].name + " aside", [make] { return DeflatingAside(make()); }});
    }
    return all;
}

// A sheet's XML, random bytes, long runs: more than one output chunk each.
std::string Payload(std::size_t bytes, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t row = 1; text.size() < bytes; ++row) {
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" t=\"s\"><v>" +
                std::to_string(random() % 100'000) + "</v></c></row>";
        if (row % 500 == 0) text.append(5'000, static_cast<char>('a' + row % 26));
        if (row % 700 == 0)
            for (int i = 0; i < 3'000; ++i) text += static_cast<char>(random());
    }
    text.resize(bytes);
    return text;
}

// Pieces of 0, 1, a few and many bytes, in a fixed order.
std::vector<std::string_view> Pieces(std::string_view data) {
    static constexpr std::size_t kSizes[] = {0, 1, 7, 0, 65'536, 3, 200'000, 1, 65'535, 4'096};
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; !data.empty(); ++i) {
        const std::size_t size = std::min(data.size(), kSizes[i % std::size(kSizes)]);
        pieces.push_back(data.substr(0, size));
        data.remove_prefix(size);
    }
    return pieces;
}

std::string WriteArchive(const Deflater& deflater, const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipWriter zip(deflater.make());
    for (const auto& [name, data] : entries) {
        zip.StartEntry(name);
        for (const std::string_view piece : Pieces(data)) zip.Write(piece);
        zip.FinishEntry();
    }
    return zip.Finish();
}

TEST(ZipArchive, EntriesWrittenInPiecesReadBackWholeWithTheirCrcAndSizes) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"[Content_Types].xml", "<Types/>"},
        {"empty", ""},
        {"xl/worksheets/sheet1.xml", Payload(1'500'000, 1)},
        {"one byte", "x"},
        {"xl/sharedStrings.xml", Payload(300'000, 2)},
    };
    for (const Deflater& deflater : Deflaters()) {
        SCOPED_TRACE(deflater.name);
        const std::string archive = WriteArchive(deflater, entries);
        const std::vector<ReadEntry> read = ReadArchive(archive);
        ASSERT_EQ(read.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(read[i].name, entries[i].first);
            EXPECT_TRUE(read[i].data == entries[i].second) << entries[i].first << " differs";
        }
        EXPECT_EQ(WriteArchive(deflater, entries), archive) << "the same entries, other bytes";
        ZipWriter whole(deflater.make());
        for (const auto& [name, data] : entries) whole.WriteEntry(name, data);
        const std::vector<ReadEntry> readWhole = ReadArchive(whole.Finish());
        ASSERT_EQ(readWhole.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_TRUE(readWhole[i].data == entries[i].second) << entries[i].first << " written whole differs";
    }
}

TEST(ZipArchive, ADeflaterAsideGivesItsDeflatersBytes) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"xl/worksheets/sheet1.xml", Payload(2'000'000, 4)}, {"empty", ""}, {"xl/sharedStrings.xml", Payload(700'000, 5)}};
    for (const Deflater& deflater : Deflaters()) {
        if (deflater.name.ends_with(" aside") || !deflater.make()) continue;
        SCOPED_TRACE(deflater.name);
        const Deflater aside{deflater.name, [&deflater] { return DeflatingAside(deflater.make()); }};
        EXPECT_EQ(WriteArchive(aside, entries), WriteArchive(deflater, entries));
    }
}

// Fails at its `failAt`th piece, as a deflater out of memory would.
class FailingDeflater final : public ZipDeflater {
public:
    explicit FailingDeflater(int failAt) : failAt_(failAt) {}
    void Add(std::string_view data, std::string& out) override {
        if (++added_ == failAt_) throw std::length_error("deflater full");
        out += data;
    }
    void Finish(std::string&) override {}
    [[nodiscard]] std::uint32_t ContinueCrc32(std::uint32_t crc, std::string_view data) const override {
        return Crc32(data, crc);
    }

private:
    int failAt_;
    int added_ = 0;
};

TEST(ZipArchive, ADeflaterAsideThatFailsThrowsToTheWriterAndStops) {
    for (const int failAt : {1, 3, 40}) {
        SCOPED_TRACE(failAt);
        ZipWriter zip(DeflatingAside(std::make_unique<FailingDeflater>(failAt)));
        zip.StartEntry("xl/worksheets/sheet1.xml");
        const std::string piece(1000, 'x');
        // The failure comes back at a later piece, or at the entry's end at the latest.
        EXPECT_THROW(
            {
                for (int i = 0; i < 50; ++i) zip.Write(piece);
                zip.FinishEntry();
            },
            std::length_error);
    }
    // Destroyed with pieces still waiting: the thread ends, nothing hangs.
    std::string out;
    auto aside = DeflatingAside(std::make_unique<FailingDeflater>(0));
    for (int i = 0; i < 3; ++i) aside->Add("abc", out);
}

TEST(ZipArchive, EveryDeflatersCrcIsZipsContinuedOverPieces) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926U);  // the CRC-32 check value
    EXPECT_EQ(Crc32(""), 0U);
    const std::string data = Payload(300'000, 3);
    const std::uint32_t whole = Crc32(data);
    std::uint32_t pieces = 0;
    for (const std::string_view piece : Pieces(data)) pieces = Crc32(piece, pieces);
    EXPECT_EQ(pieces, whole);
    for (const Deflater& deflater : Deflaters()) {
        const std::unique_ptr<ZipDeflater> made = deflater.make();
        if (!made) continue;
        SCOPED_TRACE(deflater.name);
        EXPECT_EQ(made->ContinueCrc32(0, "123456789"), 0xCBF43926U);
        std::uint32_t crc = 0;
        for (const std::string_view piece : Pieces(data)) crc = made->ContinueCrc32(crc, piece);
        EXPECT_EQ(crc, whole);
    }
}


// Crc32 takes eight bytes a step and the rest one by one: every length around
// a step, from every start within one, and every byte value (the high ones
// are negative chars), against zlib's crc32 where the build has it and the
// CRC taken a bit at a time where it does not.
TEST(ZipArchive, Crc32AgreesWithZlibForEveryLengthStartAndByte) {
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value * 167 + round);
#ifndef __EMSCRIPTEN__
    const std::unique_ptr<ZipDeflater> zlib = MakeZlibDeflater();
    const auto expected = [&zlib](std::string_view data, std::uint32_t crc) { return zlib->ContinueCrc32(crc, data); };
#else
    const auto expected = [](std::string_view data, std::uint32_t crc) {
        crc = ~crc;
        for (const char c : data) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
        return ~crc;
    };
#endif
    const std::string_view all = bytes;
    EXPECT_EQ(Crc32(all), expected(all, 0));
    EXPECT_EQ(Crc32(all, 0x12345678U), expected(all, 0x12345678U)) << "continued from another CRC";
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t length = 0; length <= 33; ++length) {
            const std::string_view piece = all.substr(start * 31, length);
            EXPECT_EQ(Crc32(piece, 0xCBF43926U), expected(piece, 0xCBF43926U)) << start << " " << length;
        }
}

}  // namespace
}  // namespace kavrino::cli
