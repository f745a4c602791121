// Feeds arbitrary bytes to both parsers and to the four card conversions.
// Whatever the input: no crash, no sanitizer report, the throwing and the
// non-throwing parsers agree, and a conversion that refuses its input leaves
// every field text as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "CardConversions.h"
#include "IntegerText.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename Parse, typename TryParse>
void CheckParsersAgree(std::string_view text, Parse parse, TryParse tryParse) {
    const auto expected = tryParse(text);
    try {
        const auto value = parse(text);
        Check(expected.has_value() && *expected == value);
    } catch (const kavrino::EConvertError& error) {
        Check(!expected.has_value());
        Check(std::string_view(error.what()) == kavrino::InvalidIntegerMessage(text).c_str());
    }
}

void CheckConversion(void (*convert)(kavrino::CardFields&), const kavrino::CardFields& before) {
    kavrino::CardFields fields = before;
    try {
        convert(fields);
    } catch (const kavrino::EConvertError&) {
        Check(fields == before);
    }
}

// Spreads newline-separated pieces of the input over the fields the
// conversions read; missing pieces keep the window's initial texts.
kavrino::CardFields FieldsFrom(std::string_view input) {
    kavrino::CardFields fields;
    std::string* const targets[] = {&fields.Edit1,  &fields.Edit2,  &fields.Edit4,  &fields.Edit5,
                                    &fields.Edit6,  &fields.Edit10, &fields.Edit11, &fields.Edit12,
                                    &fields.Edit13, &fields.Edit9};
    for (std::string* target : targets) {
        if (input.empty()) break;
        const std::size_t end = input.find('\n');
        *target = std::string(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    CheckParsersAgree(input, kavrino::ParseInteger64, kavrino::TryParseInteger64);
    CheckParsersAgree(input, kavrino::ParseInteger32, kavrino::TryParseInteger32);
    if (const auto value = kavrino::TryParseInteger64(input)) {
        Check(kavrino::ParseInteger64(kavrino::FormatDecimal64(*value)) == *value);
        Check(kavrino::ParseInteger64("$" + kavrino::FormatHex64(*value, 10)) == *value);
    }

    const kavrino::CardFields fields = FieldsFrom(input);
    CheckConversion(kavrino::ConvertWg34DecimalToBytes, fields);
    CheckConversion(kavrino::ConvertBytesToWg26Decimal, fields);
    CheckConversion(kavrino::ConvertWg26DecimalToHex, fields);
    CheckConversion(kavrino::ConvertHexBytesToWg34Decimal, fields);
    return 0;
}
