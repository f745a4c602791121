#include "BatchConversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <system_error>

#include "BatchWorkers.h"
#include "CliTexts.h"
#include "IntegerText.h"
#include "ShownText.h"

namespace kavrino::cli {
namespace {

// How much of an over-long line its report quotes.
constexpr std::size_t kQuotedPrefixOfLongLine = 40;
constexpr std::size_t kReportBufferSize = std::size_t{1} << 16;

}  // namespace

bool ReadCardAsAsked(const BatchOptions& options, std::string_view text, CardRead& read) {
    if (options.readerMode) return ReadReaderLine(*options.readerMode, text, options.topByte, read);
    return ReadCard(options.from, text, options.topByte, read);
}

std::unique_ptr<RowFormatter> MakeBatchRowFormatter(const BatchOptions& options) {
    return MakeRowFormatter(options.format, options.columns, options.csvEchoCells);
}

RowConverter::RowConverter(const BatchOptions& options, RowFormatter& formatter)
    : options_(options), formatter_(formatter), builder_(options.columns) {}

bool RowConverter::Convert(std::string_view text, bool tooLong, std::string_view whereKind,
                           std::uint64_t whereNumber, std::string& out, std::string& reports) {
    if (tooLong) {
        const std::string_view shown = text.substr(0, kQuotedPrefixOfLongLine);
        return Fail(shown, fmt::format(texts::kErrorLineTooLong, LineReader::kDefaultMaxLineLength, shown),
                    whereKind, whereNumber, out, reports);
    }
    if (IsFormatInputForm(options_.from)) return ConvertFormatRows(text, whereKind, whereNumber, out, reports);
    if (!ReadCardAsAsked(options_, text, read_))
        return Fail(text, read_.error, whereKind, whereNumber, out, reports);
    CardValue value = read_.value;
    Reading single = Reading::AsRead;
    if (options_.reverseBytes) {
        value = ApplyReading(value, Reading::BytesReversed);
        single = Reading::BytesReversed;
    }
    try {
        const std::span<const Reading> readings =
            options_.allReadings ? std::span<const Reading>(kAllReadings) : std::span<const Reading>(&single, 1);
        for (const Reading reading : readings) {
            const Reading applied = options_.allReadings ? reading : Reading::AsRead;
            builder_.Build(ApplyReading(value, applied), read_, texts_);
            formatter_.Row(RowView{text, ReadingTag(reading), &texts_, {}}, out);
        }
    } catch (const EConvertError& error) {
        return Fail(text, error.what(), whereKind, whereNumber, out, reports);
    }
    return true;
}

bool RowConverter::ConvertFormatRows(std::string_view text, std::string_view whereKind, std::uint64_t whereNumber,
                                     std::string& out, std::string& reports) {
    bool passed = false;
    if (text.empty()) {
        formatError_ = texts::kErrorEmptyLine;
        formatRows_.clear();
    } else if (options_.from == InputForm::Auto) {
        return ConvertAutoRows(text, whereKind, whereNumber, out, reports);
    } else if (options_.from == InputForm::FcCn) {
        formatRows_.resize(1);
        passed = ReadFieldsRow(*options_.formats.format, text, formatRows_.front(), formatError_);
        if (!passed) formatRows_.clear();
    } else if (options_.allReadings) {
        passed = ReadFrameRowsEveryWay(options_.formats, text, formatRows_, formatReadings_, formatError_);
    } else {
        passed = ReadFrameRows(options_.formats, text, formatRows_, formatError_);
    }
    // Candidates that all fail their parity check are still shown, each with
    // its verdict; the line fails all the same.
    if (formatRows_.empty()) return Fail(text, formatError_, whereKind, whereNumber, out, reports);
    for (std::size_t i = 0; i < formatRows_.size(); ++i) {
        const FormatRow& row = formatRows_[i];
        builder_.BuildFormat(row, options_.topByte, texts_);
        std::string_view readingTag;
        if (options_.allReadings) {
            const Reading reading = formatReadings_[i];
            readingTag = ReadingTag(reading);
            if (reading == Reading::BytesReversed && row.format->bits % kBitsPerByte != 0) {
                if (!texts_.note.empty()) texts_.note += texts::kNoteSeparator;
                fmt::format_to(std::back_inserter(texts_.note), fmt::runtime(texts::kNoteBytesNotReversed),
                               row.format->bits);
            }
        }
        formatter_.Row(RowView{text, readingTag, &texts_, {}}, out);
    }
    if (!passed) ReportFailure(formatError_, whereKind, whereNumber, reports);
    return passed;
}

bool RowConverter::ConvertAutoRows(std::string_view text, std::string_view whereKind, std::uint64_t whereNumber,
                                   std::string& out, std::string& reports) {
    read_ = CardRead{};  // a card reading of its own carries no note of a typed form
    const FormatCatalog& catalog = options_.formats.catalog != nullptr ? *options_.formats.catalog : BuiltInCatalog();
    const bool passed = ReadEveryWay(text, catalog, autoReadings_, formatError_);
    if (autoReadings_.empty()) return Fail(text, formatError_, whereKind, whereNumber, out, reports);
    texts_.verdict = ReasonsInWords(LineVerdict(autoReadings_));
    for (const AutoReading& reading : autoReadings_) {
        if (reading.frame) {
            // The reading's own note says why it ranks there.
            builder_.BuildFormat(*reading.frame, options_.topByte, texts_, false);
            // A printed line's WG34 number is whole, beyond its H10301 frame's three bytes.
            if (reading.kind == AutoReadKind::Printed) {
                builder_.Build(*reading.card, read_, texts_);
                texts_.cardKnown = true;
                if (!reading.consistent) texts_.parity = texts::kParityPrintedDisagree;
            }
        } else {
            CardValue value = *reading.card;
            if (!value.topByteKnown && options_.topByte)
                value = CardValue{(std::uint32_t{*options_.topByte} << kWg26DataBits) | value.bits, true};
            texts_.format = {};
            texts_.cardKnown = true;
            builder_.Build(value, read_, texts_);
        }
        texts_.readAs = reading.readAs;
        if (!reading.note.empty()) {
            if (!texts_.note.empty()) texts_.note += texts::kNoteSeparator;
            texts_.note += reading.note;
        }
        formatter_.Row(RowView{text, {}, &texts_, {}}, out);
    }
    texts_.readAs = {};
    texts_.verdict.clear();
    if (!passed) ReportFailure(formatError_, whereKind, whereNumber, reports);
    return passed;
}

void RowConverter::ReportFailure(std::string_view message, std::string_view whereKind, std::uint64_t whereNumber,
                                 std::string& reports) {
    fmt::format_to(std::back_inserter(reports), fmt::runtime(texts::kRowErrorReport), texts::kProgramName,
                   whereKind, whereNumber, ShowText(message, ControlCharacters::WrittenOut));
}

bool RowConverter::Fail(std::string_view input, std::string_view message, std::string_view whereKind,
                        std::uint64_t whereNumber, std::string& out, std::string& reports) {
    formatter_.Row(RowView{input, {}, nullptr, message}, out);
    ReportFailure(message, whereKind, whereNumber, reports);
    return false;
}

int RunBatch(const BatchOptions& options, const std::vector<std::string>& cards, int inputFd, int outputFd,
             int reportFd, const RowFormatterFactory& makeFormatter, int* outputError) {
    OutputSink out(outputFd);
    OutputSink reports(reportFd, kReportBufferSize);
    Worker main(options, makeFormatter);
    main.formatter->Begin(out.Buffer());
    bool allConverted = true;

    if (!cards.empty()) {
        std::uint64_t number = options.firstCardNumber;
        for (const std::string& card : cards) {
            if (!main.converter.Convert(TrimLine(card), false, options.cardsWhere, number++, out.Buffer(),
                                        reports.Buffer()))
                allConverted = false;
            out.FlushIfFull();
            reports.FlushIfFull();
        }
    } else {
        LineReader reader(inputFd);
        std::vector<InputLine> lines;
        // The helpers read `lines` and write to `out`: declared after both,
        // they are stopped and joined first, whatever ends this block.
        const unsigned threads = main.formatter->RowsAreIndependent() ? ThreadCount(options) : 1U;
        std::vector<std::unique_ptr<Helper>> helpers;
        for (unsigned i = 1; i < threads; ++i) helpers.push_back(std::make_unique<Helper>(options, makeFormatter));
        std::uint64_t linesBefore = 0;
        Helper* writing = nullptr;  // the helper still writing the last block's end
        // Each block goes out as soon as it is converted, so that rows typed
        // one at a time are answered one at a time.
        const auto endBlock = [&] {
            if (writing != nullptr) writing->Wait();
            writing = nullptr;
            main.formatter->EndOfBlock(out.Buffer());
            reports.Flush();
            out.Flush();
        };
        try {
            while (reader.NextLines(lines)) {
                if (writing != nullptr) {
                    endBlock();
                    if (out.Error() != 0) break;
                }
                main.rows.Clear();
                main.reports.clear();
                if (helpers.empty() || lines.size() < kParallelMinLines) {
                    main.Run(lines, 0, lines.size(), linesBefore + 1);
                    allConverted = allConverted && main.allConverted;
                    reports.Write(main.reports);
                    reports.Flush();
                    out.WriteThrough(main.rows.View());
                    endBlock();
                    if (out.Error() != 0) break;
                } else {
                    // Contiguous shares, written back in input order. This
                    // thread also reads and splits the next block, so it
                    // takes the smaller first share.
                    const std::size_t helperCount = helpers.size();
                    const std::size_t mainShare =
                        lines.size() * kMainShareWeight / (kMainShareWeight + kHelperShareWeight * helperCount);
                    const std::size_t helperShare = (lines.size() - mainShare + helperCount - 1) / helperCount;
                    for (std::size_t i = 0; i < helperCount; ++i) {
                        const std::size_t first = std::min(lines.size(), mainShare + helperShare * i);
                        const std::size_t last = std::min(lines.size(), first + helperShare);
                        helpers[i]->Start(lines, first, last, linesBefore + first + 1);
                    }
                    main.Run(lines, 0, mainShare, linesBefore + 1);
                    allConverted = allConverted && main.allConverted;
                    // The first share goes out while the helpers still convert theirs.
                    reports.Write(main.reports);
                    reports.Flush();
                    out.WriteThrough(main.rows.View());
                    for (std::size_t i = 0; i < helpers.size(); ++i) {
                        const Worker& done = helpers[i]->Wait();
                        allConverted = allConverted && done.allConverted;
                        reports.Write(done.reports);
                        reports.Flush();
                        if (i + 1 < helpers.size()) out.WriteThrough(done.rows.View());
                    }
                    if (out.Error() != 0) break;
                    // The last share goes out on its helper's thread while
                    // this one reads the next block.
                    writing = helpers.back().get();
                    writing->StartWriting(out);
                }
                linesBefore += lines.size();
            }
            endBlock();
        } catch (const std::system_error& error) {
            endBlock();
            main.formatter->End(out.Buffer());
            out.Flush();
            reports.Write(fmt::format(fmt::runtime(texts::kReadFailed), texts::kProgramName, error.code().message()));
            return kExitSomeRowFailed;
        }
    }
    main.formatter->End(out.Buffer());
    reports.Flush();
    out.Flush();
    if (outputError != nullptr) *outputError = out.Error();
    if (out.Error() != 0) {
        reports.Write(fmt::format(fmt::runtime(texts::kWriteFailed), texts::kProgramName,
                                  std::error_code(out.Error(), std::generic_category()).message()));
        return kExitSomeRowFailed;
    }
    return allConverted ? kExitSuccess : kExitSomeRowFailed;
}

}  // namespace kavrino::cli
