#include "FastRows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "BatchConversion.h"
#include "JsonText.h"
#include "Readings.h"
#include "CardFormats.h"
#include "CardShape.h"

namespace kavrino::cli {
namespace {

constexpr int kFrame26HexDigits = FrameHexDigits(kWg26FrameBits);
constexpr int kFrame34HexDigits = FrameHexDigits(kWg34FrameBits);
constexpr std::size_t kTopByteUnknown = 256;  // the note index past the 256 top bytes

// "00".."99", two characters a number.
constexpr std::array<char, 200> kDecimalPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void WritePair(std::uint32_t below100, char* out) {
    std::memcpy(out, kDecimalPairs.data() + 2 * below100, 2);
}

void WriteDecimal4(std::uint32_t value, char* out) {  // value < 10,000
    WritePair(value / 100, out);
    WritePair(value % 100, out + 2);
}

void WriteDecimal8(std::uint32_t value, char* out) {  // value < 100,000,000
    WriteDecimal4(value / 10'000, out);
    WriteDecimal4(value % 10'000, out + 4);
}

void WriteDecimal10(std::uint32_t value, char* out) {  // any 32-bit value
    WritePair(value / 100'000'000, out);
    WriteDecimal8(value % 100'000'000, out + 2);
}

void WriteDecimal3(std::uint32_t value, char* out) {  // value < 1,000
    out[0] = static_cast<char>('0' + value / 100);
    WritePair(value % 100, out + 1);
}

void WriteDecimal5(std::uint32_t value, char* out) {  // value < 100,000
    out[0] = static_cast<char>('0' + value / 10'000);
    WriteDecimal4(value % 10'000, out + 1);
}

void WriteHex(std::uint64_t value, int digits, char* out) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kHexDigits[value & 0xFU];
        value >>= 4;
    }
}

// The frame of a card value in H10301 or H10306.
std::uint64_t CardFrame(const CardFormat& format, std::uint32_t bits) {
    return EncodeFrame(format, FieldsOfCardValue(format, bits));
}

// 1 to `maxDigits` decimal digits and nothing else.
bool PlainDecimal(std::string_view text, std::size_t maxDigits, std::uint64_t& value) {
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (const char c : text) {
        if (!IsDecimalDigit(c)) return false;
        value = value * 10U + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

std::optional<std::size_t> FastColumnText(Column column, const CardValue& value, char* out) {
    const std::uint32_t bits = value.bits;
    switch (column) {
        case Column::Wg34:
            if (!value.topByteKnown) return std::nullopt;
            WriteDecimal10(bits, out);
            return kWg34Digits;
        case Column::Hex:
            if (!value.topByteKnown) return std::nullopt;
            WriteHex(bits, static_cast<int>(kCardHexDigits), out);
            return kCardHexDigits;
        case Column::Wg26:
            WriteDecimal3(FacilityGroup(bits), out);
            WriteDecimal5(CardGroup(bits), out + kFacilityGroupDigits);
            return kWg26Digits;
        case Column::Facility: WriteDecimal3(FacilityGroup(bits), out); return kFacilityGroupDigits;
        case Column::Card: WriteDecimal5(CardGroup(bits), out); return kCardGroupDigits;
        case Column::FacilityCard:
            WriteDecimal3(FacilityGroup(bits), out);
            out[kFacilityGroupDigits] = kFacilityCardSeparator;
            WriteDecimal5(CardGroup(bits), out + kFacilityGroupDigits + 1);
            return kWg26Digits + 1;
        case Column::Wg26Hex: WriteHex(bits & kWg26DataMask, static_cast<int>(kWg26HexDigits), out); return kWg26HexDigits;
        case Column::Frame26:
            WriteHex(CardFrame(H10301Format(), bits & kWg26DataMask), kFrame26HexDigits, out);
            return kFrame26HexDigits;
        case Column::Frame34:
            if (!value.topByteKnown) return std::nullopt;
            WriteHex(CardFrame(H10306Format(), bits), kFrame34HexDigits, out);
            return kFrame34HexDigits;
        case Column::Input:
        case Column::Reading:
        case Column::Note:
        case Column::Format:
        case Column::Bits:
        case Column::Fc:
        case Column::Cn:
        case Column::Frame:
        case Column::FrameBin:
        case Column::Parity:
        case Column::Confidence:
        case Column::Fields:
        case Column::Layout:
        case Column::ReadAs:
        case Column::Verdict: break;
    }
    return 0;
}

bool FastReadCard(InputForm form, std::string_view text, std::optional<std::uint8_t> topByte, CardValue& value,
                  bool& wg26ZeroFilled) {
    wg26ZeroFilled = false;
    switch (form) {
        case InputForm::Wg34: {
            std::uint64_t number = 0;
            if (!PlainDecimal(text, kWg34Digits, number) || number > kMaxCardNumber) return false;
            value = CardValue{static_cast<std::uint32_t>(number), true};
            return true;
        }
        case InputForm::Hex: {
            // Unseparated digits fill the bytes from the right, so they read as one hex number.
            if (text.empty() || text.size() > kCardHexDigits) return false;
            std::uint32_t number = 0;
            for (const char c : text) {
                const int digit = HexDigitValue(c);
                if (digit < 0) return false;
                number = (number << kBitsPerHexDigit) | static_cast<std::uint32_t>(digit);
            }
            value = CardValue{number, true};
            return true;
        }
        case InputForm::Wg26: {
            std::uint64_t number = 0;
            if (!PlainDecimal(text, kWg26Digits, number)) return false;
            const auto facility = static_cast<std::uint32_t>(number / kCardGroupsPerFacility);
            const auto card = static_cast<std::uint32_t>(number % kCardGroupsPerFacility);
            if (facility > kMaxFacilityGroup || card > kMaxCardGroup) return false;
            const std::uint32_t low = (facility << kCardGroupBits) | card;
            value = topByte ? CardValue{(std::uint32_t{*topByte} << kWg26DataBits) | low, true} : CardValue{low, false};
            wg26ZeroFilled = text.size() < kWg26Digits;
            return true;
        }
        case InputForm::Frame26:
        case InputForm::Frame34:
        case InputForm::Frame:
        case InputForm::FcCn:
        case InputForm::Auto: return false;
    }
    return false;
}

namespace {

// A JSON row's key goes into one fixed piece before its cell: a column name
// too long for it is a fault of the build, not of a row.
constexpr bool EveryJsonKeyFits(std::size_t pieceBytes) {
    constexpr std::size_t kQuotesColonAndSeparator = 4;  // ,"name":
    return std::all_of(kAllColumns.begin(), kAllColumns.end(), [pieceBytes](Column column) {
        return ColumnName(column).size() + kQuotesColonAndSeparator <= pieceBytes;
    });
}

}  // namespace

std::unique_ptr<FastRowWriter> FastRowWriter::ForOptions(const BatchOptions& options) {
    if ((options.format != OutputFormat::Csv && options.format != OutputFormat::Jsonl) || !options.fastRows ||
        options.allReadings || options.readerMode || options.columns.empty())
        return nullptr;
    if (std::find(options.columns.begin(), options.columns.end(), Column::Reading) != options.columns.end())
        return nullptr;
    if (options.from != InputForm::Wg34 && options.from != InputForm::Hex && options.from != InputForm::Wg26)
        return nullptr;
    return std::unique_ptr<FastRowWriter>(new FastRowWriter(options, options.format == OutputFormat::Jsonl));
}

FastRowWriter::FastRowWriter(const BatchOptions& options, bool json)
    : from_(options.from), topByte_(options.topByte), reverseBytes_(options.reverseBytes), json_(json) {
    static_assert(EveryJsonKeyFits(kPieceBytes), "a column name is too long for a fast JSON row's key piece");
    bool first = true;
    for (const Column column : options.columns) {
        Step step{column};
        if (json_) {
            std::string key = first ? "{\"" : ",\"";
            key += ColumnName(column);
            key += "\":";
            step.beforeSize = key.size();
            std::memcpy(step.before.data(), key.data(), step.beforeSize);
        } else {
            step.commaAfter = true;
        }
        first = false;
        steps_.push_back(step);
    }
    // CSV: the empty error cell after the last comma; JSON: no error key on a row that converted.
    std::memcpy(end_.data(), json_ ? "}\n" : "\r\n", end_.size());

    const bool wantsNote =
        std::find(options.columns.begin(), options.columns.end(), Column::Note) != options.columns.end();
    std::size_t longestNote = 0;
    if (wantsNote) {
        // Every note a fast row can carry, as the column builder writes it.
        const std::array noteColumn{Column::Note};
        ColumnBuilder builder(noteColumn);
        CardTexts texts;
        notes_.resize(2 * (kTopByteUnknown + 1));
        for (const bool zeroFilled : {false, true}) {
            CardRead read;
            read.wg26ZeroFilled = zeroFilled;
            for (std::size_t top = 0; top <= kTopByteUnknown; ++top) {
                const CardValue value = top == kTopByteUnknown
                                            ? CardValue{0, false}
                                            : CardValue{static_cast<std::uint32_t>(top) << kWg26DataBits, true};
                builder.Build(value, read, texts);
                std::string& cell = notes_[(zeroFilled ? kTopByteUnknown + 1 : 0) + top];
                if (json_)
                    AppendJsonString(cell, texts.note);
                else
                    AppendCsvField(cell, texts.note);
                longestNote = std::max(longestNote, cell.size());
            }
        }
    }
    constexpr std::size_t kQuotesAndComma = 3;
    constexpr std::size_t kMaxInputText = kWg34Digits;  // the longest text FastReadCard takes
    for (const Step& step : steps_)
        maxRow_ += kPieceBytes + kQuotesAndComma +
                   (step.column == Column::Note ? longestNote : std::max(kMaxFastColumnText, kMaxInputText));
    maxRow_ += end_.size();
}

void FastRowWriter::WriteCell(Column column, std::string_view input, const CardValue& value, bool wg26ZeroFilled,
                              char*& at) const {
    if (column == Column::Note) {
        const std::size_t top = value.topByteKnown ? value.bits >> kWg26DataBits : kTopByteUnknown;
        const std::string& note = notes_[(wg26ZeroFilled ? kTopByteUnknown + 1 : 0) + top];
        std::memcpy(at, note.data(), note.size());
        at += note.size();
        return;
    }
    // The input went through FastReadCard: plain digits, which need no quoting or escaping.
    if (json_) *at++ = '"';
    if (column == Column::Input) {
        std::memcpy(at, input.data(), input.size());
        at += input.size();
    } else if (const auto length = FastColumnText(column, value, at)) {
        at += *length;
    } else if (json_) {
        std::memcpy(at - 1, "null", 4);
        at += 3;
        return;
    }
    if (json_) *at++ = '"';
}

bool FastRowWriter::Row(std::string_view text, RowBuffer& out) {
    CardValue value;
    bool wg26ZeroFilled = false;
    if (!FastReadCard(from_, text, topByte_, value, wg26ZeroFilled)) return false;
    if (reverseBytes_) value = ApplyReading(value, Reading::BytesReversed);
    char* at = out.Room(maxRow_);
    for (const Step& step : steps_) {
        std::memcpy(at, step.before.data(), kPieceBytes);
        at += step.beforeSize;
        WriteCell(step.column, text, value, wg26ZeroFilled, at);
        if (step.commaAfter) *at++ = ',';
    }
    std::memcpy(at, end_.data(), sizeof end_);
    at += sizeof end_;
    out.Commit(at);
    return true;
}

void RowBuffer::Append(std::string_view text) {
    if (text.empty()) return;  // also keeps an empty buffer from being touched
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    Commit(at + text.size());
}

void RowBuffer::Grow(std::size_t bytes) {
    const std::size_t capacity = std::max(size_ + bytes, 2 * capacity_);
    // Left uninitialised, as make_unique_for_overwrite would (which wasm's libc++ lacks).
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

}  // namespace kavrino::cli
