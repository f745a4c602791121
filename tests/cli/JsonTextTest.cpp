// The JSON Lines rows and --list-formats --format jsonl are written without
// nlohmann::json (it stays out of the page's batch module), and must give the
// bytes nlohmann::json gave: its escapes, and U+FFFD for bytes that are not
// UTF-8, one for each broken sequence as it counts them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CardFormats.h"
#include "CardLayout.h"
#include "FormatRows.h"
#include "JsonText.h"
#include "RowFormats.h"

namespace kavrino::cli {
namespace {

std::string NlohmannString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Shown(const std::string& text) {
    std::string shown;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
        shown += ' ';
    }
    return shown;
}

TEST(JsonText, EveryShortTextOfTheBytesThatMatterIsEscapedAsNlohmannEscapesIt) {
    // Each byte where UTF-8 or JSON draws a line, on both sides of it.
    const std::vector<unsigned char> bytes = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1B, 0x1F, 0x20, '"',
                                              '\\', 'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                              0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5,
                                              0xFF};
    std::size_t failures = 0;
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            for (const unsigned char byte : bytes) longer.push_back(text + static_cast<char>(byte));
        texts = std::move(longer);
        for (const std::string& text : texts) {
            std::string written;
            AppendJsonString(written, text);
            if (written != NlohmannString(text) && ++failures <= 10)
                ADD_FAILURE() << "text " << Shown(text) << ": " << Shown(written) << "instead of "
                              << Shown(NlohmannString(text));
        }
    }
    EXPECT_EQ(failures, 0U);
    // Whole characters among others, and a text cut short inside one.
    for (const std::string text : {"卡号 \"12\"\t", "\xF0\x9F\x98\x80 ok", "end \xE5\x8D", "\xED\xA0\x80 surrogate"}) {
        std::string written;
        AppendJsonString(written, text);
        EXPECT_EQ(written, NlohmannString(text)) << Shown(text);
    }
}

// --list-formats --format jsonl as nlohmann::json wrote it.
std::string NlohmannList(const FormatCatalog& catalog) {
    std::string out;
    for (const CardFormat* listed : catalog.All()) {
        const CardFormat& format = *listed;
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const FormatField& field : format.fields)
            fields.push_back({{"name", field.name},
                              {"first_bit", field.firstBit},
                              {"last_bit", field.firstBit + field.length - 1},
                              {"max", FieldMax(field)}});
        nlohmann::ordered_json parity = nlohmann::ordered_json::array();
        for (const ParityBit& bit : format.parity)
            parity.push_back({{"bit", bit.position},
                              {"parity", bit.parity == Parity::Even ? "even" : "odd"},
                              {"covers", PositionList(format.bits, bit.coverMask)}});
        nlohmann::ordered_json line = {{"id", format.id},
                                       {"aliases", format.aliases},
                                       {"label", format.label},
                                       {"bits", format.bits},
                                       {"confidence", ConfidenceName(format.confidence)},
                                       {"source", format.source},
                                       {"layout", LayoutText(format)},
                                       {"fields", fields},
                                       {"parity", parity}};
        out += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

TEST(JsonText, TheFormatListIsWhatNlohmannWrote) {
    EXPECT_EQ(FormatListJsonl(FormatCatalog()), NlohmannList(FormatCatalog()));

    // Own formats: one with no parity bit and one field, texts to escape.
    std::vector<CardFormat> own;
    std::string error;
    ASSERT_TRUE(ReadFormatsText("name=PLAIN8 bits=8 cn=1-8\n"
                                "name=MINE26 label=\"我的卡\" bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25\n",
                                own, error))
        << error;
    own[0].label = "a \"b\" c\\";
    own[0].aliases = {"tab\there", "\x01\xFF"};
    own[1].source = "line\r\nend \xC3";
    const FormatCatalog catalog(std::move(own));
    EXPECT_EQ(FormatListJsonl(catalog), NlohmannList(catalog));
}

}  // namespace
}  // namespace kavrino::cli
