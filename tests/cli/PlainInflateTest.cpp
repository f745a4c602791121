// The inflate the page's wasm reads xlsx files with, held against zlib's:
// the same bytes back for every kind of block zlib writes, and the same
// answer, bytes and error text for broken and oversized data.

#include "PlainInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

std::string ZlibRawDeflate(const std::string& data, int level, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<std::pair<std::string, std::string>> Payloads() {
    std::mt19937 random(20240611);
    std::string noise(100'000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string sheet = "<?xml version=\"1.0\"?><sheetData>";
    for (int row = 1; row <= 4000; ++row)
        sheet += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" t=\"s\"><v>" +
                 std::to_string(row * 7919 % 100003) + "</v></c></row>";
    sheet += "</sheetData>";
    std::string names;
    for (int i = 0; i < 3000; ++i) names += i % 3 == 0 ? "张伟," : i % 3 == 1 ? "王芳," : "Li Na,";
    return {
        {"empty", ""},
        {"one byte", "a"},
        {"one byte repeated past the longest match", std::string(70'000, 'z')},
        {"a sheet's XML", sheet},
        {"UTF-8 names", names},
        {"noise, which stays stored or literal", noise},
    };
}

struct Inflated {
    bool ok = false;
    std::string out;
    std::string error;
};

Inflated Plain(std::string_view data, std::size_t maxBytes) {
    Inflated result;
    result.ok = PlainInflateRaw(data, maxBytes, result.out, result.error);
    return result;
}

Inflated Zlib(std::string_view data, std::size_t maxBytes) {
    Inflated result;
    result.ok = InflateRaw(data, maxBytes, result.out, result.error);
    return result;
}

// The same answer; the bytes too when both read the data.
void ExpectSameAsZlib(std::string_view data, std::size_t maxBytes, const std::string& name) {
    const Inflated plain = Plain(data, maxBytes);
    const Inflated zlib = Zlib(data, maxBytes);
    ASSERT_EQ(plain.ok, zlib.ok) << name << ": plain says " << plain.error << ", zlib " << zlib.error;
    EXPECT_EQ(plain.error, zlib.error) << name;
    if (plain.ok) {
        EXPECT_TRUE(plain.out == zlib.out) << name;
    } else {
        EXPECT_EQ(plain.out.size() > maxBytes, zlib.out.size() > maxBytes) << name;
    }
}

const std::vector<std::pair<const char*, std::pair<int, int>>> kZlibWays = {
    {"stored", {0, Z_DEFAULT_STRATEGY}},         {"fastest", {1, Z_DEFAULT_STRATEGY}},
    {"default", {6, Z_DEFAULT_STRATEGY}},        {"best", {9, Z_DEFAULT_STRATEGY}},
    {"filtered", {6, Z_FILTERED}},               {"Huffman only", {6, Z_HUFFMAN_ONLY}},
    {"runs", {6, Z_RLE}},                        {"fixed codes", {6, Z_FIXED}},
};

TEST(PlainInflate, ReadsEveryBlockZlibWrites) {
    for (const auto& [payloadName, payload] : Payloads())
        for (const auto& [wayName, way] : kZlibWays) {
            const std::string deflated = ZlibRawDeflate(payload, way.first, way.second);
            const Inflated plain = Plain(deflated, payload.size());
            EXPECT_TRUE(plain.ok) << payloadName << ", " << wayName << ": " << plain.error;
            EXPECT_TRUE(plain.out == payload) << payloadName << ", " << wayName;
        }
}

TEST(PlainInflate, StopsPastItsBoundAsZlibDoes) {
    const std::string payload(200'000, 'x');
    const std::string deflated = ZlibRawDeflate(payload, 9, Z_DEFAULT_STRATEGY);
    for (const std::size_t maxBytes : {payload.size(), payload.size() - 1, std::size_t{1000}, std::size_t{0}}) {
        ExpectSameAsZlib(deflated, maxBytes, "bound " + std::to_string(maxBytes));
        const Inflated plain = Plain(deflated, maxBytes);
        EXPECT_EQ(plain.ok, maxBytes >= payload.size());
    }
}

TEST(PlainInflate, RefusesBrokenDataAsZlibDoes) {
    const std::vector<std::pair<const char*, std::string>> handMade = {
        {"nothing", ""},
        {"a block of the reserved type", std::string("\x07", 1)},
        {"a stored block whose length and complement disagree", std::string("\x01\x05\x00\x00\x00", 5)},
        {"a stored block longer than the data", std::string("\x01\x05\x00\xFA\xFF" "abc", 8)},
        {"a distance before the first byte", std::string("\x03\x02\x00", 3)},
        {"a first block that is not the last, then nothing", std::string("\x02\x00", 2)},
    };
    for (const auto& [name, data] : handMade) {
        ExpectSameAsZlib(data, 1 << 20, name);
        EXPECT_FALSE(Plain(data, 1 << 20).ok) << name;
    }

    // Every payload cut short and with bytes changed, each way zlib writes.
    std::mt19937 random(7);
    for (const auto& [payloadName, payload] : Payloads()) {
        if (payload.size() > 20'000) continue;
        for (const auto& [wayName, way] : kZlibWays) {
            const std::string deflated = ZlibRawDeflate(payload, way.first, way.second);
            const std::string name = std::string(payloadName) + ", " + wayName;
            for (std::size_t cut = 0; cut < deflated.size(); cut += 1 + deflated.size() / 40)
                ExpectSameAsZlib(std::string_view(deflated).substr(0, cut), 1 << 20, name + " cut at " + std::to_string(cut));
            for (int change = 0; change < 300 && !deflated.empty(); ++change) {
                std::string changed = deflated;
                const std::size_t at = random() % changed.size();
                changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ (1U << (random() % 8U)));
                ExpectSameAsZlib(changed, 1 << 20, name + " changed at " + std::to_string(at));
            }
        }
    }
}

}  // namespace
}  // namespace kavrino::cli
