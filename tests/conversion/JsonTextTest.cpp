#include "JsonText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrino {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndReplacesWhatIsNotUtf8) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"H10301 26-bit", "\"H10301 26-bit\""},
        {"a \"b\" c\\", "\"a \\\"b\\\" c\\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x00\x01\x1B\x1F", 4), "\"\\u0000\\u0001\\u001b\\u001f\""},
        {"\x7F", "\"\x7F\""},  // DEL is no JSON control
        {"\xE9\x97\xA8\xE7\xA6\x81 \xF0\x9F\x9A\xAA", "\"\xE9\x97\xA8\xE7\xA6\x81 \xF0\x9F\x9A\xAA\""},
        // Not UTF-8: one U+FFFD for each broken sequence.
        {"\xFF", "\"\xEF\xBF\xBD\""},
        {"a\xC3", "\"a\xEF\xBF\xBD\""},                      // cut short by the end
        {"\xE9\x97x", "\"\xEF\xBF\xBDx\""},                  // broken by an ASCII byte, which stays
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},        // an overlong form
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        std::string out = "x";
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, "x" + c.written) << c.text;
    }
}

}  // namespace
}  // namespace kavrino
