#include "InputForms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kavrino::cli {
namespace {

struct Accepted {
    InputForm form;
    std::string text;
    std::optional<std::uint8_t> topByte;
    std::uint32_t bits;
    bool topByteKnown;
    bool readAsHex = false;
    bool zeroFilled = false;
};

TEST(ReadCard, AcceptsEachForm) {
    const std::vector<Accepted> cases = {
        {InputForm::Wg34, "0013961168", std::nullopt, 0x00D507D0U, true},
        {InputForm::Wg34, "0", std::nullopt, 0U, true},
        {InputForm::Wg34, "4294967295", std::nullopt, 0xFFFFFFFFU, true},
        {InputForm::Wg34, "+7", std::nullopt, 7U, true},
        {InputForm::Wg34, "-0", std::nullopt, 0U, true},
        {InputForm::Wg34, "$FF", std::nullopt, 0xFFU, true, true},
        {InputForm::Wg34, "0x1F", std::nullopt, 0x1FU, true, true},
        {InputForm::Wg34, "xffffffff", std::nullopt, 0xFFFFFFFFU, true, true},
        {InputForm::Hex, "0C A7 3E 51", std::nullopt, 0x0CA73E51U, true},
        {InputForm::Hex, "0C:A7:3E:51", std::nullopt, 0x0CA73E51U, true},
        {InputForm::Hex, "0c : a7 3e\t51", std::nullopt, 0x0CA73E51U, true},
        {InputForm::Hex, "0CA73E51", std::nullopt, 0x0CA73E51U, true},
        {InputForm::Hex, "0x0CA73E51", std::nullopt, 0x0CA73E51U, true},
        {InputForm::Hex, "CA73E51", std::nullopt, 0x0CA73E51U, true},  // right-aligned
        {InputForm::Hex, "D5:07:D0", std::nullopt, 0x00D507D0U, true},
        {InputForm::Hex, "1 2 3 4", std::nullopt, 0x01020304U, true},  // a byte per group
        {InputForm::Hex, "F", std::nullopt, 0x0FU, true},
        {InputForm::Hex, "FFFFFFFF", std::nullopt, 0xFFFFFFFFU, true},
        {InputForm::Wg26, "21302000", std::nullopt, 0xD507D0U, false},
        {InputForm::Wg26, "21302000", 0x0C, 0x0CD507D0U, true},
        {InputForm::Wg26, "25565535", 0xFF, 0xFFFFFFFFU, true},
        {InputForm::Wg26, "00000000", std::nullopt, 0U, false},
        {InputForm::Wg26, "1302000", std::nullopt, 0x0D07D0U, false, false, true},  // 013 + 02000
        {InputForm::Wg26, "5", std::nullopt, 5U, false, false, true},
        {InputForm::Frame26, "3AA0FA1", std::nullopt, 0xD507D0U, false},
        {InputForm::Frame26, "03aa0fa1", 0x00, 0x00D507D0U, true},
        {InputForm::Frame26, "0X3AA0FA1", std::nullopt, 0xD507D0U, false},
        {InputForm::Frame26, "0b11101010100000111110100001", std::nullopt, 0xD507D0U, false},
        {InputForm::Frame26, "1", std::nullopt, 0U, false},
        {InputForm::Frame34, "201AA0FA1", std::nullopt, 0x00D507D0U, true},
        {InputForm::Frame34, "0x201AA0FA1", std::nullopt, 0x00D507D0U, true},
        {InputForm::Frame34, "0b1000000001101010100000111110100001", std::nullopt, 0x00D507D0U, true},
    };
    for (const Accepted& c : cases) {
        CardRead read;
        const std::string context = std::string(InputFormName(c.form)) + " '" + c.text + "'";
        ASSERT_TRUE(ReadCard(c.form, c.text, c.topByte, read)) << context << ": " << read.error;
        EXPECT_EQ(read.error, "") << context;
        EXPECT_EQ(read.value.bits, c.bits) << context;
        EXPECT_EQ(read.value.topByteKnown, c.topByteKnown) << context;
        EXPECT_EQ(read.readAsHex, c.readAsHex) << context;
        EXPECT_EQ(read.wg26ZeroFilled, c.zeroFilled) << context;
    }
}

struct Refused {
    InputForm form;
    std::string text;
    std::string message;
};

TEST(ReadCard, RefusesWithAMessageThatSaysWhy) {
    const std::vector<Refused> cases = {
        {InputForm::Wg34, "", "empty line"},
        {InputForm::Wg34, "12x", "'12x' is not a valid integer value"},
        {InputForm::Wg34, "4294967296",
         "'4294967296' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {InputForm::Wg34, "-1", "'-1' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {InputForm::Wg34, "9999999999",
         "'9999999999' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {InputForm::Wg34, "$100000000", "'$100000000' is outside 0 to 4294967295, the range of a 32-bit card number"},
        {InputForm::Wg34, "12 34", "'12 34' is not a valid integer value"},
        {InputForm::Hex, "0G", "'0G' is not a hex card number: 'G' is not a hex digit"},
        {InputForm::Hex, "0C-A7", "'0C-A7' is not a hex card number: '-' is not a hex digit"},
        {InputForm::Hex, "0C A7 G3", "'0C A7 G3' is not a hex card number: 'G' is not a hex digit"},
        {InputForm::Hex, "0x", "'0x' is not a hex card number: no hex digits"},
        {InputForm::Hex, "0CA73E51F", "'0CA73E51F' has more than 8 hex digits"},
        {InputForm::Hex, "0C A7 3E 51 00", "'0C A7 3E 51 00' has more than 4 bytes"},
        {InputForm::Hex, "0C A73 E5", "'0C A73 E5': byte 'A73' has more than 2 hex digits"},
        {InputForm::Hex, "0C::A7", "'0C::A7': a separator has no byte on one side"},
        {InputForm::Hex, ":0C", "':0C': a separator has no byte on one side"},
        {InputForm::Wg26, "2130200x", "'2130200x' is not a WG26 number: expected up to 8 decimal digits"},
        {InputForm::Wg26, "213020001", "'213020001' is not a WG26 number: expected up to 8 decimal digits"},
        {InputForm::Wg26, "+1302000", "'+1302000' is not a WG26 number: expected up to 8 decimal digits"},
        {InputForm::Wg26, "25600000", "'25600000': facility group 256 is above 255"},
        {InputForm::Wg26, "00065536", "'00065536': card group 65536 is above 65535"},
        {InputForm::Wg26, "99999999", "'99999999': facility group 999 is above 255; card group 99999 is above 65535"},
        {InputForm::Frame26, "3AA0FA0", "'3AA0FA0': parity bit 26 is wrong (odd parity over bits 14-25)"},
        {InputForm::Frame26, "1AA0FA1", "'1AA0FA1': parity bit 1 is wrong (even parity over bits 2-13)"},
        {InputForm::Frame26, "4000001", "'4000001' is longer than 26 bits"},
        {InputForm::Frame26, "0b1", "'0b1': a 26-bit frame needs 26 binary digits, not 1"},
        {InputForm::Frame26, "0b111010101000001111101000012",
         "'0b111010101000001111101000012' is not a Wiegand frame: expected hex digits, or 0b and binary digits"},
        {InputForm::Frame26, "0x", "'0x' is not a Wiegand frame: expected hex digits, or 0b and binary digits"},
        {InputForm::Frame34, "201AA0FA0", "'201AA0FA0': parity bit 34 is wrong (odd parity over bits 18-33)"},
        {InputForm::Frame34, "001AA0FA1", "'001AA0FA1': parity bit 1 is wrong (even parity over bits 2-17)"},
        {InputForm::Frame34, "400000001", "'400000001' is longer than 34 bits"},
        {InputForm::Frame34, "0b11101010100000111110100001",
         "'0b11101010100000111110100001': a 34-bit frame needs 34 binary digits, not 26"},
    };
    for (const Refused& c : cases) {
        CardRead read;
        const std::string context = std::string(InputFormName(c.form)) + " '" + c.text + "'";
        EXPECT_FALSE(ReadCard(c.form, c.text, std::nullopt, read)) << context;
        EXPECT_EQ(read.error, c.message) << context;
    }
}

// kavrino-cli writes frames as 7 or 9 hex digits; one that starts with "0B"
// must read back as hex, not as a (too short) binary frame.
TEST(ReadCard, FramesWrittenInHexThatStartWith0BReadBack) {
    struct Case {
        InputForm form;
        std::string text;
        std::uint32_t data;
    };
    const std::vector<Case> cases = {
        {InputForm::Frame26, "0B64895", 0x5B244AU},      // the frame of card 0123413578
        {InputForm::Frame26, "0b64895", 0x5B244AU},
        {InputForm::Frame34, "00EB64894", 0x075B244AU},  // and its 34-bit frame, for comparison
    };
    for (const Case& c : cases) {
        CardRead read;
        ASSERT_TRUE(ReadCard(c.form, c.text, std::nullopt, read)) << c.text << ": " << read.error;
        EXPECT_EQ(read.value.bits, c.data) << c.text;
    }
    CardRead read;
    EXPECT_FALSE(ReadCard(InputForm::Frame26, "0b101", std::nullopt, read));
    EXPECT_EQ(read.error, "'0b101': a 26-bit frame needs 26 binary digits, not 3");
}

TEST(ReadCard, AFailureAfterASuccessLeavesNoStaleNotes) {
    CardRead read;
    ASSERT_TRUE(ReadCard(InputForm::Wg34, "$FF", std::nullopt, read));
    EXPECT_TRUE(read.readAsHex);
    ASSERT_TRUE(ReadCard(InputForm::Wg34, "255", std::nullopt, read));
    EXPECT_FALSE(read.readAsHex);
    EXPECT_FALSE(ReadCard(InputForm::Wg34, "x", std::nullopt, read));
    ASSERT_TRUE(ReadCard(InputForm::Wg34, "1", std::nullopt, read));
    EXPECT_EQ(read.error, "");
}

TEST(ParseTopByte, TakesOneByteInHex) {
    const std::vector<std::pair<std::string, std::optional<std::uint8_t>>> cases = {
        {"0C", 0x0C}, {"c", 0x0C}, {"0x0c", 0x0C}, {"FF", 0xFF}, {"00", 0x00}, {"0", 0x00},
        {"", std::nullopt}, {"100", std::nullopt}, {"G", std::nullopt}, {"0x", std::nullopt}, {"-1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseTopByte(text), expected) << "'" << text << "'";
}

TEST(InputForm, NamesRoundTrip) {
    for (const InputForm form : kInputForms) EXPECT_EQ(InputFormFromName(InputFormName(form)), form);
    EXPECT_EQ(InputFormName(InputForm::Frame26), "frame26");
    EXPECT_FALSE(InputFormFromName("WG34").has_value());
}

}  // namespace
}  // namespace kavrino::cli
