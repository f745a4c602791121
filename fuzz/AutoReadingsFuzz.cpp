// Feeds arbitrary bytes to --from auto's core as one line, optionally after a
// user's layout ("LAYOUT\nLINE": the layout joins the catalog when it reads).
// Whatever the input: no crash, no sanitizer report, and every reading holds
// together: ranked by the one rule, those that work first, each frame the
// fields and checks of its format, the answer false exactly when none works.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "AutoReadings.h"
#include "CardFormats.h"
#include "CardLayout.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool InFormat(kavrino::AutoReadKind kind) {
    return kind == kavrino::AutoReadKind::FcCn || kind == kavrino::AutoReadKind::Frame ||
           kind == kavrino::AutoReadKind::DataWithoutParity || kind == kavrino::AutoReadKind::Printed;
}

void CheckReading(const kavrino::AutoReading& reading, const kavrino::FormatCatalog& catalog) {
    const std::string_view name = kavrino::AutoReadKindName(reading.kind);
    Check(!reading.note.empty());
    Check(InFormat(reading.kind) == reading.frame.has_value());
    if (!reading.frame) {
        Check(reading.readAs == name);
        Check(reading.card.has_value());
        return;
    }
    const kavrino::FormatReading& frame = *reading.frame;
    Check(frame.format != nullptr);
    const auto all = catalog.All();
    Check(std::find(all.begin(), all.end(), frame.format) != all.end());
    const kavrino::CardFormat& format = *frame.format;
    if (reading.kind == kavrino::AutoReadKind::Printed) {
        // Its H10301 frame, encoded whole; the numbers' agreement is the check.
        Check(reading.readAs == name && frame.wrongChecks == 0 && reading.card && reading.card->topByteKnown);
        return;
    }
    const std::string_view how =
        reading.turn == kavrino::Reading::AsRead ? name : kavrino::ReadingTag(reading.turn);
    Check(reading.turn == kavrino::Reading::AsRead || (reading.kind == kavrino::AutoReadKind::Frame && reading.consistent));
    Check(reading.readAs == std::string(how) + ":" + format.id);
    Check((frame.frame & ~kavrino::LowBitsMask(format.bits)) == 0);
    Check(frame.fields == kavrino::DecodeFrame(format, frame.frame));
    Check(frame.wrongChecks == kavrino::WrongChecks(format, frame.frame));
    Check(reading.consistent == (frame.wrongChecks == 0));
    Check(reading.card == kavrino::CardValueOfFields(format, frame.fields));
    // The readings that encode a frame encode it whole: parity and fixed bits right.
    if (reading.kind != kavrino::AutoReadKind::Frame) {
        Check(frame.wrongChecks == 0);
        Check(kavrino::EncodeFrame(format, frame.fields) == frame.frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::vector<kavrino::CardFormat> own;
    if (const std::size_t newline = line.find('\n'); newline != std::string_view::npos) {
        kavrino::CardFormat format;
        std::string layoutError;
        if (kavrino::ParseLayout(line.substr(0, newline), format, layoutError)) own.push_back(std::move(format));
        line.remove_prefix(newline + 1);
    }
    const kavrino::FormatCatalog catalog(std::move(own));

    std::vector<kavrino::AutoReading> readings;
    std::string error;
    const bool ok = kavrino::ReadEveryWay(line, catalog, readings, error);
    Check(ok == error.empty());
    if (line.size() > kavrino::kMaxAutoLineLength || line.empty()) Check(!ok && readings.empty());
    Check(error.size() <= 2 * kavrino::kMaxAutoLineLength);
    Check(std::is_sorted(readings.begin(), readings.end(), kavrino::AutoRanksBefore));
    // As another reader sent it: after every reading as read.
    const auto firstTurned = std::find_if(readings.begin(), readings.end(), [](const kavrino::AutoReading& reading) {
        return reading.turn != kavrino::Reading::AsRead;
    });
    Check(std::all_of(firstTurned, readings.end(),
                      [](const kavrino::AutoReading& reading) { return reading.turn != kavrino::Reading::AsRead; }));
    Check(ok == std::any_of(readings.begin(), readings.end(),
                            [](const kavrino::AutoReading& reading) { return reading.consistent; }));
    Check(readings.empty() || !kavrino::LineVerdict(readings).empty());
    for (const kavrino::AutoReading& reading : readings) CheckReading(reading, catalog);
    return 0;
}
