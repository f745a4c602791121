// The error box's text rules, without any window.

#include <gtest/gtest.h>

#include <string>

#include "ErrorText.h"

namespace {

struct FullStopCase {
    const char* name;
    std::string message;
    std::string shown;
};

class FullStopRule : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopRule, AppendsOneFullStopAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(kavrino::EndWithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRule,
    testing::Values(FullStopCase{"conversion_error", "'12 ' is not a valid integer value",
                                 "'12 ' is not a valid integer value."},
                    FullStopCase{"ends_in_full_stop", "done.", "done."},
                    FullStopCase{"hyphen_just_below", "x-", "x-"},
                    FullStopCase{"slash_just_above", "x/", "x/."},
                    FullStopCase{"quote_below", "'x'", "'x'"},
                    FullStopCase{"empty", "", ""},
                    FullStopCase{"chinese_last_character", "卡号", "卡号."},
                    FullStopCase{"lone_continuation_byte", "\x80", "\x80."}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return std::string(info.param.name); });

}  // namespace
