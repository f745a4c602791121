#pragma once

// Compares the columns FastColumnText writes with the ones ColumnBuilder
// builds through the window's conversions, card by card. Shared by the unit
// test (every low-24-bit pattern) and the exhaustive check (every value).

#include <cstdint>
#include <span>
#include <string>

#include "CardColumns.h"

namespace kavrino::cli {

class FastColumnsCheck {
public:
    // The window's columns (wg34, hex, wg26 and its groups, wg26 in hex),
    // and with `withFrames` the two Wiegand frames and facility_card too.
    explicit FastColumnsCheck(bool withFrames);

    // True when every value column agrees for `value`; otherwise false, with
    // `why` naming the column and both texts.
    bool Agrees(const CardValue& value, std::string& why);

private:
    std::span<const Column> columns_;
    ColumnBuilder builder_;
    CardTexts texts_;
};

}  // namespace kavrino::cli
