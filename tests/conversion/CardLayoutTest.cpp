#include "CardLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "ParsedLayout.h"

namespace kavrino {
namespace {

std::string ErrorOf(std::string_view line) {
    CardFormat format;
    std::string error;
    EXPECT_FALSE(ParseLayout(line, format, error)) << line;
    return error;
}

// Written any way the language allows, each layout prints back in one form.
TEST(CardLayout, PrintsEveryLayoutInOneCanonicalForm) {
    struct Case {
        std::string_view written;
        std::string_view canonical;
    };
    const std::vector<Case> cases = {
        {"bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25"},
        // Parity bits keep the order they are computed in.
        {"ODD=26:14-25 CN=10-25 Even=1:2-13 FC=2-9 BITS=26", "bits=26 fc=2-9 cn=10-25 odd=26:14-25 even=1:2-13"},
        {"  name=HID36-OEM\tbits=36 oem=34-35 fc=2-17 cn=18-33 odd=1:2-18 even=36:19-35  ",
         "name=HID36-OEM bits=36 fc=2-17 cn=18-33 oem=34-35 odd=1:2-18 even=36:19-35"},
        {"bits=40 one=1-4 fc=5-16 cn=17-32 even=33:1,9,17,25 even=34:2,10,18,26 skip=35-40",
         "bits=40 fc=5-16 cn=17-32 one=1-4 skip=35-40 even=33:1,9,17,25 even=34:2,10,18,26"},
        {"bits=8 cn=1-4 one=5 zero=6 one=7 zero=8", "bits=8 cn=1-4 one=5,7 zero=6,8"},
        {"bits=3 issue=1 cn=2-3", "bits=3 cn=2-3 issue=1"},
        {"label=\"my \\\"old\\\" site\" name=site_1 bits=32 cn=1-32",
         "name=site_1 label=\"my \\\"old\\\" site\" bits=32 cn=1-32"},
        {"bits=64 cn=1-64", "bits=64 cn=1-64"},
        {"bits=5 cn=2-4 even=1:2-3 odd=5:1-4", "bits=5 cn=2-4 even=1:2-3 odd=5:1-4"},  // covers an earlier parity bit
    };
    for (const Case& c : cases) {
        const CardFormat format = ParsedLayout(c.written);
        EXPECT_EQ(LayoutText(format), c.canonical) << c.written;
        EXPECT_EQ(LayoutText(ParsedLayout(LayoutText(format))), c.canonical);
    }
}

TEST(CardLayout, ReadsNamesFieldsAndRoles) {
    const CardFormat format = ParsedLayout("name=HID36-OEM label=\"HID 36-bit, OEM\" bits=36 fc=2-17 cn=18-33 oem=34-35 "
                                     "odd=1:2-18 even=36:19-35");
    EXPECT_EQ(format.id, "HID36-OEM");
    EXPECT_TRUE(format.named);
    EXPECT_EQ(format.label, "HID 36-bit, OEM");
    ASSERT_EQ(format.fields.size(), 3U);
    EXPECT_EQ(format.fields[0].role, FieldRole::Facility);
    EXPECT_EQ(format.fields[0].word, "facility");
    EXPECT_EQ(format.fields[1].role, FieldRole::Card);
    EXPECT_EQ(format.fields[2].name, "oem");
    EXPECT_EQ(format.fields[2].role, FieldRole::Other);
    EXPECT_EQ(format.fields[2].firstBit, 34);
    EXPECT_EQ(format.fields[2].length, 2);
    EXPECT_EQ(ParsedLayout("bits=1 cn=1").id, kCustomFormatId);
    EXPECT_FALSE(ParsedLayout("bits=1 cn=1").named);
}

// The worked example of the layout language: H10301 written by hand.
TEST(CardLayout, AHandWrittenH10301EncodesAsTheBuiltInOne) {
    const CardFormat format = ParsedLayout("bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
    FieldValues fields{};
    fields[0] = 123;
    fields[1] = 4567;
    EXPECT_EQ(FrameHexText(26, EncodeFrame(format, fields)), "2F623AE");
    EXPECT_EQ(LayoutText(format), LayoutText(H10301Format()).substr(LayoutText(H10301Format()).find("bits=")));
}

// Fixed bits are set by the encoder and checked like parity bits, after them.
TEST(CardLayout, FixedBitsAreEncodedAndChecked) {
    const CardFormat format = ParsedLayout("bits=8 one=1 zero=2 cn=3-7 odd=8:1-7");
    FieldValues fields{};
    fields[0] = 0b10110;
    const std::uint64_t frame = EncodeFrame(format, fields);
    EXPECT_EQ(frame, 0b10101101U);
    EXPECT_EQ(WrongChecks(format, frame), 0U);
    ASSERT_EQ(CheckCount(format), 3U);
    EXPECT_EQ(CheckPosition(format, 1), 1);
    EXPECT_EQ(CheckPosition(format, 2), 2);
    // Bit 1 flipped: the fixed bit and the parity bit over it both fail.
    EXPECT_EQ(WrongChecks(format, frame ^ 0b10000000U), 0b011U);
    // Bits 1 and 2 swapped: both fixed bits fail, parity still holds.
    EXPECT_EQ(WrongChecks(format, frame ^ 0b11000000U), 0b110U);
    // A skipped bit may be anything.
    const CardFormat skipping = ParsedLayout("bits=4 skip=1 cn=2-3 even=4:2-3");
    EXPECT_EQ(WrongChecks(skipping, 0b1000U), 0U);
}

// Each refusal names the token and the reason.
TEST(CardLayout, RefusesAWrongLayoutNamingTheToken) {
    struct Case {
        std::string_view line;
        std::string_view error;
    };
    const std::vector<Case> cases = {
        {"", "empty layout"},
        {"fc=2-9 cn=10-25", "no bits=N"},
        {"bits=26 bits=26 cn=1-26", "'bits=26': bits= is given twice"},
        {"bits=65 cn=1-65", "'bits=65': a frame has 1 to 64 bits"},
        {"bits=0", "'bits=0': a frame has 1 to 64 bits"},
        {"bits=x cn=1", "'bits=x': a frame has 1 to 64 bits"},
        {"bits=26 fc=2-9 cn=9-25 even=1:2-13 odd=26:14-25", "bit 9 is claimed twice: by 'fc=2-9' and by 'cn=9-25'"},
        {"bits=26 fc=2-9 cn=10-24 even=1:2-13 odd=26:14-25", "bit 25 is not claimed by any token"},
        {"bits=26 fc=2-9 even=1:2-13 odd=26:14-25", "bits 10-25 are not claimed by any token"},
        {"bits=26 fc=2-9 cn=10-30 even=1:2-13 odd=26:14-25", "'cn=10-30': bit 30 is past bits=26"},
        {"bits=26 fc=0-9 cn=10-25", "'fc=0-9': bits are numbered from 1"},
        {"bits=26 fc=2-9 cn=10-25 even=1:1-13 odd=26:14-25", "'even=1:1-13': parity bit 1 covers itself"},
        {"bits=26 fc=2-9 cn=10-25 even=1:2-26 odd=26:14-25",
         "'even=1:2-26': covers bit 26, the parity bit of 'odd=26:14-25', which is computed later"},
        {"bits=26 fc=2-9 cn=10-25 even=1 odd=26:14-25", "'even=1': expected even=P:LIST"},
        {"bits=26 fc=2-9 cn=10-25 even=1: odd=26:14-25", "'even=1:': no bits listed"},
        {"bits=26 fc=2-9 cn=10-25 even=1:2-x odd=26:14-25", "'2-x' is not a bit or a range of bits"},
        {"bits=26 fc= cn=2-26", "'fc=': empty field"},
        {"bits=26 fc=9-2 cn=10-26", "'fc=9-2': empty range '9-2'"},
        {"bits=26 parity=1:2-13 cn=2-26", "'parity=1:2-13': unknown keyword 'parity'"},
        {"bits=26 fc=2-9 fc=10-26", "'fc=10-26': field fc is given twice"},
        {"bits=1 name=a name=b cn=1", "'name=b': name= is given twice"},
        {"bits=1 name=a/b cn=1", "'name=a/b': a name is 1 to 64 letters, digits, - and _"},
        {"bits=1 label=\"open cn=1", "the quote is not closed"},
        {"bits=1 cn", "'cn': expected KEYWORD=VALUE"},
        {"bits=4 cn=1-3 one=3 zero=4", "bit 3 is claimed twice: by 'cn=1-3' and by 'one=3'"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.line);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << "\n  gave: " << error;
    }
}

// Outside input of any size gives an answer at once, and a long token is
// quoted shortened.
TEST(CardLayout, HostileLinesAreRefusedQuickly) {
    const std::string huge = "bits=26 " + std::string(1 << 20, 'x');
    EXPECT_NE(ErrorOf(huge).find("at most 4096 characters"), std::string::npos);
    const std::string longToken = "bits=26 cn=" + std::string(3000, '1');
    EXPECT_LT(ErrorOf(longToken).size(), 200U);
    EXPECT_NE(ErrorOf(std::string("bits=8 cn=1-8 \x01=1")).find("\\x01"), std::string::npos);
    EXPECT_NE(ErrorOf(std::string("bits=8 cn=1-8 label=\"a\x1B[2J\"")).find("control characters"), std::string::npos);
}

// A label is counted in characters, however many bytes each takes.
TEST(CardLayout, ALabelIsAtMost200Characters) {
    const auto repeated = [](std::string_view character, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += character;
        return text;
    };
    struct Case {
        std::string label;
        bool taken;
    };
    const std::vector<Case> cases = {
        {repeated("a", 200), true},
        {repeated("a", 201), false},
        {repeated("\xE9\x97\xA8", 200), true},   // 门, three bytes each
        {repeated("\xE9\x97\xA8", 201), false},
        {repeated("\xF0\x9F\x9A\xAA", 200), true},  // an emoji, four bytes each
        {repeated("\xE9\x97\xA8", 199) + "ab", false},
    };
    for (const Case& c : cases) {
        const std::string line = "bits=8 cn=1-8 label=\"" + c.label + "\"";
        if (c.taken) {
            EXPECT_EQ(ParsedLayout(line).label, c.label) << c.label.size() << " bytes";
        } else {
            const std::string error = ErrorOf(line);
            EXPECT_NE(error.find("a label is at most 200 characters"), std::string::npos) << error;
        }
    }
}

TEST(CardLayout, ReadsAFormatsFileLineByLine) {
    std::vector<CardFormat> formats;
    std::string error;
    ASSERT_TRUE(ReadFormatsText("# our site\n\nname=SITE26 bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25\r\n"
                                "  name=RAW8 bits=8 cn=1-8   # a comment is a line of its own only\n",
                                formats, error) == false);
    EXPECT_NE(error.find("line 4: "), std::string::npos) << error;

    formats.clear();
    ASSERT_TRUE(ReadFormatsText("# our site\n\nname=SITE26 bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25\r\n"
                                "  name=RAW8 bits=8 cn=1-8\n",
                                formats, error))
        << error;
    ASSERT_EQ(formats.size(), 2U);
    EXPECT_EQ(formats[0].id, "SITE26");
    EXPECT_EQ(formats[1].id, "RAW8");

    struct Case {
        std::string text;
        std::string_view error;
    };
    const std::vector<Case> cases = {
        {"bits=8 cn=1-8\n", "line 1: a layout in a formats file needs a name="},
        {"name=A bits=8 cn=1-8\nname=a bits=4 cn=1-4\n", "line 2: name=a is given twice in this file"},
        {"\n\nname=h10301 bits=8 cn=1-8\n", "line 3: name=h10301 is a built-in format's name already"},
        {std::string("name=A bits=8 cn=1-8\nname=B\0 bits=8", 31), "line 2: holds a NUL byte"},
        {"name=A bits=8 cn=1-7\n", "line 1: bit 8 is not claimed"},
    };
    for (const Case& c : cases) {
        formats.clear();
        EXPECT_FALSE(ReadFormatsText(c.text, formats, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

// A file of short layouts up to the size limit, "name=F1 bits=1 x=1" a line.
std::string ShortLayouts(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0;; ++i) {
        const std::string line = "name=F" + std::to_string(i) + " bits=1 x=1\n";
        if (text.size() + line.size() > bytes) return text;
        text += line;
    }
}

// Seconds to read `text` `times` times, keeping every format read.
double ReadTime(const std::string& text, int times) {
    std::vector<std::vector<CardFormat>> read(static_cast<std::size_t>(times));
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    for (std::vector<CardFormat>& formats : read) EXPECT_TRUE(ReadFormatsText(text, formats, error)) << error;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Each name is checked against those before it: a megabyte of layouts (some
// 46,000) must take about what sixteen files of a sixteenth of it take, as a
// linear reading does, not the sixteen times or more of comparing each name
// with every other (the same formats are read and kept, so memory costs the
// same). The two are timed in turns and the fastest of each kept: a busy
// machine slows some runs, never all, and slows both alike.
TEST(CardLayout, AFormatsFileOfTheLargestSizeReadsInLinearTime) {
    const std::string large = ShortLayouts(kMaxFormatsFileBytes);
    ASSERT_GT(std::count(large.begin(), large.end(), '\n'), 40'000);
    const std::string small = ShortLayouts(kMaxFormatsFileBytes / 16);
    double largeTime = 0;
    double smallTimes = 0;
    for (int run = 0; run < 5; ++run) {
        const double oneLarge = ReadTime(large, 1);
        const double sixteenSmall = ReadTime(small, 16);
        largeTime = run == 0 ? oneLarge : std::min(largeTime, oneLarge);
        smallTimes = run == 0 ? sixteenSmall : std::min(smallTimes, sixteenSmall);
    }
    EXPECT_LT(largeTime / smallTimes, 6) << "one file took " << largeTime << " s, sixteen of a sixteenth of it "
                                          << smallTimes << " s";
}

TEST(CardLayout, ACatalogFindsBuiltInAndOwnFormats) {
    std::vector<CardFormat> own(1);
    std::string error;
    ASSERT_TRUE(ParseLayout("name=Site-7 bits=8 cn=1-8", own[0], error)) << error;
    const FormatCatalog catalog(std::move(own));
    ASSERT_NE(catalog.Find("site-7"), nullptr);
    EXPECT_EQ(catalog.Find("site-7")->id, "Site-7");
    EXPECT_EQ(catalog.Find("26-bit"), &H10301Format());
    EXPECT_EQ(catalog.Find("nothing"), nullptr);
    EXPECT_EQ(catalog.All().back()->id, "Site-7");
    EXPECT_EQ(catalog.All().size(), BuiltInFormats().size() + 1);
    ASSERT_EQ(catalog.Own().size(), 1U);
    EXPECT_EQ(catalog.Own().front().id, "Site-7");
    EXPECT_TRUE(catalog.IsOwn(*catalog.Find("site-7")));
    EXPECT_FALSE(catalog.IsOwn(H10301Format()));
    // A format of the same text held elsewhere is not this catalog's.
    CardFormat copy = catalog.Own().front();
    EXPECT_FALSE(catalog.IsOwn(copy));
}

// The page names a user's layout by what the user calls it; the id must read
// back as a name= and clash with no built-in format nor another saved one.
TEST(CardLayout, AFreeLayoutIdIsAValidNameTakenByNoOtherFormat) {
    const std::string longName(100, 'x');
    const struct {
        std::string_view name;
        std::vector<std::string_view> taken;
        std::string id;
    } cases[] = {
        {"HID 门禁 36", {}, "HID-36"},
        {"门禁卡", {}, "layout"},
        {"", {}, "layout"},
        {"36 bit", {}, "layout-36-bit"},
        {"-a--b-", {}, "a--b"},
        {"_site", {}, "layout-_site"},
        {longName, {}, std::string(40, 'x')},
        {"HID 36", {"hid-36"}, "HID-36-2"},
        {"HID 36", {"HID-36", "hid-36-2"}, "HID-36-3"},
        {"H10301", {}, "H10301-2"},  // a built-in id, any case
        {"26 bit", {}, "layout-26-bit"},
        {"26-bit", {}, "layout-26-bit"},  // the alias itself starts with a digit
        {"Wiegand", {"layout"}, "Wiegand"},
    };
    for (const auto& [name, taken, id] : cases) {
        const std::string made = FreeLayoutId(name, taken);
        EXPECT_EQ(made, id) << name;
        CardFormat format;
        std::string error;
        EXPECT_TRUE(ParseLayout("name=" + made + " bits=8 cn=1-8", format, error)) << made << ": " << error;
    }
    EXPECT_EQ(FreeLayoutId("h10301", {}), "h10301-2");
}

// Candidates whose checks pass come first, then those that fail, then a
// layout with neither parity nor fixed bits; within each by confidence, then
// in table order.
TEST(CardLayout, RanksCandidatesOnceForEveryFrontEnd) {
    CardFormat own = ParsedLayout("name=OWN26 bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25");
    CardFormat raw = ParsedLayout("name=RAW26 bits=26 cn=1-26");
    raw.confidence = Confidence::Verified;
    const std::uint64_t good = 0x2F623AE;
    std::vector<FormatReading> readings = {ReadInFormat(raw, good), ReadInFormat(own, good ^ 1U),
                                           ReadInFormat(own, good), ReadInFormat(H10301Format(), good)};
    RankReadings(readings);
    EXPECT_EQ(readings[0].format, &H10301Format());
    EXPECT_EQ(readings[1].format, &own);
    EXPECT_EQ(readings[1].wrongChecks, 0U);
    EXPECT_EQ(readings[2].format, &own);
    EXPECT_NE(readings[2].wrongChecks, 0U);
    EXPECT_EQ(readings[3].format, &raw);
}

// A layout with fixed bits and no parity is checked: it ranks with those that pass.
TEST(CardLayout, FixedBitsAloneAreACheck) {
    CardFormat fixed = ParsedLayout("name=FIX26 bits=26 one=1 zero=26 cn=2-25");
    CardFormat raw = ParsedLayout("name=RAW26 bits=26 cn=1-26");
    const std::uint64_t frame = 0x2000000;  // bit 1 one, bit 26 zero
    // In H10301 the frame fails both parity bits; 3 (bits 25 and 26) only bit 26.
    std::vector<FormatReading> readings = {ReadInFormat(raw, frame), ReadInFormat(H10301Format(), frame),
                                           ReadInFormat(fixed, frame), ReadInFormat(H10301Format(), 3U)};
    RankReadings(readings);
    EXPECT_EQ(readings[0].format, &fixed);
    EXPECT_EQ(readings[1].frame, 3U);  // one failing bit before two
    EXPECT_EQ(std::popcount(readings[1].wrongChecks), 1);
    EXPECT_EQ(std::popcount(readings[2].wrongChecks), 2);
    EXPECT_EQ(readings[3].format, &raw);
}

}  // namespace
}  // namespace kavrino
