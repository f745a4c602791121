#include "AutoReadings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include "CardShape.h"
#include "CardTexts.h"
#include "ShownText.h"

namespace kavrino {
namespace {

// What the user is told in English: the notes of the readings, then the errors.
constexpr std::string_view kNoteJoin = "; ";
constexpr std::string_view kNoteFieldNamesJoin = ", ";
constexpr std::string_view kErrorEmptyLine = "empty line";
constexpr std::string_view kErrorLineTooLong = "line too long: ";
constexpr std::string_view kErrorLineTooLongLimit = " bytes, at most ";
constexpr std::string_view kErrorLineTooLongEnd = " are read";
constexpr std::string_view kErrorNoReading =
    " reads as no card: not a WG34 or WG26 number, facility and card numbers of a known format, hex bytes, "
    "or a frame of a known length";
constexpr std::string_view kErrorNoneConsistent = ": no reading passes its checks (";
constexpr std::string_view kErrorReadingNoteJoin = ", ";
constexpr std::string_view kErrorNoneConsistentEnd = ")";

constexpr std::string_view kReadAsSeparator = ":";
constexpr std::string_view kDecimalDigits = "0123456789";
// A line quoted in an error shows this many characters at each end.
constexpr std::size_t kQuotedLineEnds = 32;


bool AllDecimalDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDecimalDigit);
}

std::string QuotedLine(std::string_view line) { return QuotedText(line, kQuotedLineEnds); }

void AddReason(AutoReading& reading, AutoReasonKind kind, std::vector<std::string> values = {}) {
    reading.reasons.push_back(AutoReason{kind, std::move(values)});
}

void AddChecksReasons(AutoReading& reading, const FormatReading& frame) {
    for (AutoReason& reason : ChecksReasons(frame)) reading.reasons.push_back(std::move(reason));
}

// A reading's evidence, the groups it is ranked in (RankReadings' rule).
Evidence EvidenceOfReading(const AutoReading& reading) {
    if (reading.kind == AutoReadKind::Printed)
        return reading.consistent ? Evidence::ChecksPass : Evidence::ChecksFail;
    return reading.frame ? EvidenceOf(*reading.frame) : Evidence::ChecksPass;
}

int FailingBits(const AutoReading& reading) {
    if (reading.kind == AutoReadKind::Printed) return reading.consistent ? 0 : 1;
    return reading.frame ? std::popcount(reading.frame->wrongChecks) : 0;
}

// The kinds in the order the ranking lists them when all else is equal.
int KindRank(AutoReadKind kind) {
    switch (kind) {
        case AutoReadKind::Printed: return 0;
        case AutoReadKind::Wg34: return 1;
        case AutoReadKind::Wg26: return 2;
        case AutoReadKind::FcCn: return 3;
        case AutoReadKind::Hex: return 4;
        case AutoReadKind::Frame: return 5;
        case AutoReadKind::DataWithoutParity: return 6;
    }
    return 6;
}

std::string ReadAsInFormat(AutoReadKind kind, const CardFormat& format) {
    std::string readAs(AutoReadKindName(kind));
    readAs += kReadAsSeparator;
    readAs += format.id;
    return readAs;
}

// A reading in a format: its frame, and the card value where the format's fields are one.
AutoReading InFormat(AutoReadKind kind, const FormatReading& frame, bool decimalAsHex) {
    AutoReading reading;
    reading.kind = kind;
    reading.readAs = ReadAsInFormat(kind, *frame.format);
    reading.card = CardValueOfFields(*frame.format, frame.fields);
    reading.frame = frame;
    reading.consistent = frame.wrongChecks == 0;
    reading.decimalAsHex = decimalAsHex;
    return reading;
}

// A WG34 number as auto reads it: decimal digits, at most its 10 (more, even
// leading zeros, are no WG34 number as written); the integer rules' hex
// prefixes are left to the hex readings.
bool ReadWg34Digits(std::string_view text, std::uint32_t& value) {
    return text.size() <= kWg34Digits && AllDecimalDigits(text) && ReadWg34Text(text, value) == Wg34TextError::None;
}

void AddWg34(std::string_view line, std::vector<AutoReading>& readings) {
    std::uint32_t value = 0;
    if (!ReadWg34Digits(line, value)) return;
    AutoReading reading;
    reading.kind = AutoReadKind::Wg34;
    reading.readAs = AutoReadKindName(reading.kind);
    reading.card = CardValue{value, true};
    reading.exact = line.size() == kWg34Digits;
    AddReason(reading, reading.exact ? AutoReasonKind::Wg34 : AutoReasonKind::Wg34ZeroFilled);
    readings.push_back(std::move(reading));
}

void AddWg26(std::string_view line, std::vector<AutoReading>& readings) {
    Wg26Text read;
    if (ReadWg26Text(line, read) != Wg26TextError::None) return;
    AutoReading reading;
    reading.kind = AutoReadKind::Wg26;
    reading.readAs = AutoReadKindName(reading.kind);
    reading.card = CardValue{read.LowThreeBytes(), false};
    reading.exact = !read.zeroFilled;
    AddReason(reading, reading.exact ? AutoReasonKind::Wg26 : AutoReasonKind::Wg26ZeroFilled);
    readings.push_back(std::move(reading));
}

// A pair as printed may have a dash between the numbers ("188-24910"): read as a slash.
std::string DashesAsSlashes(std::string_view pair) {
    std::string text(pair);
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '-' && IsDecimalDigit(text[i - 1]) && IsDecimalDigit(text[i + 1])) text[i] = '/';
    return text;
}

// The facility and card numbers of a printed line: two numbers with a / , :
// or - between them, as "188,24910" or "188 / 24910".
bool ReadPrintedPair(std::string_view pair, FieldNumbersText& numbers, std::string& withSlashes) {
    withSlashes = DashesAsSlashes(pair);
    return std::any_of(withSlashes.begin(), withSlashes.end(), IsFieldNumberSeparator) &&
           ReadFieldNumbersText(withSlashes, numbers) && numbers.count == 2 && numbers.tooLarge == 0;
}

// "0012345678 188,24910", as many EM cards are printed, or the pair first:
// the WG34 number's low three bytes must be the facility and card groups.
// The reading carries all the line says: the card, and its H10301 frame.
void AddPrinted(std::string_view line, std::vector<AutoReading>& readings) {
    std::string_view number;
    std::string_view pair;
    FieldNumbersText numbers;
    std::string withSlashes;
    const std::size_t leading = std::min(line.find_first_not_of(kDecimalDigits), line.size());
    const std::size_t lastOther = line.find_last_not_of(kDecimalDigits);
    const std::size_t trailing = lastOther == std::string_view::npos ? line.size() : line.size() - lastOther - 1;
    const auto withoutBlanks = [](std::string_view text) {
        while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
        return text;
    };
    if (leading > 0 && leading < line.size() && IsBlank(line[leading]) &&
        ReadPrintedPair(withoutBlanks(line.substr(leading)), numbers, withSlashes)) {
        number = line.substr(0, leading);
        pair = withoutBlanks(line.substr(leading));
    } else if (trailing > 0 && trailing < line.size() && IsBlank(line[line.size() - trailing - 1]) &&
               ReadPrintedPair(withoutBlanks(line.substr(0, line.size() - trailing)), numbers, withSlashes)) {
        number = line.substr(line.size() - trailing);
        pair = withoutBlanks(line.substr(0, line.size() - trailing));
    } else {
        return;
    }
    std::uint32_t value = 0;
    if (!ReadWg34Digits(number, value)) return;
    const std::uint32_t facility = FacilityGroup(value);
    const std::uint32_t card = CardGroup(value);
    const CardFormat& h10301 = H10301Format();
    AutoReading reading;
    reading.kind = AutoReadKind::Printed;
    reading.readAs = AutoReadKindName(reading.kind);
    reading.card = CardValue{value, true};
    reading.frame = ReadInFormat(h10301, EncodeFrame(h10301, FieldsOfCardValue(h10301, value)));
    reading.consistent = numbers.values[0] == facility && numbers.values[1] == card;
    reading.confirmed = reading.consistent;
    if (reading.consistent)
        AddReason(reading, AutoReasonKind::PrintedAgree);
    else
        AddReason(reading, AutoReasonKind::PrintedDisagree,
                  {std::string(number), std::to_string(facility), std::to_string(card), std::string(pair)});
    readings.push_back(std::move(reading));
}

// One reading per format with a facility and a card field that the numbers
// fit; fields the line leaves out are 0.
void AddFieldNumbers(std::string_view line, const FormatCatalog& catalog, std::vector<AutoReading>& readings) {
    FieldNumbersText numbers;
    const std::string withSlashes = DashesAsSlashes(line);
    if (!ReadFieldNumbersText(withSlashes, numbers) || numbers.count < 2 || numbers.tooLarge != 0) return;
    for (const CardFormat* format : catalog.All()) {
        if (FacilityField(*format) == nullptr || CardField(*format) == nullptr) continue;
        if (numbers.count > format->fields.size() || FieldOutOfRange(*format, numbers.values) != nullptr) continue;
        AutoReading reading =
            InFormat(AutoReadKind::FcCn, ReadInFormat(*format, EncodeFrame(*format, numbers.values)), false);
        reading.exact = numbers.count == format->fields.size();
        AddReason(reading, AutoReasonKind::FieldsFit, {format->id});
        if (!reading.exact) {
            std::vector<std::string> leftOut;
            for (std::size_t i = numbers.count; i < format->fields.size(); ++i) leftOut.push_back(format->fields[i].name);
            AddReason(reading, AutoReasonKind::FieldsLeftOut, std::move(leftOut));
        }
        if (format->parity.empty()) AddReason(reading, AutoReasonKind::NoParityBits);
        readings.push_back(std::move(reading));
    }
}

void AddHex(std::string_view line, bool decimalAsHex, std::vector<AutoReading>& readings) {
    HexBytesText read;
    if (ReadHexBytesText(line, read) != HexBytesError::None) return;
    AutoReading reading;
    reading.kind = AutoReadKind::Hex;
    reading.readAs = AutoReadKindName(reading.kind);
    reading.card = CardValue{read.value, true};
    reading.exact = read.separated ? read.bytes == kCardBytes : read.digits == kCardHexDigits;
    reading.decimalAsHex = decimalAsHex;
    AddReason(reading, reading.exact ? AutoReasonKind::Hex : AutoReasonKind::HexZeroFilled);
    if (decimalAsHex) AddReason(reading, AutoReasonKind::DecimalAsHex);
    readings.push_back(std::move(reading));
}

// One reading per format the frame's length fits, with its checks' verdict.
void AddFrames(const FrameText& text, bool decimalAsHex, const FormatCatalog& catalog,
               std::vector<AutoReading>& readings) {
    for (const CardFormat* format : catalog.All()) {
        if (!FrameTextFits(text, format->bits, false)) continue;
        AutoReading reading = InFormat(AutoReadKind::Frame, ReadInFormat(*format, text.frame), decimalAsHex);
        reading.confirmed = reading.consistent && !format->parity.empty();
        AddChecksReasons(reading, *reading.frame);
        if (decimalAsHex) AddReason(reading, AutoReasonKind::DecimalAsHex);
        readings.push_back(std::move(reading));
    }
}

// The ways another reader may have sent the frame that the frame can be turned back from.
constexpr std::array kTurns = {Reading::BytesReversed, Reading::BitsReversed, Reading::Inverted};

// When no format's checks pass as read: the frame as other readers would
// have sent it, in every format of its length; only what then passes.
void AddTurnedFrames(const FrameText& text, bool decimalAsHex, const FormatCatalog& catalog,
                     std::vector<AutoReading>& readings) {
    const bool passesAsRead = std::any_of(readings.begin(), readings.end(), [](const AutoReading& reading) {
        return reading.kind == AutoReadKind::Frame && reading.frame && EvidenceOf(*reading.frame) == Evidence::ChecksPass;
    });
    if (passesAsRead) return;
    for (const CardFormat* format : catalog.All()) {
        if (!HasChecks(*format) || !FrameTextFits(text, format->bits, false)) continue;
        for (const Reading turn : kTurns) {
            const std::uint64_t turned = ApplyReading(text.frame, format->bits, turn);
            if (turned == text.frame) continue;  // nothing turned: the as-read reading says it
            const FormatReading frame = ReadInFormat(*format, turned);
            if (frame.wrongChecks != 0) continue;
            AutoReading reading = InFormat(AutoReadKind::Frame, frame, decimalAsHex);
            reading.turn = turn;
            reading.readAs = std::string(ReadingTag(turn)) + std::string(kReadAsSeparator) + format->id;
            reading.confirmed = !format->parity.empty();
            AddChecksReasons(reading, frame);
            AddReason(reading, AutoReasonKind::Turned, {std::string(ReadingTag(turn))});
            if (decimalAsHex) AddReason(reading, AutoReasonKind::DecimalAsHex);
            readings.push_back(std::move(reading));
        }
    }
}

// 6 hex digits: a WG26 card's three bytes; 8: a WG34 card's four, each as
// sent without its parity bits. The frame is the card in the format whose
// fields carry that value, with the parity added.
void AddDataWithoutParity(const FrameText& text, bool decimalAsHex, const FormatCatalog& catalog,
                          std::vector<AutoReading>& readings) {
    if (text.binary || text.overflows) return;
    for (const CardFormat* format : catalog.All()) {
        const bool fits = (format->cardValue == CardValueFit::LowThreeBytes &&
                           static_cast<std::size_t>(text.digits) == kWg26HexDigits) ||
                          (format->cardValue == CardValueFit::FullValue &&
                           static_cast<std::size_t>(text.digits) == kCardHexDigits);
        if (!fits) continue;
        const CardValueFields fields = FieldsOfCardValue(*format, static_cast<std::uint32_t>(text.frame));
        AutoReading reading = InFormat(AutoReadKind::DataWithoutParity,
                                       ReadInFormat(*format, EncodeFrame(*format, fields)), decimalAsHex);
        AddReason(reading, AutoReasonKind::ParityAdded, {format->id});
        if (decimalAsHex) AddReason(reading, AutoReasonKind::DecimalAsHex);
        readings.push_back(std::move(reading));
    }
}

// How a frame was turned, in words.
std::string_view TurnWords(std::string_view tag) {
    if (tag == kReadingBytesReversed) return "read backwards: bytes reversed";
    if (tag == kReadingBitsReversed) return "read backwards: bits reversed";
    if (tag == kReadingInverted) return "D0/D1 swapped: bits inverted";
    return tag;
}

const std::string& Value(const AutoReason& reason, std::size_t index) {
    static const std::string kNone;
    return index < reason.values.size() ? reason.values[index] : kNone;
}

void AppendJoined(std::string& out, const std::vector<std::string>& values, std::size_t from, std::string_view join) {
    for (std::size_t i = from; i < values.size(); ++i) {
        if (i > from) out += join;
        out += values[i];
    }
}

void AppendWords(std::string& out, const AutoReason& reason) {
    switch (reason.kind) {
        case AutoReasonKind::Wg34: out += "10-digit WG34 number"; return;
        case AutoReasonKind::Wg34ZeroFilled: out += "WG34 number, zero-filled to 10 digits"; return;
        case AutoReasonKind::Wg26: out += "8-digit WG26 number"; return;
        case AutoReasonKind::Wg26ZeroFilled: out += "WG26 number, zero-filled to 8 digits"; return;
        case AutoReasonKind::Hex: out += "4 hex bytes"; return;
        case AutoReasonKind::HexZeroFilled: out += "hex, zero-filled to 4 bytes"; return;
        case AutoReasonKind::PrintedAgree: out += "printed numbers agree"; return;
        case AutoReasonKind::PrintedDisagree:
            out += "printed numbers disagree: WG34 " + Value(reason, 0) + " is facility " + Value(reason, 1) +
                   ", card " + Value(reason, 2) + ", not " + Value(reason, 3);
            return;
        case AutoReasonKind::FieldsFit: out += "the numbers fit " + Value(reason, 0); return;
        case AutoReasonKind::FieldsLeftOut:
            AppendJoined(out, reason.values, 0, kNoteFieldNamesJoin);
            out += " left out, taken as 0";
            return;
        case AutoReasonKind::NoParityBits: out += "no parity bits"; return;
        case AutoReasonKind::ParityOk: out += "parity ok"; return;
        case AutoReasonKind::FixedBitsOk: out += "no parity; fixed bits ok"; return;
        case AutoReasonKind::AnyFrameFits: out += kAnyFrameFitsNote; return;
        case AutoReasonKind::ParityBitWrong:
        case AutoReasonKind::FixedBitWrong: out += "bit " + Value(reason, 0) + " wrong"; return;
        case AutoReasonKind::ParityAdded:
            out += "no parity bits in the text: the parity of " + Value(reason, 0) + " added";
            return;
        case AutoReasonKind::DecimalAsHex: out += "decimal digits read as hex"; return;
        case AutoReasonKind::WideForms: out += kWideFormsNote; return;
        case AutoReasonKind::Turned: out += TurnWords(Value(reason, 0)); return;
        case AutoReasonKind::VerdictPass: out += Value(reason, 0) + ": parity ok"; return;
        case AutoReasonKind::VerdictFixedPass: out += Value(reason, 0) + ": no parity; fixed bits ok"; return;
        case AutoReasonKind::VerdictNearest:
            out += "no format's checks pass; nearest: " + Value(reason, 0) +
                   (reason.values.size() > 2 ? ", bits " : ", bit ");
            AppendJoined(out, reason.values, 1, kNoteFieldNamesJoin);
            out += reason.values.size() > 2 ? " fail" : " fails";
            return;
        case AutoReasonKind::VerdictTurnedPass:
            out += Value(reason, 1) + ": parity ok, ";
            out += TurnWords(Value(reason, 0));
            return;
        case AutoReasonKind::VerdictNothingChecks:
            out += Value(reason, 0) + ": nothing checks it, any frame of its length fits";
            return;
    }
}

bool IsNumberForm(AutoReadKind kind) {
    return kind == AutoReadKind::Wg34 || kind == AutoReadKind::Wg26 || kind == AutoReadKind::Hex;
}

bool IsChecked(const AutoReading& reading) {
    return reading.kind == AutoReadKind::Printed || (reading.frame && HasChecks(*reading.frame->format));
}

}  // namespace

// The check's verdict as reasons: passes, or each failing bit.
std::vector<AutoReason> ChecksReasons(const FormatReading& frame) {
    const CardFormat& format = *frame.format;
    if (frame.wrongChecks == 0) {
        if (!format.parity.empty()) return {AutoReason{AutoReasonKind::ParityOk, {}}};
        return {AutoReason{format.fixed.empty() ? AutoReasonKind::AnyFrameFits : AutoReasonKind::FixedBitsOk, {}}};
    }
    std::vector<AutoReason> reasons;
    for (std::size_t check = 0; check < CheckCount(format); ++check)
        if ((frame.wrongChecks & (std::uint64_t{1} << check)) != 0)
            reasons.push_back(AutoReason{
                check < format.parity.size() ? AutoReasonKind::ParityBitWrong : AutoReasonKind::FixedBitWrong,
                {std::to_string(CheckPosition(format, check))}});
    return reasons;
}

std::string_view AutoReasonKey(AutoReasonKind kind) {
    switch (kind) {
        case AutoReasonKind::Wg34: return "wg34";
        case AutoReasonKind::Wg34ZeroFilled: return "wg34Filled";
        case AutoReasonKind::Wg26: return "wg26";
        case AutoReasonKind::Wg26ZeroFilled: return "wg26Filled";
        case AutoReasonKind::Hex: return "hex";
        case AutoReasonKind::HexZeroFilled: return "hexFilled";
        case AutoReasonKind::PrintedAgree: return "printedAgree";
        case AutoReasonKind::PrintedDisagree: return "printedDisagree";
        case AutoReasonKind::FieldsFit: return "fieldsFit";
        case AutoReasonKind::FieldsLeftOut: return "fieldsLeftOut";
        case AutoReasonKind::NoParityBits: return "noParityBits";
        case AutoReasonKind::ParityOk: return "parityOk";
        case AutoReasonKind::FixedBitsOk: return "fixedOk";
        case AutoReasonKind::AnyFrameFits: return "anyBitsFit";
        case AutoReasonKind::ParityBitWrong: return "parityFails";
        case AutoReasonKind::FixedBitWrong: return "fixedFails";
        case AutoReasonKind::ParityAdded: return "parityAdded";
        case AutoReasonKind::DecimalAsHex: return "decimalAsHex";
        case AutoReasonKind::WideForms: return "wideForms";
        case AutoReasonKind::Turned: return "turned";
        case AutoReasonKind::VerdictPass: return "verdictPass";
        case AutoReasonKind::VerdictFixedPass: return "verdictFixedPass";
        case AutoReasonKind::VerdictNearest: return "verdictNearest";
        case AutoReasonKind::VerdictTurnedPass: return "verdictTurnedPass";
        case AutoReasonKind::VerdictNothingChecks: return "verdictNothingChecks";
    }
    return "wg34";
}

std::string ReasonsInWords(const std::vector<AutoReason>& reasons) {
    std::string words;
    for (const AutoReason& reason : reasons) {
        if (!words.empty()) words += kNoteJoin;
        AppendWords(words, reason);
    }
    return words;
}

// The verdict looks at the readings that say most of the line: a decimal
// text's hex readings only where it has no other.
std::vector<AutoReason> LineVerdict(const std::vector<AutoReading>& readings) {
    const bool onlyHexOfDecimal = std::all_of(readings.begin(), readings.end(),
                                              [](const AutoReading& reading) { return reading.decimalAsHex; });
    std::vector<const AutoReading*> pool;
    for (const AutoReading& reading : readings)
        if (reading.turn == Reading::AsRead && (onlyHexOfDecimal || !reading.decimalAsHex)) pool.push_back(&reading);
    if (pool.empty()) return {};
    // The first reading that something confirms: a check that passes, or a number written whole.
    for (const AutoReading* reading : pool) {
        if (!reading->consistent) continue;
        if (reading->kind == AutoReadKind::Frame && IsChecked(*reading)) {
            const CardFormat& format = *reading->frame->format;
            return {AutoReason{format.parity.empty() ? AutoReasonKind::VerdictFixedPass : AutoReasonKind::VerdictPass,
                               {format.id}}};
        }
        if ((IsChecked(*reading) || (IsNumberForm(reading->kind) && reading->exact)) && !reading->reasons.empty())
            return {reading->reasons.front()};
    }
    std::vector<AutoReason> verdict;
    const auto failing = std::find_if(pool.begin(), pool.end(), [](const AutoReading* reading) {
        return !reading->consistent && IsChecked(*reading);
    });
    if (failing != pool.end()) {
        const AutoReading& nearest = **failing;
        if (nearest.kind == AutoReadKind::Printed) {
            verdict.push_back(nearest.reasons.front());
        } else {
            AutoReason reason{AutoReasonKind::VerdictNearest, {nearest.frame->format->id}};
            for (const AutoReason& wrong : nearest.reasons)
                if (wrong.kind == AutoReasonKind::ParityBitWrong || wrong.kind == AutoReasonKind::FixedBitWrong)
                    reason.values.push_back(wrong.values.front());
            verdict.push_back(std::move(reason));
        }
    }
    // The best of each way another reader may have turned the frame.
    for (const Reading turn : kTurns) {
        const auto turned = std::find_if(readings.begin(), readings.end(),
                                         [turn](const AutoReading& reading) { return reading.turn == turn; });
        if (turned != readings.end())
            verdict.push_back(AutoReason{AutoReasonKind::VerdictTurnedPass,
                                         {std::string(ReadingTag(turn)), turned->frame->format->id}});
    }
    if (!verdict.empty()) return verdict;
    const AutoReading& best = *pool.front();
    if (best.frame && !IsChecked(best)) return {AutoReason{AutoReasonKind::VerdictNothingChecks, {best.frame->format->id}}};
    if (best.reasons.empty()) return {};
    return {best.reasons.front()};
}

std::string_view AutoReadKindName(AutoReadKind kind) {
    switch (kind) {
        case AutoReadKind::Wg34: return "wg34";
        case AutoReadKind::Wg26: return "wg26";
        case AutoReadKind::FcCn: return "fc-cn";
        case AutoReadKind::Printed: return "printed";
        case AutoReadKind::Hex: return "hex";
        case AutoReadKind::Frame: return "frame";
        case AutoReadKind::DataWithoutParity: return "data-without-parity";
    }
    return "wg34";
}

// The ranking of a line's readings, the one rule: the frame as read before
// as another reader would have sent it; then by evidence (checks that pass,
// checks that fail with the fewest failing bits first, a format nothing
// checks); then, for a text of decimal digits, its decimal readings before
// its hex ones; then exact readings before those that take left-out digits
// or fields as 0; then those a check confirms (parity that passes, printed
// numbers that agree) before those no check looks at; then by kind: printed,
// wg34, wg26, fc-cn, hex, frame, data-without-parity; and the readings in a
// format among themselves as RanksBefore ranks format candidates (by
// confidence). Ties keep the order found: the catalog's.
bool AutoRanksBefore(const AutoReading& a, const AutoReading& b) {
    const auto key = [](const AutoReading& reading) {
        return std::tuple{reading.turn != Reading::AsRead, EvidenceOfReading(reading), FailingBits(reading),
                          reading.decimalAsHex, !reading.exact, !reading.confirmed, KindRank(reading.kind),
                          static_cast<int>(reading.turn)};
    };
    const auto keyA = key(a);
    const auto keyB = key(b);
    if (keyA != keyB) return keyA < keyB;
    return a.frame && b.frame && RanksBefore(*a.frame, *b.frame);
}

bool ReadEveryWay(std::string_view line, const FormatCatalog& catalog, std::vector<AutoReading>& readings,
                  std::string& error) {
    readings.clear();
    error.clear();
    if (line.size() > kMaxAutoLineLength) {
        error = kErrorLineTooLong;
        error += std::to_string(line.size());
        error += kErrorLineTooLongLimit;
        error += std::to_string(kMaxAutoLineLength);
        error += kErrorLineTooLongEnd;
        return false;
    }
    if (line.empty()) {
        error = kErrorEmptyLine;
        return false;
    }
    // As a Chinese input method types it: full-width forms read as ASCII.
    std::string narrowed;
    const bool wide = NarrowWideForms(line, narrowed);
    const std::string_view quoted = line;
    if (wide) {
        line = narrowed;
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    }
    const bool decimalOnly = AllDecimalDigits(line);
    if (decimalOnly) {
        AddWg34(line, readings);
        AddWg26(line, readings);
    }
    AddPrinted(line, readings);
    AddFieldNumbers(line, catalog, readings);
    FrameText frameText;
    const bool isFrameText = ReadFrameText(line, 0, frameText) == FrameTextError::None;
    // 0b and binary digits are a frame's bits, never hex bytes.
    if (!(isFrameText && frameText.binary)) AddHex(line, decimalOnly, readings);
    if (isFrameText) {
        AddFrames(frameText, decimalOnly, catalog, readings);
        AddDataWithoutParity(frameText, decimalOnly, catalog, readings);
        AddTurnedFrames(frameText, decimalOnly, catalog, readings);
    }
    for (AutoReading& reading : readings) {
        if (wide) AddReason(reading, AutoReasonKind::WideForms);
        reading.note = ReasonsInWords(reading.reasons);
    }
    std::stable_sort(readings.begin(), readings.end(), AutoRanksBefore);

    if (readings.empty()) {
        error = QuotedLine(quoted);
        error += kErrorNoReading;
        return false;
    }
    // A reading nothing checks still fails nothing: the line passes, and its verdict says the rest.
    if (std::none_of(readings.begin(), readings.end(), [](const AutoReading& reading) { return reading.consistent; })) {
        error = QuotedLine(quoted);
        error += kErrorNoneConsistent;
        error += readings.front().readAs;
        error += kErrorReadingNoteJoin;
        error += readings.front().note;
        error += kErrorNoneConsistentEnd;
        return false;
    }
    return true;
}

}  // namespace kavrino
