#include "ErrorText.h"

namespace kavrino {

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

}  // namespace kavrino
