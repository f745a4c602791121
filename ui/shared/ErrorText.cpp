#include "ErrorText.h"

#include "ShownText.h"

namespace kavrino {
namespace {

std::string WithFullStop(std::string_view message) { return EndWithFullStop(std::string(message)); }

}  // namespace

std::string EndWithFullStop(std::string message) {
    if (message.empty()) {
        return message;
    }
    // Step back over UTF-8 continuation bytes to where the last character starts.
    std::size_t lastStart = message.size() - 1;
    while (lastStart > 0 && (static_cast<unsigned char>(message[lastStart]) & 0xC0U) == 0x80U) {
        --lastStart;
    }
    const auto leadByte = static_cast<unsigned char>(message[lastStart]);
    const bool singleByte = lastStart == message.size() - 1;
    // Any character of two or more bytes lies beyond ASCII, so above ".".
    const bool sortsAfterFullStop = !singleByte || leadByte > static_cast<unsigned char>('.');
    if (sortsAfterFullStop) {
        message += '.';
    }
    return message;
}

std::string ErrorBoxText(std::string_view message) {
    std::string shown;
    AppendShownText(shown, WithFullStop(message), ControlCharacters::WrittenOut, TextMeasure::Characters,
                    ErrorBoxHeadCharacters, ErrorBoxTailCharacters);
    return shown;
}

bool ErrorBoxTextIsShortened(std::string_view message) {
    return ShownSize(WithFullStop(message), ControlCharacters::WrittenOut, TextMeasure::Characters) >
           ErrorBoxMaxCharacters;
}

std::string ErrorBoxDetails(std::string_view message) {
    constexpr std::size_t head = ErrorBoxDetailsMaxCharacters / 2;
    constexpr std::size_t tail = ErrorBoxDetailsMaxCharacters - head - 1;
    std::string shown;
    AppendShownText(shown, WithFullStop(message), ControlCharacters::Kept, TextMeasure::Characters, head, tail);
    return shown;
}

}  // namespace kavrino
