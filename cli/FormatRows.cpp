/*
 * Turns typed field numbers or a logged frame into rows, one for each format tried, and prints a
 * format catalog as text or as JSON lines. For a frame, FrameFormats first reads the digits and
 * picks the formats whose length they fit; ReadFrameRows and ReadFrameRowsEveryWay then decode the
 * frame in each, rank the rows and fail when none passes its checks. Field numbers go the other
 * way: ReadFieldsRow checks them against the format and encodes the frame. A row points at its
 * CardFormat and does not own it, so the format must outlive the row.
 */
#include "FormatRows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>

#include "CardShape.h"
#include "CardTexts.h"
#include "CliTexts.h"
#include "JsonText.h"
#include "RowFormats.h"

namespace kavrino::cli {
namespace {


// Returns false so that a caller can set the error and leave in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// The fields a text must give: the facility (where there is one) and the
// card; the others may be left out.
std::size_t RequiredFieldCount(const CardFormat& format) {
    std::size_t count = 0;
    for (const FormatField& field : format.fields)
        if (field.role != FieldRole::Other) ++count;
    return count;
}

// Fields with the role Other are gathered apart and added at the end in the optional wording, so
// they come last here even if the layout names one earlier.
std::string FieldNames(const CardFormat& format) {
    std::string names;
    std::string others;
    for (const FormatField& field : format.fields) {
        std::string& list = field.role == FieldRole::Other ? others : names;
        if (!list.empty()) list += texts::kFieldNameJoin;
        list += field.word;
    }
    if (!others.empty()) names += fmt::format(fmt::runtime(texts::kErrorFieldsOptional), others);
    return names;
}

std::string_view ParityName(Parity parity) { return parity == Parity::Even ? texts::kParityEven : texts::kParityOdd; }

std::string_view ConfidenceMeaning(Confidence confidence) {
    switch (confidence) {
        case Confidence::Verified: return texts::kConfidenceVerified;
        case Confidence::Documented: return texts::kConfidenceDocumented;
        case Confidence::Reference: return texts::kConfidenceReference;
        case Confidence::Custom: return texts::kConfidenceCustom;
    }
    // Reached only by a value outside the enumerators; such a format gets the same wording as a
    // custom one.
    return texts::kConfidenceCustom;
}

// The length errors of a frame text read in one format; empty when it fits.
std::string FrameLengthError(const CardFormat& format, std::string_view text, bool lengthFixed, const FrameText& read) {
    // The empty string is the sign of success here, and FrameFormats tests for it.
    if (FrameTextFits(read, format.bits, lengthFixed)) return {};
    // In binary text each digit is one bit, so the digit count is itself the length to report
    // against the format's bits.
    if (read.binary) return fmt::format(texts::kErrorFrameBinaryLength, text, format.bits, format.bits, read.digits);
    // Hex digits give the length only when no bit count was set, so only then is a wrong number of
    // digits the fault. Otherwise the value itself needs more bits than the format has.
    if (!lengthFixed && read.digits != FrameHexDigits(format.bits))
        return fmt::format(texts::kErrorFrameHexLength, text, format.bits, FrameHexDigits(format.bits), read.digits,
                           format.bits);
    return fmt::format(texts::kErrorFrameTooLong, text, format.bits);
}

// The frame read from `text` and the formats to read it in: the one chosen,
// or every format its length fits. Returns false, with `error` set, when the
// text is not a frame or no format fits.
bool FrameFormats(const FormatChoice& choice, std::string_view text, FrameText& read,
                  std::vector<const CardFormat*>& formats, std::string& error) {
    formats.clear();
    // A chosen format's own length wins over frameBits, which then only marks the length as fixed.
    // 0 means the length is unknown, and 0 is then passed on as the digit count too.
    const int knownBits = choice.format != nullptr ? choice.format->bits : choice.frameBits;
    if (ReadFrameText(text, knownBits == 0 ? 0 : FrameHexDigits(knownBits), read) != FrameTextError::None)
        return Fail(error, fmt::format(texts::kErrorFrameNotDigits, text));
    const bool lengthFixed = choice.frameBits != 0;
    if (choice.format != nullptr) {
        error = FrameLengthError(*choice.format, text, lengthFixed, read);
        if (!error.empty()) return false;
        formats.push_back(choice.format);
        return true;
    }
    // Without a catalog the candidates are the built-in formats alone.
    const FormatCatalog& catalog = choice.catalog != nullptr ? *choice.catalog : BuiltInCatalog();
    for (const CardFormat* format : catalog.All())
        if ((!lengthFixed || format->bits == choice.frameBits) && FrameTextFits(read, format->bits, lengthFixed))
            formats.push_back(format);
    if (!formats.empty()) return true;
    // Binary digits name one exact length, so the message can give it; hex digits without a fixed
    // length only give a range, further down.
    if (read.binary) return Fail(error, fmt::format(texts::kErrorNoFormatOfBits, text, read.digits));
    if (lengthFixed) {
        // Tells two faults apart: formats of this length exist but the value is too long for them,
        // or there is no format of this length at all.
        const bool formatOfLength = std::any_of(catalog.All().begin(), catalog.All().end(),
                                                [&](const CardFormat* format) { return format->bits == choice.frameBits; });
        if (formatOfLength) return Fail(error, fmt::format(texts::kErrorFrameTooLong, text, choice.frameBits));
        return Fail(error, fmt::format(texts::kErrorNoFormatOfBits, text, choice.frameBits));
    }
    // A hex digit holds four bits and the first may need only one of them, so 7 digits stand for 7
    // * 4 - 3 = 25 up to 28 bits.
    return Fail(error, fmt::format(texts::kErrorNoFormatForDigits, text, read.digits,
                                   read.digits * kBitsPerHexDigit - (kBitsPerHexDigit - 1),
                                   read.digits * kBitsPerHexDigit));
}

// An empty list counts as no pass.
bool AnyPasses(std::span<const FormatRow> rows) {
    return std::any_of(rows.begin(), rows.end(), [](const FormatRow& row) { return row.wrongChecks == 0; });
}

}  // namespace

// Bit i of `wrong` stands for check i, counting the parity bits first and the fixed bits after
// them. With two parity bits and one fixed bit, binary 101 names the first parity bit and the
// fixed bit. The shift needs fewer than 64 checks.
std::string WrongParityText(const CardFormat& format, std::uint64_t wrong) {
    std::string errors;
    for (std::size_t i = 0; i < CheckCount(format); ++i) {
        if ((wrong & (std::uint64_t{1} << i)) == 0) continue;
        if (!errors.empty()) errors += texts::kNoteSeparator;
        if (i < format.parity.size()) {
            const ParityBit& bit = format.parity[i];
            fmt::format_to(std::back_inserter(errors), fmt::runtime(texts::kErrorParityBit), bit.position,
                           ParityName(bit.parity), PositionsInWords(format.bits, bit.coverMask));
        } else {
            // Past the parity bits, the index starts again from 0 in the fixed bits: with two
            // parity bits, check 2 is fixed[0].
            const FixedBit& bit = format.fixed[i - format.parity.size()];
            fmt::format_to(std::back_inserter(errors), fmt::runtime(texts::kErrorFixedBit), bit.position,
                           bit.one ? 1 : 0);
        }
    }
    return errors;
}

bool ReadFieldsRow(const CardFormat& format, std::string_view text, FormatRow& row, std::string& error) {
    FieldNumbersText numbers;
    const bool read = ReadFieldNumbersText(text, numbers);
    const std::size_t count = numbers.count;
    // The upper bound also keeps the loop below inside format.fields, so it must be tested before
    // any number is stored.
    if (!read || count < RequiredFieldCount(format) || count > format.fields.size()) {
        if (format.fields.size() == 1)
            return Fail(error, fmt::format(texts::kErrorFieldExpected, text, format.id, FieldNames(format)));
        return Fail(error, fmt::format(texts::kErrorFieldsExpected, text, format.id, FieldNames(format)));
    }
    // A new row drops what an earlier line left, so a field that is left out does not keep an old
    // number. From here on a failure leaves the row half filled, and it is of use only when true
    // is returned.
    row = FormatRow{&format};
    for (std::size_t i = 0; i < count; ++i) {
        const FormatField& field = format.fields[i];
        row.fields[i] = numbers.values[i];
        // The stored value alone may not show that the typed number overflowed, so the flag is
        // tested as well: tooLarge of binary 10 refuses the second number whatever values[1]
        // holds. The message quotes the number as typed for the same reason.
        if (row.fields[i] > FieldMax(field) || (numbers.tooLarge & (std::uint32_t{1} << i)) != 0)
            return Fail(error, fmt::format(texts::kErrorFieldRange, text, field.word, numbers.texts[i], FieldMax(field),
                                           field.length, format.id));
    }
    // Encoding has to wait until every typed number has passed its range check, since the frame is
    // built from all the fields together.
    row.frame = EncodeFrame(format, row.fields);
    return true;
}

bool ReadFrameRows(const FormatChoice& choice, std::string_view text, std::vector<FormatRow>& rows,
                   std::string& error) {
    rows.clear();
    FrameText read;
    std::vector<const CardFormat*> formats;
    if (!FrameFormats(choice, text, read, formats, error)) return false;
    // With a format chosen, a wrong check is an error that names the wrong bits, and no row is
    // given. Candidates are treated more gently below: a failing one stays in the list as long as
    // another passes.
    if (choice.format != nullptr) {
        const FormatRow row = ReadInFormat(*choice.format, read.frame);
        if (row.wrongChecks != 0)
            return Fail(error, fmt::format(texts::kErrorFrameParity, text, WrongParityText(*choice.format, row.wrongChecks)));
        rows.push_back(row);
        return true;
    }
    for (const CardFormat* format : formats) rows.push_back(ReadInFormat(*format, read.frame));
    // Never one picked silently: all of them, ranked.
    RankReadings(rows);
    // Tested only after the rows are filled and ranked, so a caller that gets false can still show
    // them.
    if (!AnyPasses(rows)) return Fail(error, fmt::format(texts::kErrorNoCandidatePasses, text));
    return true;
}

// The text is read and the formats picked once; each reading then adds one group of rows, one for
// each format. Unlike ReadFrameRows, a chosen format whose checks fail still leaves its rows
// behind.
bool ReadFrameRowsEveryWay(const FormatChoice& choice, std::string_view text, std::vector<FormatRow>& rows,
                           std::vector<Reading>& readings, std::string& error) {
    rows.clear();
    readings.clear();
    FrameText read;
    std::vector<const CardFormat*> formats;
    if (!FrameFormats(choice, text, read, formats, error)) return false;
    // ApplyReading needs the frame's length, so the frame is turned anew for each format and not
    // once for each reading.
    for (const Reading reading : kAllReadings) {
        const std::size_t groupStart = rows.size();
        for (const CardFormat* format : formats)
            rows.push_back(ReadInFormat(*format, ApplyReading(read.frame, format->bits, reading)));
        // Sorts only the rows this reading added, so groups never mix and rows[i] stays matched
        // with readings[i]. Being stable, it keeps the catalog's order among rows that rank equal.
        std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(groupStart), rows.end(), RanksBefore);
        // resize fills only the new places. With three formats the first reading takes places 0 to
        // 2, the second 3 to 5, so readings[4] is the second reading.
        readings.resize(rows.size(), reading);
    }
    // One passing row in any group is enough, so a frame that fails as read can still succeed
    // through another reading.
    if (AnyPasses(rows)) return true;
    if (choice.format != nullptr)
        return Fail(error, fmt::format(texts::kErrorNoReadingPassesFormat, text, choice.format->id));
    return Fail(error, fmt::format(texts::kErrorNoReadingPasses, text));
}

void AppendParityVerdict(std::string& out, const FormatRow& row) {
    if (row.wrongChecks == 0) {
        out += texts::kParityOk;
        return;
    }
    AppendWrongChecks(out, row);
}

// row.format must be set; the names come from it and the values from the row, matched by index.
void AppendFieldsText(std::string& out, const FormatRow& row) {
    for (std::size_t i = 0; i < row.format->fields.size(); ++i) {
        if (i > 0) out += ' ';
        fmt::format_to(std::back_inserter(out), "{}={}", row.format->fields[i].name, row.fields[i]);
    }
}

// Built on the first call and kept until the program ends, so the reference may be held. The
// language makes that first call safe from several threads.
const FormatCatalog& BuiltInCatalog() {
    static const FormatCatalog catalog;
    return catalog;
}

std::string FormatListText(const FormatCatalog& catalog) {
    std::string out;
    for (const CardFormat* listed : catalog.All()) {
        const CardFormat& format = *listed;
        // Joined before the line is written, because whether there are aliases decides which
        // template is used.
        std::string aliases;
        for (const std::string& alias : format.aliases) {
            if (!aliases.empty()) aliases += texts::kListAliasJoin;
            aliases += alias;
        }
        // The template is picked at run time, hence fmt::runtime. Both get the same four
        // arguments, as fmt lets a format string leave one unused. A format without a label is
        // shown by its id.
        fmt::format_to(std::back_inserter(out), fmt::runtime(aliases.empty() ? texts::kListFormat : texts::kListFormatAliases),
                       format.label.empty() ? format.id : format.label, format.id, aliases, format.bits);
        // The last bit is inclusive: a field of 8 bits from bit 2 ends at 2 + 8 - 1 = 9.
        for (const FormatField& field : format.fields)
            fmt::format_to(std::back_inserter(out), fmt::runtime(texts::kListField), field.word, field.firstBit,
                           field.firstBit + field.length - 1, FieldMax(field));
        std::string parity;
        for (const ParityBit& bit : format.parity) {
            if (!parity.empty()) parity += texts::kListParityThen;
            fmt::format_to(std::back_inserter(parity), fmt::runtime(texts::kListParityBit), bit.position,
                           ParityName(bit.parity), PositionsInWords(format.bits, bit.coverMask));
        }
        // A format without parity bits gets a line that says so, while a missing source further
        // down leaves its line out.
        fmt::format_to(std::back_inserter(out), fmt::runtime(parity.empty() ? texts::kListNoParity : texts::kListParity),
                       parity);
        fmt::format_to(std::back_inserter(out), fmt::runtime(texts::kListLayout), LayoutText(format));
        fmt::format_to(std::back_inserter(out), fmt::runtime(texts::kListConfidence), ConfidenceName(format.confidence),
                       ConfidenceMeaning(format.confidence));
        if (!format.source.empty()) fmt::format_to(std::back_inserter(out), fmt::runtime(texts::kListSource), format.source);
    }
    return out;
}

// Builds each object by hand through three small writers, so the order of the calls is the order
// of the members. An empty catalog gives an empty string, and a format without aliases, fields or
// parity bits still gets the empty array.
std::string FormatListJsonl(const FormatCatalog& catalog) {
    std::string out;
    // Keys are plain words: written as they are, with the separator before
    // every member but an object's or array's first.
    const auto key = [&out](std::string_view name, bool first = false) {
        if (!first) out += ',';
        out += '"';
        out += name;
        out += "\":";
    };
    // Only the value goes through AppendJsonString, since it may hold characters that JSON must
    // escape.
    const auto text = [&out](std::string_view name, std::string_view value, bool first = false) {
        if (!first) out += ',';
        out += '"';
        out += name;
        out += "\":";
        AppendJsonString(out, value);
    };
    // std::to_string promotes the small integer types to int, so even a one-byte number is written
    // as digits and not as a character.
    const auto number = [&key, &out](std::string_view name, auto value, bool first = false) {
        key(name, first);
        out += std::to_string(value);
    };
    for (const CardFormat* listed : catalog.All()) {
        const CardFormat& format = *listed;
        out += '{';
        text("id", format.id, true);
        key("aliases");
        out += '[';
        for (std::size_t i = 0; i < format.aliases.size(); ++i) {
            if (i > 0) out += ',';
            AppendJsonString(out, format.aliases[i]);
        }
        out += ']';
        text("label", format.label);
        number("bits", format.bits);
        text("confidence", ConfidenceName(format.confidence));
        text("source", format.source);
        text("layout", LayoutText(format));
        key("fields");
        out += '[';
        for (std::size_t i = 0; i < format.fields.size(); ++i) {
            const FormatField& field = format.fields[i];
            // The comma between objects is written here, so the first member inside must be passed
            // as first or a second comma would follow the brace.
            out += i > 0 ? ",{" : "{";
            text("name", field.name, true);
            number("first_bit", field.firstBit);
            number("last_bit", field.firstBit + field.length - 1);
            number("max", FieldMax(field));
            out += '}';
        }
        out += ']';
        key("parity");
        out += '[';
        for (std::size_t i = 0; i < format.parity.size(); ++i) {
            const ParityBit& bit = format.parity[i];
            out += i > 0 ? ",{" : "{";
            number("bit", bit.position, true);
            text("parity", ParityName(bit.parity));
            text("covers", PositionList(format.bits, bit.coverMask));
            out += '}';
        }
        // The only line break of the object, which keeps each format on a line of its own.
        out += "]}\n";
    }
    return out;
}

}  // namespace kavrino::cli
