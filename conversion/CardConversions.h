#pragma once

// The four card-number conversions over the texts of the seventeen fields of
// the converter window. Each reads some texts, converts, and writes others;
// all parsing comes before the first write, so a text that does not read
// (EConvertError) leaves every field as it was.

#include <string>

namespace kavrino {

struct CardFields {
    std::string Edit1 = "0000000000";  // WG34 card number, decimal (10 digits)
    std::string Edit2 = "00000000";    // WG26 card number, decimal: 3-digit group + 5-digit group
    std::string Edit3 = "00";          // WG34 byte 3, most significant
    std::string Edit4 = "00";          // WG34 byte 2: the WG26 3-digit group
    std::string Edit5 = "00";          // WG34 byte 1: high half of the WG26 5-digit group
    std::string Edit6 = "00";          // WG34 byte 0: low half of the WG26 5-digit group
    std::string Edit7 = "00";          // first WG26 hex row, leading byte (never written)
    std::string Edit8 = "00";          // first WG26 hex row, the 3-digit group
    std::string Edit9 = "0000";        // first WG26 hex row, the 5-digit group
    std::string Edit10 = "0C";         // typed hex byte, most significant
    std::string Edit11 = "A7";         // typed hex byte
    std::string Edit12 = "3E";         // typed hex byte
    std::string Edit13 = "51";         // typed hex byte, least significant
    std::string Edit14 = "00";         // second WG26 hex row, leading byte (never written)
    std::string Edit15 = "00";         // second WG26 hex row, the 3-digit group
    std::string Edit16 = "00";         // second WG26 hex row, high byte of the 5-digit group
    std::string Edit17 = "00";         // second WG26 hex row, low byte of the 5-digit group

    bool operator==(const CardFields&) const = default;
};

// Edit1 (decimal WG34) -> Edit3..Edit6, the low 32 bits as four hex bytes.
void ConvertWg34DecimalToBytes(CardFields& fields);

// Edit4, Edit5 + Edit6 (hex bytes) -> Edit2, the 8-digit WG26 number.
void ConvertBytesToWg26Decimal(CardFields& fields);

// Edit2 (WG26 decimal) -> Edit8, Edit9 and Edit15..Edit17, its groups in hex.
void ConvertWg26DecimalToHex(CardFields& fields);

// Edit10..Edit13 (typed hex bytes, joined as they stand) -> Edit1, in decimal.
void ConvertHexBytesToWg34Decimal(CardFields& fields);

}  // namespace kavrino
