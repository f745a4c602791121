/*
 * Holds the option names, format and encoding names, help texts and message patterns behind
 * exporting cards to a table. The patterns are filled through fmt::runtime, which does not check
 * them while compiling: the number and order of the {} have to match the arguments where they are
 * used, and a pattern with more {} than arguments throws when its message is due. The usage errors
 * carry no program name, as they are wrapped in a further pattern when reported, while the reports
 * near the end start with it and close with their own newline.
 */
#pragma once

// The texts of kavrino-cli's exports for an access system: the options, the
// encodings, and their errors and reports.

#include <string_view>

namespace kavrino::cli::texts {

// These strings do double duty: they look up whether an option was given and are printed in the
// errors about it, so a renamed option changes both together.
inline constexpr std::string_view kOptionEncoding = "--encoding";
inline constexpr std::string_view kOptionNoHeader = "--no-header";
inline constexpr std::string_view kOptionHeader = "--header";
inline constexpr std::string_view kOptionOutput = "--output";
inline constexpr std::string_view kOptionPeople = "--people";
inline constexpr std::string_view kOptionInput = "--input";
inline constexpr std::string_view kOptionInputColumn = "--input-column";

inline constexpr std::string_view kFormatTsv = "tsv";
inline constexpr std::string_view kFormatXlsx = "xlsx";

// Compared with the value of --encoding as written. Whatever is neither utf-8-bom nor gbk there is
// written as plain UTF-8.
inline constexpr std::string_view kEncodingUtf8 = "utf-8";
inline constexpr std::string_view kEncodingUtf8Bom = "utf-8-bom";
inline constexpr std::string_view kEncodingGbk = "gbk";

// Opens with a semicolon because it continues a sentence begun elsewhere; it does not read as a
// help text alone.
inline constexpr std::string_view kHelpFormatExports =
    "; tsv (the same, tab-separated) or xlsx (one sheet, every card number a text cell, to --output FILE or "
    "to standard output when that is not a terminal)";
inline constexpr std::string_view kHelpEncoding =
    "With --format csv or tsv: utf-8 (the default), utf-8-bom (with a byte order mark, for Excel) or gbk (as "
    "Excel saves CSV on a Chinese Windows; a row with a character GBK cannot hold fails)";
inline constexpr std::string_view kHelpNoHeader = "With --format csv, tsv or xlsx: no header row";
// The example shows the whole syntax: items are split at every comma, and the first = of an item
// ends its column. A header name can thus hold an = but no comma.
inline constexpr std::string_view kHelpHeader =
    "With --format csv, tsv or xlsx: header names of your own, COLUMN=NAME separated by commas, written exactly "
    "as given (e.g. wg34=卡号,facility=设施码); COLUMN is a column of --columns, error, or a column of the "
    "person list by its header";
inline constexpr std::string_view kHelpOutput =
    "Write to FILE instead of standard output: to a new file beside it, renamed to FILE once complete";
inline constexpr std::string_view kHelpPeople =
    "A person list to pair with the cards in order (xlsx, or CSV or tab-separated text in UTF-8 or GBK, with a "
    "header row): each row carries the person's columns before the card's, or those --columns names where it names "
    "them. With --format csv, tsv or xlsx; a count that differs is reported and exits 1, the pairs still written";
inline constexpr std::string_view kHelpInput =
    "Read the cards from FILE: an xlsx file (its first sheet; see --input-column) or text, one card a line";
inline constexpr std::string_view kHelpInputColumn =
    "With an xlsx --input: the column of the cards, by letter (B) or by its header in the first row; by default "
    "the first column with a cell that reads as a card";

// Usage errors.
inline constexpr std::string_view kUsageXlsxToTerminal =
    "--format xlsx writes a file, not text for a terminal: give --output FILE, or send standard output to a file";
// Takes the option at fault, so one text serves --no-header, --header and --people.
inline constexpr std::string_view kUsageNeedsExportFormat = "{} applies only to --format csv, tsv and xlsx";
inline constexpr std::string_view kUsageEncodingNeedsText = "--encoding applies only to --format csv and tsv";
inline constexpr std::string_view kUsageBadHeaderItem = "--header: '{}' is not COLUMN=NAME";
// First the unknown key, then the names a key may have, joined by a comma and a space.
inline constexpr std::string_view kUsageUnknownHeaderColumn = "--header: '{}' is not an output column (columns: {})";
// Takes a finished sentence, kErrorNotGbk or kErrorNotUtf8 already filled in for the header
// concerned.
inline constexpr std::string_view kUsageHeaderNotGbk = "--encoding gbk: {}";
inline constexpr std::string_view kUsageNotWithLearn =
    "--format tsv and xlsx, --encoding, --header, --output, --people and --input apply to a batch, not to --learn";
// The pairing counts rows as cards: if one card gave two rows, the second would take the next
// person, and everyone after would be shifted.
inline constexpr std::string_view kUsagePeopleOneRowACard =
    "--people pairs one card with one person: not with --all-readings, --from auto, or --from frame without "
    "--wiegand or --layout (which give several rows a card)";
inline constexpr std::string_view kUsageInputAndCards = "--input and CARD arguments: give the cards one way";
inline constexpr std::string_view kUsageInputColumnNeedsXlsx = "--input-column applies only to an xlsx --input";
// Filled with the unknown name, the card columns --from allows, and the person list's headers, in
// that order.
inline constexpr std::string_view kUsageUnknownColumnWithPeople =
    "unknown column '{}' in --columns (columns: {}; the person list's: {})";
inline constexpr std::string_view kUsagePersonColumnTwice = "column '{}' of the person list is given twice in --columns";
inline constexpr std::string_view kUsageNoCardColumn =
    "--columns needs at least one card column beside the person list's (columns: {})";
inline constexpr std::string_view kUsageBadPeople = "--people {}: {}";
inline constexpr std::string_view kUsageBadInput = "--input {}: {}";
inline constexpr std::string_view kUsageBadOutput = "--output {}: {}";

// Row errors and reports.
inline constexpr std::string_view kErrorNotGbk = "{} holds {}, which GBK cannot hold (use --encoding utf-8-bom)";
// Has one {} where kErrorNotGbk has two, since bytes that are not UTF-8 have no character to name.
inline constexpr std::string_view kErrorNotUtf8 = "{} holds bytes that are not UTF-8, which GBK cannot be written from";
// The number is the person's row in the list's own file, not the place among the people, so that
// it can be looked up there.
inline constexpr std::string_view kReportPersonWithoutCard = "{}: --people: row {} ({}) has no card\n";
inline constexpr std::string_view kReportCardWithoutPerson = "{}: card {} ('{}') has no person in --people\n";
inline constexpr std::string_view kReportCountsDiffer = "{}: --people has {} people and the input {} cards\n";
// The cell is given as in a spreadsheet, column letters and then the sheet's row number, such as
// B7.
inline constexpr std::string_view kReportDigitsLost =
    "{}: --input: cell {} is the number {}, shown in scientific notation: its last digits are lost (format the "
    "column as text and type the cards again)\n";
// Tells the batch to call a card's place a row when the cards come from a sheet, together with the
// sheet row the first one stands in.
inline constexpr std::string_view kWhereSheetRow = "row";
inline constexpr std::string_view kWriteFileFailed = "{}: cannot write {}: {}\n";

}  // namespace kavrino::cli::texts
