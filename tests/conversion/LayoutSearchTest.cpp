#include "LayoutSearch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CardLayout.h"
#include "ParsedLayout.h"

namespace kavrino::learning {
namespace {

// Frames of 26 bits: none, the leading-even/trailing-odd halves for splits 2
// to 24, and the halves sharing a middle bit for splits 2 to 25.
constexpr std::size_t kFamilySchemes26 = 1 + 23 + 24;

// A known format adds a scheme only when its parity bits check otherwise
// than every scheme before it, whatever order it lists them in.
TEST(LayoutSearchTest, KnownParityIsASchemeOnlyWhenItChecksOtherwise) {
    struct Case {
        std::string_view layout;
        std::size_t schemes;
    };
    const Case cases[] = {
        // The halves split after bit 13, as the families make them.
        {"bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25", kFamilySchemes26},
        {"bits=26 fc=2-9 cn=10-25 odd=26:14-25 even=1:2-13", kFamilySchemes26},
        // The same positions over other bits: one more.
        {"bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:15-25", kFamilySchemes26 + 1},
        {"bits=26 fc=2-9 cn=10-25 odd=26:15-25 even=1:2-13", kFamilySchemes26 + 1},
        // No parity, or another length: none.
        {"bits=26 fc=2-9 cn=10-25 skip=1,26", kFamilySchemes26},
        {"bits=34 fc=2-17 cn=18-33 even=1:2-17 odd=34:18-33", kFamilySchemes26},
    };
    for (const Case& test : cases) {
        const CardFormat format = ParsedLayout(test.layout);
        const CardFormat* known[] = {&format};
        const std::vector<Scheme> schemes = Schemes(26, known);
        EXPECT_EQ(schemes.size(), test.schemes) << test.layout;
        ASSERT_FALSE(schemes.empty());
        EXPECT_TRUE(schemes[0].parity.empty()) << test.layout;
    }
}

// Two known formats with the same parity bits listed in other orders: one scheme.
TEST(LayoutSearchTest, KnownFormatsWithTheSameParityShareAScheme) {
    const CardFormat listed = ParsedLayout("bits=26 fc=2-9 cn=10-25 even=1:2-12 odd=26:14-25");
    const CardFormat reversed = ParsedLayout("bits=26 fc=2-9 cn=10-25 odd=26:14-25 even=1:2-12");
    const CardFormat* known[] = {&listed, &reversed};
    const std::vector<Scheme> schemes = Schemes(26, known);
    ASSERT_EQ(schemes.size(), kFamilySchemes26 + 1);
    EXPECT_EQ(schemes[1].family, 0);  // a known format's, before the families
    EXPECT_EQ(schemes[1].key, ParityKeyOf(reversed.parity));
}

}  // namespace
}  // namespace kavrino::learning
