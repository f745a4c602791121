/*
 * Holds the words and sentences of the command line tool as compile-time string constants, with no
 * logic of its own. Some are bare identifiers that a user types or a program reads back, such as
 * option, form, format and column names; the others are sentences, many of them format strings
 * whose {} places the caller fills. For those, the number, order and kind of the places are a
 * contract with each call, so a place added, removed or moved here needs the same change where the
 * text is used. Some texts are fragments that go into a place of another text or follow it, which
 * is why a few start with a blank or end without a full stop.
 */
#pragma once

// Every text kavrino-cli prints: names on the command line, column names,
// reading tags, row notes and row errors. Error formats take the input text
// as their first argument.

#include <string_view>

namespace kavrino::cli::texts {

// inline gives the constants in this header one definition across all source files that include
// it, and constexpr lets them be used where a constant expression is needed, as a format string
// checked at compile time must be.
inline constexpr std::string_view kProgramName = "kavrino-cli";

// Option names.
inline constexpr std::string_view kOptionHelpShort = "-h";
inline constexpr std::string_view kOptionHelp = "--help";
inline constexpr std::string_view kOptionVersion = "--version";
inline constexpr std::string_view kOptionFrom = "--from";
inline constexpr std::string_view kOptionReaderMode = "--reader-mode";
inline constexpr std::string_view kOptionTopByte = "--top-byte";
inline constexpr std::string_view kOptionReverseBytes = "--reverse-bytes";
inline constexpr std::string_view kOptionAllReadings = "--all-readings";
inline constexpr std::string_view kOptionColumns = "--columns";
inline constexpr std::string_view kOptionFormat = "--format";
inline constexpr std::string_view kOptionCsvRaw = "--csv-raw";
inline constexpr std::string_view kOptionWiegand = "--wiegand";
inline constexpr std::string_view kOptionLayout = "--layout";
inline constexpr std::string_view kOptionFormatsFile = "--formats-file";
inline constexpr std::string_view kOptionBits = "--bits";
inline constexpr std::string_view kOptionListFormats = "--list-formats";
inline constexpr std::string_view kOptionLearn = "--learn";
inline constexpr std::string_view kOptionMost = "--most";
// Has no dashes because the cards are positional arguments. The option table still needs a name
// for them, and CliOption::name holds this one.
inline constexpr std::string_view kOptionCards = "CARD";

// Input forms, --from.
inline constexpr std::string_view kFormWg34 = "wg34";
// Several forms share their spelling with a column (wg34, hex, wg26, frame26, frame34, frame).
// They stay separate constants because one names how a line is read and the other what a row
// shows, so either can change alone.
inline constexpr std::string_view kFormHex = "hex";
inline constexpr std::string_view kFormWg26 = "wg26";
inline constexpr std::string_view kFormFrame26 = "frame26";
inline constexpr std::string_view kFormFrame34 = "frame34";
inline constexpr std::string_view kFormFrame = "frame";
inline constexpr std::string_view kFormFcCn = "fc-cn";
inline constexpr std::string_view kFormAuto = "auto";

// Output formats, --format.
inline constexpr std::string_view kFormatTable = "table";
inline constexpr std::string_view kFormatCsv = "csv";
inline constexpr std::string_view kFormatJsonl = "jsonl";

// Columns, --columns; also the CSV header and the JSON keys.
inline constexpr std::string_view kColumnInput = "input";
inline constexpr std::string_view kColumnReading = "reading";
inline constexpr std::string_view kColumnWg34 = "wg34";
inline constexpr std::string_view kColumnHex = "hex";
inline constexpr std::string_view kColumnWg26 = "wg26";
inline constexpr std::string_view kColumnFacility = "facility";
inline constexpr std::string_view kColumnCard = "card";
// The facility and card groups in one cell. The card number 12345678 is 00BC614E in hex; BC is
// facility 188 and 614E is card 24910, so the cell is 188:24910.
inline constexpr std::string_view kColumnFacilityCard = "facility_card";
inline constexpr std::string_view kColumnWg26Hex = "wg26_hex";
inline constexpr std::string_view kColumnFrame26 = "frame26";
inline constexpr std::string_view kColumnFrame34 = "frame34";
inline constexpr std::string_view kColumnNote = "note";
// From here to layout the columns describe a row read in a card format, and asking for one with a
// plain card number form is a usage error (kUsageFormatColumnsNeedForm). fc and cn are the numbers
// in whatever format the row has, while facility and card above are the WG26 groups, which stay
// empty outside H10301 and H10306 rows.
inline constexpr std::string_view kColumnFormat = "format";
inline constexpr std::string_view kColumnBits = "bits";
inline constexpr std::string_view kColumnFc = "fc";
inline constexpr std::string_view kColumnCn = "cn";
inline constexpr std::string_view kColumnFrame = "frame";
inline constexpr std::string_view kColumnFrameBin = "frame_bin";
inline constexpr std::string_view kColumnParity = "parity";
inline constexpr std::string_view kColumnConfidence = "confidence";
inline constexpr std::string_view kColumnFields = "fields";
inline constexpr std::string_view kColumnLayout = "layout";
// read_as and verdict exist only with --from auto, where a line can be read several ways and a row
// has to say which way it shows; kUsageReadAsNeedsAuto refuses them elsewhere.
inline constexpr std::string_view kColumnReadAs = "read_as";
inline constexpr std::string_view kColumnVerdict = "verdict";
// Not among the columns --columns offers: csv adds it last and jsonl uses it as the key of a
// failed row's message.
inline constexpr std::string_view kColumnError = "error";

// Reading tags.
inline constexpr std::string_view kReadingAsRead = "as-read";
// The turned readings of the card 00BC614E show the difference: reversing its bytes gives
// 4E61BC00, reversing all 32 bits gives 72863D00, and inverting each bit gives FF439EB1.
inline constexpr std::string_view kReadingBytesReversed = "bytes-reversed";
inline constexpr std::string_view kReadingBitsReversed = "bits-reversed";
inline constexpr std::string_view kReadingInverted = "inverted";

// Notes; several in one row are joined by kNoteSeparator.
inline constexpr std::string_view kNoteSeparator = "; ";
// WG26 holds 24 bits of data, so the top 8 of a 32-bit card number are lost. The place {:02X}
// takes an integer, not a string, and prints two upper-case digits: 5 becomes 05.
inline constexpr std::string_view kNoteTopByteDropped = "WG26 drops top byte {:02X}";
inline constexpr std::string_view kNoteTopByteUnknown = "top byte unknown: give --top-byte for the WG34 columns";
// Tells the user that a line given as a WG34 decimal number was taken as hex because of its
// prefix: $FF is 255 and 0x1F is 31.
inline constexpr std::string_view kNoteReadAsHex = "read as hex";
// The 8 digits are 3 for the facility and 5 for the card, so the fill on the left decides where
// the groups split: 1812345 becomes 01812345, facility 18 and card 12345.
inline constexpr std::string_view kNoteWg26ZeroFilled = "zero-filled to 8 digits";
// Takes the length in bits. Bytes can only be swapped when the length is a multiple of 8; a 26-bit
// frame is 3 bytes and 2 bits over, so it keeps its order.
inline constexpr std::string_view kNoteBytesNotReversed = "{} bits are not whole bytes: read as it is";

// What a table shows for a value that is not known (the WG34 columns of a
// WG26 reading without a top byte).
inline constexpr std::string_view kTableUnknownValue = "-";
// Marks a failure inside a table, which has no separate error member as jsonl has; the message of
// the row follows it directly, hence the blank at the end.
inline constexpr std::string_view kTableErrorPrefix = "error: ";

// Row errors.
inline constexpr std::string_view kErrorEmptyLine = "empty line";
// Differs from its neighbours in argument order: the limit in bytes comes first and then only the
// start of the line, so that a huge line is not echoed whole.
inline constexpr std::string_view kErrorLineTooLong = "line longer than {} bytes, starting '{}'";
inline constexpr std::string_view kErrorWg34OutOfRange =
    "'{}' is outside 0 to 4294967295, the range of a 32-bit card number";
inline constexpr std::string_view kErrorHexNotDigit = "'{}' is not a hex card number: '{}' is not a hex digit";
inline constexpr std::string_view kErrorHexNoDigits = "'{}' is not a hex card number: no hex digits";
// Digits without separators are counted together and separated ones byte by byte, which is why the
// same 32-bit limit has two messages: at most 8 digits here, at most 4 bytes in the next.
inline constexpr std::string_view kErrorHexTooManyDigits = "'{}' has more than 8 hex digits";
inline constexpr std::string_view kErrorHexTooManyBytes = "'{}' has more than 4 bytes";
// Takes the whole line and then the byte at fault. In 1A:2B3 the second byte has three digits, so
// splitting it would be a guess about where the next byte starts.
inline constexpr std::string_view kErrorHexLongByte = "'{}': byte '{}' has more than 2 hex digits";
inline constexpr std::string_view kErrorHexEmptyByte = "'{}': a separator has no byte on one side";
inline constexpr std::string_view kErrorWg26NotDigits = "'{}' is not a WG26 number: expected up to 8 decimal digits";
// This and the card range take only the number, not the line; kErrorWg26Groups puts the quoted
// line in front. 25600001 splits into 256 and 00001, and the facility group fails because it must
// fit one byte.
inline constexpr std::string_view kErrorWg26FacilityRange = "facility group {} is above 255";
inline constexpr std::string_view kErrorWg26CardRange = "card group {} is above 65535";
inline constexpr std::string_view kErrorWg26Groups = "'{}': {}";
inline constexpr std::string_view kErrorFrameNotDigits =
    "'{}' is not a Wiegand frame: expected hex digits, or 0b and binary digits";
// Takes the line, the frame's length, the digits needed and the digits found. In binary each digit
// is one bit, so a 26-bit frame needs exactly 26 and leading zeros cannot be left out.
inline constexpr std::string_view kErrorFrameBinaryLength = "'{}': a {}-bit frame needs {} binary digits, not {}";
inline constexpr std::string_view kErrorFrameTooLong = "'{}' is longer than {} bits";
// A wrapper: the second place takes a whole reason, such as kErrorParityBit, so the same reason
// can also stand in texts that quote the line differently.
inline constexpr std::string_view kErrorFrameParity = "'{}': {}";
// Takes the number of the parity bit, kParityEven or kParityOdd, and the bits it covers, giving
// for example: parity bit 26 is wrong (odd parity over bits 14-25).
inline constexpr std::string_view kErrorParityBit = "parity bit {} is wrong ({} parity over bits {})";
inline constexpr std::string_view kParityEven = "even";
inline constexpr std::string_view kParityOdd = "odd";
// Takes the line, the length, the digits needed, the digits found and the length again for the
// hint. The digits needed are the bits divided by 4, rounded up: 26 bits take 7 and 34 bits take
// 9.
inline constexpr std::string_view kErrorFrameHexLength =
    "'{}': a {}-bit frame is written with {} hex digits, not {} (--bits {} reads it with leading zeros)";
inline constexpr std::string_view kErrorNoFormatOfBits = "'{}': no card format has {} bits (see --list-formats)";
// Used where only the digit count is known, so the length is a range: d digits hold 4d-3 to 4d
// bits, and 7 digits mean 25 to 28. kErrorNoFormatOfBits serves a length that is exact.
inline constexpr std::string_view kErrorNoFormatForDigits =
    "'{}': no card format fits {} hex digits, which hold {} to {} bits (see --list-formats; --bits N sets the length)";
// This text and the two after it differ in how much was tried: the candidate formats of the
// length, the same candidates in every turned reading too, and one named format in every reading.
// Keep them apart, or the user is told that something was tried which was not.
inline constexpr std::string_view kErrorNoCandidatePasses = "'{}': no card format of its length passes its parity check";
inline constexpr std::string_view kErrorNoReadingPasses =
    "'{}': no card format of its length passes its parity check, as read or turned any way";
inline constexpr std::string_view kErrorNoReadingPassesFormat =
    "'{}': {} fails its parity check as read and turned every way";
// Takes the line, the format and the names of its numbers, which kFieldNameJoin can link. A format
// with a single number has the next text instead, since separators would make no sense there.
inline constexpr std::string_view kErrorFieldsExpected =
    "'{}': {} takes its {} numbers in decimal, separated by /, a comma, a colon or blanks";
inline constexpr std::string_view kErrorFieldExpected = "'{}': {} takes its {} number in decimal";
// Takes the line, the field's name, the value, the largest value, the field's width and the
// format. The largest value is 2 to the power of the width, less 1: a 16-bit field ends at 65535.
inline constexpr std::string_view kErrorFieldRange = "'{}': {} {} is outside 0 to {}, its {} bits in {}";
inline constexpr std::string_view kFieldNameJoin = " and ";
// A tail for a sentence about the expected numbers, so it brings its own leading blank and
// brackets. It names the fields that may be left out and are then 0.
inline constexpr std::string_view kErrorFieldsOptional = " (then {}, 0 where left out)";
inline constexpr std::string_view kErrorFixedBit = "fixed bit {} is wrong (always {})";
// --reader-mode: a line that does not fit the reader's mode. Each takes the
// line as typed and the mode's id; most end with what the mode types for a card.
inline constexpr std::string_view kErrorReaderNotDigit =
    "'{0}': '{2}' is not a decimal digit, where a reader in mode {1} types one (like {3})";
// The reader mode texts number their places so that the arguments can stay in one order (line,
// mode, then the details) while the sentence names the character before the mode. Numbered and
// plain {} places cannot be mixed in one format string, so a place added here needs a number too.
inline constexpr std::string_view kErrorReaderNotHexDigit =
    "'{0}': '{2}' is not a hex digit, where a reader in mode {1} types one (like {3})";
inline constexpr std::string_view kErrorReaderNotNumber =
    "'{0}': '{2}' is neither a decimal digit nor /, a comma, a colon or a blank, which a reader in mode {1} "
    "types (like {3})";
// Places 2 and 3 are the length found and the length expected, each already worded by
// kReaderCharacter or kReaderCharacters, so that a single one reads as 1 character and not 1
// characters.
inline constexpr std::string_view kErrorReaderLength = "'{0}': {2} where a reader in mode {1} types {3} (like {4})";
inline constexpr std::string_view kReaderCharacter = "1 character";
inline constexpr std::string_view kReaderCharacters = "{} characters";
inline constexpr std::string_view kErrorReaderNoComma =
    "'{0}': no comma after the 3 digits of the facility group, where a reader in mode {1} types one (like {2})";
inline constexpr std::string_view kErrorReaderNoSeparator =
    "'{0}': not two numbers, the facility and the card, separated by /, a comma, a colon or blanks, as a reader "
    "in mode {1} types them (like {2})";
// Place 2 takes a finished reason about the group out of range; the limits 255 and 65535 are fixed
// words here because the two groups hold 8 and 16 bits.
inline constexpr std::string_view kErrorReaderGroups =
    "'{0}': {2}; a reader in mode {1} types at most 255 for the facility and 65535 for the card";
inline constexpr std::string_view kErrorReaderValueRange = "'{0}' is above {2}, the most a reader in mode {1} types";
inline constexpr std::string_view kErrorReaderParity = "'{0}': {2}, in the {3}-bit frame a reader in mode {1} types";

// The parity column.
inline constexpr std::string_view kParityOk = "ok";
// The parity column of a printed line whose numbers disagree.
inline constexpr std::string_view kParityPrintedDisagree = "numbers disagree";

// --list-formats: the label, then the id (and aliases) and length; each field
// with its bits and range; the parity bits in the order they are computed.
// The format lines take the label, id, aliases and bits.
inline constexpr std::string_view kListFormat = "{0}\n  id: {1}, {3} bits\n";
// Takes the same four arguments as kListFormat, which skips place 2, the aliases. A caller can
// therefore pass one argument list to either text and choose only by whether there are aliases.
inline constexpr std::string_view kListFormatAliases = "{0}\n  id: {1} (also {2}), {3} bits\n";
inline constexpr std::string_view kListAliasJoin = ", ";
// Takes the field's name, its first and last bit and its largest value. A field in bits 2-9 is 8
// bits wide and runs from 0 to 255.
inline constexpr std::string_view kListField = "  {}: bits {}-{}, 0 to {}\n";
inline constexpr std::string_view kListParity = "  parity: {}\n";
// One parity bit of the line; several are linked with kListParityThen. The order matters because a
// later parity bit may cover an earlier one, so it can be computed only after it.
inline constexpr std::string_view kListParityBit = "bit {} {} over bits {}";
inline constexpr std::string_view kListParityThen = ", then ";
// The place follows the word none directly, so what is put there must bring its own blank or
// punctuation.
inline constexpr std::string_view kListNoParity = "  parity: none{}\n";
inline constexpr std::string_view kListLayout = "  layout: {}\n";
// Takes the confidence word and then the sentence explaining it, one of the four below. The same
// levels order the candidates of a frame: verified, documented, reference, then the user's own.
inline constexpr std::string_view kListConfidence = "  confidence: {} ({})\n";
inline constexpr std::string_view kListSource = "  source: {}\n";
inline constexpr std::string_view kConfidenceVerified = "a public frame with its printed numbers decodes with parity ok";
inline constexpr std::string_view kConfidenceDocumented = "two independent public sources agree on every bit";
inline constexpr std::string_view kConfidenceReference = "one public source only";
inline constexpr std::string_view kConfidenceCustom = "your own layout";

// --learn: its columns beside format, parity, layout and note, their words, and its reports.
inline constexpr std::string_view kColumnRank = "rank";
inline constexpr std::string_view kColumnUnexplained = "unexplained";
inline constexpr std::string_view kColumnExplains = "explains";
inline constexpr std::string_view kColumnMoreSamples = "more_samples";
inline constexpr std::string_view kColumnFails = "fails";

// The parity column: every check passes in every sample (texts::kParityOk),
// the layout has no parity or fixed bit, or some check fails in some sample.
inline constexpr std::string_view kLearnParityNone = "none";
inline constexpr std::string_view kLearnParityFails = "fails";
// The fails column: where the sample is, the sample, why it fails.
inline constexpr std::string_view kLearnFails = "{} {} ({}): {}";

// Reports on standard error.
inline constexpr std::string_view kLearnReportSample = "{}: {} {}: {}\n";
inline constexpr std::string_view kLearnReport = "{}: {}\n";
// Goes with exit status 1. Rows are still printed in this case, but they are near misses, so the
// report is what tells them from a real result; kLearnReportNothingNear covers the case with no
// rows to show.
inline constexpr std::string_view kLearnReportNoLayout =
    "{}: no layout explains all {} samples; the nearest are listed, each with the first sample it fails\n";
inline constexpr std::string_view kLearnReportNothingNear =
    "{}: no layout explains all {} samples, and none explains any of them\n";
// Takes the number found before the number listed: with 14 matching layouts and the limit at 10 it
// says that 14 explain every sample and the best 10 are listed.
inline constexpr std::string_view kLearnReportCut = "{}: {} layouts explain every sample; the best {} are listed (--most N)\n";
// One refused sample line stops the learning altogether, since a layout that explains only the
// remaining samples could be taken for one that explains them all.
inline constexpr std::string_view kLearnReportRefused = "{}: nothing learned: {} sample line(s) refused\n";
inline constexpr std::string_view kLearnErrorTooManySamples = "more than {} samples: learn from fewer";
inline constexpr std::string_view kLearnMoreWideSamples = " (and in {} more sample(s))";

// Where a row came from, and the message on standard error.
inline constexpr std::string_view kWhereLine = "line";
inline constexpr std::string_view kWhereArgument = "argument";
inline constexpr std::string_view kRowErrorReport = "{}: {} {}: {}\n";

// Usage and I/O errors.
inline constexpr std::string_view kUsageUnknownColumn = "unknown column '{}' in --columns (columns: {})";
inline constexpr std::string_view kUsageNoColumns = "--columns needs at least one column";
inline constexpr std::string_view kUsageBadTopByte = "--top-byte needs one byte in hex (00 to FF), not '{}'";
// Only 26-bit data lacks the top byte. wg34, hex and frame34 hold the whole 32-bit number, so a
// top byte given beside them could contradict the one in the card.
inline constexpr std::string_view kUsageTopByteNotNeeded =
    "--top-byte applies only to --from wg26, frame26, frame and fc-cn (its H10301 rows)";
// The reader modes without the card's top byte.
inline constexpr std::string_view kUsageTopByteNotInMode =
    "--top-byte applies with --reader-mode only to the modes that do not carry the card's top byte: {}";
inline constexpr std::string_view kUsageWiegandNeedsForm = "--wiegand applies only to --from frame and --from fc-cn";
inline constexpr std::string_view kUsageUnknownWiegand = "unknown card format '{}' in --wiegand (formats: {}; see --list-formats)";
inline constexpr std::string_view kUsageFcCnNeedsWiegand = "--from fc-cn needs --wiegand ID: the format the numbers are in";
// The upper limit is an argument rather than a fixed word, so the message follows the limit the
// caller checks against.
inline constexpr std::string_view kUsageBadBits = "--bits {} is not a frame length: 1 to {} bits";
inline constexpr std::string_view kUsageBitsNeedsFrame = "--bits applies only to --from frame";
// Takes the length given, the format and the format's own length: --bits 34 beside H10301 is
// refused because that format has 26.
inline constexpr std::string_view kUsageBitsNotFormat = "--bits {} does not fit --wiegand {}, which has {} bits";
inline constexpr std::string_view kUsageReverseBytesOfCards =
    "--reverse-bytes applies to card numbers, not to --from frame, fc-cn or auto (--all-readings turns frames)";
inline constexpr std::string_view kUsageAllReadingsOf =
    "--all-readings applies to card numbers and --from frame, not to --from fc-cn or auto (auto tries every "
    "reading itself)";
inline constexpr std::string_view kUsageFormatColumnsNeedForm =
    "column '{}' needs --from frame or --from fc-cn (columns: {})";
inline constexpr std::string_view kUsageReadAsNeedsAuto = "column '{}' needs --from auto (columns: {})";
inline constexpr std::string_view kUsageLayoutNeedsForm = "--layout applies only to --from frame and --from fc-cn";
inline constexpr std::string_view kUsageBadLayout = "--layout: {}";
inline constexpr std::string_view kUsageBadFormatsFile = "--formats-file {}: {}";
inline constexpr std::string_view kUsageLearnAlone =
    "--learn reads sample lines FRAME PRINTED of its own: --from, --wiegand and --layout do not apply";
inline constexpr std::string_view kUsageBadMost = "--most {} is not a count of layouts: 1 to {}";
inline constexpr std::string_view kUsageMostNeedsLearn = "--most applies only to --learn";
inline constexpr std::string_view kUsageCsvRawNotCsv = "--csv-raw applies only to --format csv";
// Takes the program's name and one of the usage texts above, which therefore carry no line end of
// their own. Usage errors end with exit status 2.
inline constexpr std::string_view kUsageReport = "{}: {}\nRun with --help for more information.\n";
// The command line's own errors, in the words kavrino-cli has always given them.
inline constexpr std::string_view kArgumentsReport = "{}\nRun with --help for more information.\n";
// Singular and plural are whole sentences, because both the noun and the verb change with the
// number of arguments left over.
inline constexpr std::string_view kArgumentNotExpected = "The following argument was not expected: {}";
inline constexpr std::string_view kArgumentsNotExpected = "The following arguments were not expected: {}";
// The second place is the word for the value as the help shows it, such as kHelpText: --format: 1
// required TEXT missing.
inline constexpr std::string_view kArgumentValueMissing = "{}: 1 required {} missing";
// The doubled braces are escapes that print one brace each, and the pair between them is the place
// for the allowed values. The third argument thus appears inside literal braces.
inline constexpr std::string_view kArgumentNotInSet = "{}: {} not in {{{}}}";
inline constexpr std::string_view kArgumentRepeated = "{}: At Most 1 required but received {}";
inline constexpr std::string_view kArgumentNotConverted = "Could not convert: {} = {}";
inline constexpr std::string_view kArgumentExcludes = "{} excludes {}";
inline constexpr std::string_view kArgumentWithValue = "{} {}";  // an option with its value, in an error
// The second place takes the reason for the failure. Both this text and kWriteFailed end with
// their own line break, and input or output trouble counts as exit status 1, not as a usage error.
inline constexpr std::string_view kReadFailed = "{}: cannot read standard input: {}\n";
inline constexpr std::string_view kWriteFailed = "{}: cannot write standard output: {}\n";
// Anything else that stops a batch (memory running out), with what it says.
inline constexpr std::string_view kBatchStopped = "{}: stopped: {}\n";

// Command-line help. kHelpFormat takes the table's two cell limits.
inline constexpr std::string_view kHelpDescription =
    "Converts access-control card numbers in batch: WG34 decimal, hex bytes, WG26 (facility + card) and "
    "Wiegand frames with their parity bits.";
// With the program's name and kOptionCards it gives: Usage: kavrino-cli [OPTIONS] [CARD...].
inline constexpr std::string_view kHelpUsage = "Usage: {} [OPTIONS] [{}...]";  // the program, the cards
inline constexpr std::string_view kHelpPositionals = "Positionals:";
inline constexpr std::string_view kHelpOptions = "Options:";
inline constexpr std::string_view kHelpExcludes = " Excludes:";
// Stands in for the value's name when CliOption::valueName is empty; the option's kind decides
// between this, kHelpNumber and kHelpCount.
inline constexpr std::string_view kHelpText = "TEXT";      // a text value with no name of its own
inline constexpr std::string_view kHelpNumber = "INT";     // and a number's
inline constexpr std::string_view kHelpCount = "UINT";     // and a count's
inline constexpr std::string_view kHelpMany = " ...";      // after the cards' value
inline constexpr std::string_view kHelpHelp = "Print this help message and exit";
inline constexpr std::string_view kHelpVersion = "Display program version information and exit";
inline constexpr std::string_view kHelpCards =
    "Cards to convert; with none, each line of standard input is one card";
// The compiler joins the pieces with nothing between them, so each piece must end with its own
// blank where a word follows. The same holds for the other long texts below.
inline constexpr std::string_view kHelpFrom =
    "Input form: wg34 (decimal card number 0 to 4294967295, the default), hex (up to 8 hex digits, bytes "
    "optionally separated by blanks or colons), wg26 (up to 8 digits: facility 0-255 then card 0-65535), "
    "frame26 or frame34 (a raw Wiegand frame in hex, or 0b and its bits in binary; parity is checked), "
    "frame (a frame of any card format: in the one --wiegand or --layout names, else one row each format its "
    "length fits, with its parity verdict, ranked), fc-cn (facility and card numbers, 666/31337, then any other "
    "field of the format, in the format --wiegand or --layout names) or auto (whatever the line holds: a WG34 or "
    "WG26 number, facility and card numbers, a card's printed line \"0012345678 188,12345\", hex bytes, a frame, "
    "a card's data without its parity bits; one row each way it can be read, ranked, with read_as saying which)";
inline constexpr std::string_view kHelpTopByte =
    "With --from wg26 or frame26 (or the H10301 rows of --from frame and fc-cn, or a --reader-mode without it): "
    "the card's top byte in hex (WG26 does not carry it); without it the WG34 columns stay empty";
// Takes the modes, each with what it types for one card, and the modes without the card's top byte.
inline constexpr std::string_view kHelpReaderMode =
    "Read each line as a desk reader set to this output mode types a card, strictly: a line that does not fit "
    "the mode (a character, the length, a separator, a range or the parity) is an error row saying why. The "
    "modes, each with what it types for one card: {}. The columns are --from wg34's; {} do not carry the card's "
    "top byte, so their WG34 columns stay empty without --top-byte";
// One entry in the list that fills the first place of kHelpReaderMode: the mode's id and, in
// quotes, what it types. Entries are linked with kHelpListJoin.
inline constexpr std::string_view kHelpReaderModeExample = "{} \"{}\"";
inline constexpr std::string_view kHelpListJoin = ", ";
inline constexpr std::string_view kHelpWiegand =
    "With --from frame or fc-cn: the card format, by id or alias, case ignored (H10301, H10306, C1000-35, "
    "H10304, H10302, C1000-48 and more, and the names in --formats-file; see --list-formats)";
// Bits count from 1 at the first bit of the frame. The 26-bit frame 0B64895 read with the example
// line gives fc 91 (bits 2-9, 5B) and cn 9290 (bits 10-25, 244A); bits 2-13 hold six ones, so even
// bit 1 is 0, and bits 14-25 hold four, so odd bit 26 is 1.
inline constexpr std::string_view kHelpLayout =
    "With --from frame or fc-cn: your own card format as a layout line, used as --wiegand uses a format, e.g. "
    "\"bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25\": bits=N (1 to 64), fields NAME=a-b (fc facility, cn "
    "card, any other name a field too), even=P:LIST and odd=P:LIST parity bits over bits and ranges (computed in "
    "the order written), one=LIST and zero=LIST fixed bits, skip=LIST bits of any value, optional name=ID and "
    "label=\"...\"; every bit claimed once; its name= is the format column, else custom";
inline constexpr std::string_view kHelpFormatsFile =
    "A file of your own card formats, one layout line a format, each with a name= (# starts a comment); they "
    "join the built-in formats for --wiegand, the candidates of --from frame and auto, and --list-formats";
inline constexpr std::string_view kHelpLearn =
    "Learn a card's layout from sample cards: each line (or CARD argument) is FRAME PRINTED, the frame as read "
    "(hex, with --bits N for its length, or 0b and its bits) and what is printed on the card (FC/CN, or CN "
    "alone); d hex digits are tried as 4d-3 to 4d bits; blank lines and lines starting with # are skipped; at "
    "most 10000 samples, all of one length. Prints the layouts that explain every sample, ranked (a built-in "
    "format first), with what the samples leave undecided and how many more cards would settle it; exit "
    "status 1 when none explains them all (the nearest are shown, each with the sample it fails)";
// The default is written out as a word here, while CommandLineValues::most starts from
// kDefaultLearnedLayouts; a change to that constant has to be made in this text too.
inline constexpr std::string_view kHelpMost = "With --learn: at most N layouts (default 10)";
// The case it serves: 00B64895 has 8 digits, which stand for 29 to 32 bits, so a 26-bit frame
// padded like that is found only with --bits 26.
inline constexpr std::string_view kHelpBits =
    "With --from frame: the frame's length in bits, for a hex frame written with more digits than its length needs";
inline constexpr std::string_view kHelpListFormats =
    "Print every card format (id, aliases, bits, fields with their ranges, parity bits, layout line, confidence: "
    "verified, documented or reference, and public source) and exit; with --format jsonl as data";
inline constexpr std::string_view kHelpReverseBytes =
    "Reverse the bytes of each card as read (readers that send the least significant byte first)";
inline constexpr std::string_view kHelpAllReadings =
    "For each card, one row a reading: as-read, bytes-reversed, bits-reversed, inverted (data lines D0/D1 "
    "swapped), each with parity-correct frames; with --from frame, the frame turned each of those ways (bytes "
    "are reversed only in a frame of whole bytes) and read in every format of its length, a group a reading";
inline constexpr std::string_view kHelpColumns =
    "Comma-separated columns, in the order wanted: input, reading, wg34, hex, wg26, facility, card, facility_card "
    "(facility:card in one cell, e.g. 188:24910), wg26_hex, frame26, frame34, note (default: all but reading and "
    "facility_card; reading is added with --all-readings); with --from frame "
    "or fc-cn also format, bits, fc, cn, frame, frame_bin, parity, confidence, fields (every field as name=value), "
    "layout (the format's layout line) (default: input, format, bits, fc, cn, frame, parity, wg34, wg26, note; "
    "the card columns are empty but in H10301 and H10306 rows); with --from auto also read_as and verdict (the "
    "line's verdict) (default: input, verdict, read_as, format, confidence, fc, cn, frame, parity, frame34, wg34, "
    "wg26, note); with --people also the person list's columns by their header, each once, where named (by "
    "default all of them, first)";
// A format string, unlike most help texts: the first place is the limit for an ordinary cell, the
// second the one for a note or error. A literal brace added to this text would have to be doubled.
inline constexpr std::string_view kHelpFormat =
    "Output: table (aligned, with a header; for a terminal: control characters shown as \\x1B and the like, a "
    "cell longer than {} characters, a note or error longer than {}, shortened in the middle with an ellipsis), "
    "csv (RFC 4180, header row, CRLF line ends, an error column last; an input or error cell starting with "
    "=, +, -, @, tab or CR gets a leading ' so that a spreadsheet does not run it as a formula) or jsonl (one "
    "JSON object a line; an \"error\" member on a failed row). csv and jsonl hold every text whole";
inline constexpr std::string_view kHelpCsvRaw =
    "With --format csv: write the input and error cells exactly as read, without the leading ' (for programs "
    "that read the CSV back)";
// Printed as it stands, with no places to fill; the double line breaks divide it into paragraphs.
// It spells out rules that other code carries out (ranking, the exit statuses, the 0b exception
// for 7 or 9 characters), so a change to that behaviour needs a change here as well.
inline constexpr std::string_view kHelpFooter =
    "Every input line gives one row (or one group with --all-readings), in input order. Line ends (LF or "
    "CRLF) and surrounding blanks and tabs are removed first; a UTF-8 byte order mark at the start is "
    "skipped. A WG34 number is read by the converter window's integer rules (so \"$FF\" and \"0x1F\" are hex, "
    "noted in the note column); a WG26 number of fewer than 8 digits is zero-filled on the left. A hex frame "
    "may start with 0x; one starting with 0b is read as binary and must have exactly 26 or 34 bits, except "
    "one of exactly 7 (frame26) or 9 (frame34) characters, which is hex as kavrino-cli writes it (\"0B64895\"). "
    "Values "
    "that are not known (WG34 columns of a WG26 reading without --top-byte) are empty in csv, null in jsonl "
    "and \"-\" in a table. A card that fails gives a row with its error, and a report on standard error "
    "naming its line (or argument) number; the other cards still convert. Give cards that start with \"-\" "
    "after \"--\".\n\n"
    "With --from frame and no --wiegand, each line gives one row for each card format its length fits (d hex "
    "digits: 4d-3 to 4d bits; 0b and N digits: N bits; --bits N: N bits), each with its parity verdict; the line "
    "fails only when none passes. Candidates are ranked by one rule: those whose checks (parity and fixed bits) "
    "pass; then those whose checks fail, fewest failing bits first; then those that nothing checks, a format with "
    "neither parity nor fixed bits (\"no parity: any frame of this length fits\"); within each, by confidence: "
    "verified (a public frame with its printed numbers decodes), documented (two public sources agree), "
    "reference (one source), your own; then in the table's order, the most common first. With --from auto the "
    "readings of a line are ranked by the same rule (a printed line whose numbers disagree fails one check), "
    "those that are exact first within each; the verdict column gives the line's verdict (\"H10301: parity ok\", "
    "or \"no format's checks pass; nearest: H10301, bit 26 fails\"). When no format's checks pass as read, the "
    "frame is also read as other readers send it (read backwards: bytes or bits reversed; D0/D1 swapped: bits "
    "inverted), and those that then pass are listed after the rest. Full-width characters and the ideographic space, as a Chinese input method types them, read as "
    "ASCII with --from auto and --reader-mode (noted in the note column) and in --learn's samples. In jsonl, bits, fc, cn and the fields are numbers.\n\n"
    "Exit status: 0 all cards converted, 1 some card failed (or input/output failed), 2 usage error.";

}  // namespace kavrino::cli::texts
