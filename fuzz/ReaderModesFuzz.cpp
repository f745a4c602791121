// Feeds arbitrary bytes to a desk reader's every output mode. Whatever the
// input: no crash, no sanitizer report; a read that fits its mode is a card
// that the mode writes and reads back as the same card, and the mode is
// among those the card explains.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ReaderModes.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const kavrino::ReaderMode mode : kavrino::AllReaderModes()) {
        const kavrino::ReaderRead read = kavrino::ReadAsReader(mode, text);
        if (!read.Fits()) {
            Check(read.offending.size() <= text.size());
            continue;
        }
        const auto written = kavrino::WriteAsReader(mode, read.card);
        Check(written.has_value());
        const kavrino::ReaderRead again = kavrino::ReadAsReader(mode, *written);
        Check(again.Fits() && again.card == read.card);
        const auto modes = kavrino::ModesExplaining(read.card, text);
        Check(std::find(modes.begin(), modes.end(), mode) != modes.end());
    }
    return 0;
}
