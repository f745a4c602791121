#pragma once

// A layout line the test holds to be valid, parsed; a failure names the line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CardLayout.h"

namespace kavrino {

inline CardFormat ParsedLayout(std::string_view line) {
    CardFormat format;
    std::string error;
    EXPECT_TRUE(ParseLayout(line, format, error)) << line << ": " << error;
    return format;
}

}  // namespace kavrino
