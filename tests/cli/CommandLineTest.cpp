// kavrino-cli's reader of its command line (CommandLine.h), held to the values,
// the options given, and the help, version and usage errors it has always
// given, byte for byte: what a script calling kavrino-cli sees must not
// change under it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "CliTexts.h"
#include "CommandLine.h"

namespace kavrino::cli {
namespace {

// --help, in its layout: the names in a column of 30, a name too long for it
// on a line of its own, then the option's help from the table.
std::string ExpectedHelp() {
    struct Line {
        std::string_view left;
        std::string_view option;
    };
    const std::vector<Line> options = {
        {"-h,--help", "--help"},
        {"--version", "--version"},
        {"--from TEXT:{wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}", "--from"},
        {"--reader-mode ID:{dec10,dec8,dec8-comma,hex8,hex8-reversed,dec10-reversed,hex10,hex6-dec8,fc-cn,frame26,frame34} Excludes: --reverse-bytes --all-readings --wiegand --layout --learn",
         "--reader-mode"},
        {"--top-byte HH", "--top-byte"},
        {"--reverse-bytes Excludes: --reader-mode --all-readings", "--reverse-bytes"},
        {"--all-readings Excludes: --reader-mode --reverse-bytes", "--all-readings"},
        {"--columns LIST", "--columns"},
        {"--format TEXT:{table,csv,jsonl,tsv,xlsx}", "--format"},
        {"--csv-raw", "--csv-raw"},
        {"--encoding TEXT:{utf-8,utf-8-bom,gbk}", "--encoding"},
        {"--no-header", "--no-header"},
        {"--header LIST", "--header"},
        {"--output FILE", "--output"},
        {"--people FILE", "--people"},
        {"--input FILE", "--input"},
        {"--input-column COLUMN", "--input-column"},
        {"--wiegand ID Excludes: --reader-mode --layout", "--wiegand"},
        {"--layout LAYOUT Excludes: --reader-mode --wiegand", "--layout"},
        {"--formats-file FILE", "--formats-file"},
        {"--bits N", "--bits"},
        {"--list-formats", "--list-formats"},
        {"--learn Excludes: --reader-mode", "--learn"},
        {"--most N", "--most"},
    };
    const auto line = [](std::string_view left, std::string_view option) {
        std::string text = "  " + std::string(left);
        text += text.size() >= 30 ? "\n" + std::string(30, ' ') : std::string(30 - text.size(), ' ');
        return text + FindCliOption(option).help + "\n";
    };
    std::string help =
        std::string(texts::kHelpDescription) + "\nUsage: kavrino-cli [OPTIONS] [CARD...]\n\nPositionals:\n";
    help += line("CARD TEXT ...", "CARD");
    help += "\nOptions:\n";
    for (const Line& each : options) help += line(each.left, each.option);
    return help + "\n" + std::string(texts::kHelpFooter) + "\n";
}

// What a reading gave, shortly: the values that are not their defaults and
// the options given, or what the reading stopped with.
std::string Describe(const CommandLineRead& read) {
    if (read.status) {
        std::string text = "exit " + std::to_string(*read.status);
        if (read.output == ExpectedHelp()) text += " [help]";
        else if (!read.output.empty()) text += " out:" + read.output;
        if (!read.report.empty()) text += " err:" + read.report;
        return text;
    }
    const CommandLineValues& v = read.values;
    const CommandLineValues none;
    std::string text;
    const auto add = [&text](std::string_view name, const std::string& value) {
        text += std::string(text.empty() ? "" : " ") + std::string(name) + "=" + value;
    };
    for (const std::string& card : v.cards) add("card", "[" + card + "]");
    if (v.from != none.from) add("from", v.from);
    if (v.readerMode != none.readerMode) add("reader-mode", v.readerMode);
    if (v.topByte != none.topByte) add("top-byte", v.topByte);
    if (v.columns != none.columns) add("columns", v.columns);
    if (v.format != none.format) add("format", v.format);
    if (v.reverseBytes != none.reverseBytes) add("reverse-bytes", std::to_string(v.reverseBytes));
    if (v.allReadings != none.allReadings) add("all-readings", std::to_string(v.allReadings));
    if (v.csvRaw != none.csvRaw) add("csv-raw", std::to_string(v.csvRaw));
    if (v.wiegand != none.wiegand) add("wiegand", v.wiegand);
    if (v.layout != none.layout) add("layout", v.layout);
    if (v.formatsFile != none.formatsFile) add("formats-file", v.formatsFile);
    if (v.frameBits != none.frameBits) add("bits", std::to_string(v.frameBits));
    if (v.listFormats != none.listFormats) add("list-formats", std::to_string(v.listFormats));
    if (v.learn != none.learn) add("learn", std::to_string(v.learn));
    if (v.most != none.most) add("most", std::to_string(v.most));
    text += text.empty() ? "given" : " given";
    for (const auto name : read.given) text += " " + std::string(name);
    return text;
}

struct Case {
    std::vector<std::string> arguments;
    std::string read;  // as Describe gives it
};

TEST(CommandLine, ReadsEveryCommandLineAsItAlwaysHas) {
    const std::vector<Case> cases = {
        {{},
         "given"},
        // What the panels pass.
        {{"--from", "wg34", "--format", "csv", "--columns", "input,wg26,facility,card,note"},
         "columns=input,wg26,facility,card,note format=csv given --from --columns --format"},
        {{"--from", "frame", "--format", "csv", "--columns", "input,format,fc,cn,parity,note"},
         "from=frame columns=input,format,fc,cn,parity,note format=csv given --from --columns --format"},
        {{"--from", "wg34", "--reverse-bytes", "--format", "csv", "--columns", "input,wg34,hex,note"},
         "columns=input,wg34,hex,note format=csv reverse-bytes=1 given --from --reverse-bytes --columns --format"},
        {{"--learn", "--format", "jsonl", "--bits", "26"},
         "format=jsonl bits=26 learn=1 given --format --bits --learn"},
        {{"--learn", "--format", "jsonl", "--bits", "abc"},
         "exit 2 err:Could not convert: --bits = abc\n"
         "Run with --help for more information.\n"},
        {{"--from", "frame", "--wiegand", "H10301", "--formats-file", "my-layouts.txt", "--top-byte", "7b"},
         "from=frame top-byte=7b wiegand=H10301 formats-file=my-layouts.txt "
         "given --from --top-byte --wiegand --formats-file"},
        {{"--from", "fc-cn", "--layout", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25", "--csv-raw", "--format",
          "csv", "--all-readings"},
         "from=fc-cn format=csv all-readings=1 csv-raw=1 layout=bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25 "
         "given --from --all-readings --format --csv-raw --layout"},
        {{"--list-formats", "--format=jsonl"},
         "format=jsonl list-formats=1 given --format --list-formats"},
        {{"--most=3", "--learn", "0x2F623AE 123/4567"},
         "card=[0x2F623AE 123/4567] learn=1 most=3 given --learn --most CARD"},
        // Cards and where options end.
        {{"12", "--format", "csv", "13"},
         "card=[12] card=[13] format=csv given --format CARD"},
        {{"--from", "wg34", "1", "--", "-2", "--from", "-h"},
         "card=[1] card=[-2] card=[--from] card=[-h] given --from CARD"},
        {{"-2", "-", "---x", "--!", "-!"},
         "card=[-2] card=[-] card=[---x] card=[--!] card=[-!] given CARD"},
        // Values of every kind, well and badly formed.
        {{"--from=ninja"},
         "exit 2 err:--from: ninja not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--from", ""},
         "exit 2 err:--from:  not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--from="},
         "exit 2 err:--from: 1 required TEXT:{wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto} missing\n"
         "Run with --help for more information.\n"},
        {{"--from"},
         "exit 2 err:--from: 1 required TEXT:{wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto} missing\n"
         "Run with --help for more information.\n"},
        {{"--columns"},
         "exit 2 err:--columns: 1 required LIST missing\n"
         "Run with --help for more information.\n"},
        {{"--from", "--format"},
         "exit 2 err:--from: --format not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--from=wg34=x"},
         "exit 2 err:--from: wg34=x not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        // An empty value after "=" takes the next argument; an empty number is 0.
        {{"--most=", "--learn"},
         "exit 2 err:Could not convert: --most = --learn\n"
         "Run with --help for more information.\n"},
        {{"--from=", "wg26"},
         "from=wg26 given --from"},
        {{"--most", ""},
         "most=0 given --most"},
        {{"--most=", "", "--learn"},
         "learn=1 most=0 given --learn --most"},
        {{"--from", "wg34", "--from", "hex"},
         "exit 2 err:--from: At Most 1 required but received 2\n"
         "Run with --help for more information.\n"},
        {{"--most", "2", "--most", "3", "--learn"},
         "exit 2 err:--most: At Most 1 required but received 2\n"
         "Run with --help for more information.\n"},
        {{"--bits", "-3", "--from", "frame"},
         "from=frame bits=-3 given --from --bits"},
        {{"--bits", "0x10", "--from", "frame"},
         "from=frame bits=16 given --from --bits"},
        {{"--bits", " 12", "--from", "frame"},
         "from=frame bits=12 given --from --bits"},
        {{"--bits", "+12", "--from", "frame"},
         "from=frame bits=12 given --from --bits"},
        {{"--bits", "010", "--from", "frame"},
         "from=frame bits=8 given --from --bits"},
        {{"--bits", "99999999999", "--from", "frame"},
         "exit 2 err:Could not convert: --bits = 99999999999\n"
         "Run with --help for more information.\n"},
        {{"--bits", "12x", "--from", "frame"},
         "exit 2 err:Could not convert: --bits = 12x\n"
         "Run with --help for more information.\n"},
        {{"--bits", "", "--from", "frame"},
         "from=frame given --from --bits"},
        // -1 wraps to the largest count, which a 32-bit count (the page's) cannot hold.
        {{"--most", "-1", "--learn"},
         sizeof(std::size_t) >= sizeof(std::uint64_t)
             ? "learn=1 most=18446744073709551615 given --learn --most"
             : "exit 2 err:Could not convert: --most = -1\nRun with --help for more information.\n"},
        {{"--most", "1.5", "--learn"},
         "exit 2 err:Could not convert: --most = 1.5\n"
         "Run with --help for more information.\n"},
        {{"--bits", "x", "--from", "wg34", "--from", "hex"},
         "exit 2 err:--from: At Most 1 required but received 2\n"
         "Run with --help for more information.\n"},
        // Flags, with and without a value.
        {{"--reverse-bytes", "--reverse-bytes"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes=true"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes=false"},
         "given --reverse-bytes"},
        {{"--reverse-bytes=false", "--reverse-bytes"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes="},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes=2"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes=-5"},
         "given --reverse-bytes"},
        {{"--reverse-bytes=OFF"},
         "given --reverse-bytes"},
        {{"--reverse-bytes=yes"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--reverse-bytes=0"},
         "given --reverse-bytes"},
        {{"--reverse-bytes=maybe"},
         "exit 2 err:Could not convert: --reverse-bytes = maybe\n"
         "Run with --help for more information.\n"},
        {{"--reverse-bytes=2x"},
         "reverse-bytes=1 given --reverse-bytes"},
        {{"--learn=no", "--most", "3"},
         "most=3 given --learn --most"},
        {{"--csv-raw", "true", "--format", "csv"},
         "card=[true] format=csv csv-raw=1 given --format --csv-raw CARD"},
        {{"--list-formats=1", "--learn=off", "--all-readings=+"},
         "all-readings=1 list-formats=1 given --all-readings --list-formats --learn"},
        // Options that exclude each other.
        {{"--all-readings", "--reverse-bytes"},
         "exit 2 err:--reverse-bytes excludes --all-readings\n"
         "Run with --help for more information.\n"},
        {{"--layout", "a", "--wiegand", "b"},
         "exit 2 err:--wiegand excludes --layout\n"
         "Run with --help for more information.\n"},
        {{"--reader-mode", "hex8-reversed", "--learn"},
         "exit 2 err:--reader-mode excludes --learn\n"
         "Run with --help for more information.\n"},
        {{"--all-readings", "--reader-mode=dec10"},
         "exit 2 err:--reader-mode excludes --all-readings\n"
         "Run with --help for more information.\n"},
        {{"--wiegand", "H10301", "--reader-mode", "fc-cn"},
         "exit 2 err:--reader-mode excludes --wiegand\n"
         "Run with --help for more information.\n"},
        {{"--reader-mode", "hex8", "--reverse-bytes", "--layout", "x"},
         "exit 2 err:--reader-mode excludes --reverse-bytes\n"
         "Run with --help for more information.\n"},
        {{"--reader-mode", "hex8-reversed", "--from", "wg34", "--top-byte", "0C"},
         "reader-mode=hex8-reversed top-byte=0C given --from --reader-mode --top-byte"},
        {{"--from", "auto", "--reader-mode", "dec10"},
         "exit 2 err:--reader-mode excludes --from auto\n"
         "Run with --help for more information.\n"},
        {{"--reader-mode", "HEX8"},
         "exit 2 err:--reader-mode: HEX8 not in {dec10,dec8,dec8-comma,hex8,hex8-reversed,dec10-reversed,hex10,hex6-dec8,fc-cn,frame26,frame34}\n"
         "Run with --help for more information.\n"},
        {{"--reader-mode"},
         "exit 2 err:--reader-mode: 1 required ID:{dec10,dec8,dec8-comma,hex8,hex8-reversed,dec10-reversed,hex10,hex6-dec8,fc-cn,frame26,frame34} missing\n"
         "Run with --help for more information.\n"},
        // Unknown options, and which error comes first.
        {{"--foo"},
         "exit 2 err:The following argument was not expected: --foo\n"
         "Run with --help for more information.\n"},
        {{"--foo", "--bar", "x", "--baz=1"},
         "exit 2 err:The following arguments were not expected: --baz=1 --bar --foo\n"
         "Run with --help for more information.\n"},
        {{"-x"},
         "exit 2 err:The following argument was not expected: -x\n"
         "Run with --help for more information.\n"},
        {{"-xh"},
         "exit 2 err:The following argument was not expected: -xh\n"
         "Run with --help for more information.\n"},
        {{"--Help"},
         "exit 2 err:The following argument was not expected: --Help\n"
         "Run with --help for more information.\n"},
        {{"--h"},
         "exit 2 err:The following argument was not expected: --h\n"
         "Run with --help for more information.\n"},
        {{"--foo=bar"},
         "exit 2 err:The following argument was not expected: --foo=bar\n"
         "Run with --help for more information.\n"},
        {{"--from", "ninja", "--foo"},
         "exit 2 err:--from: ninja not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--foo", "--from"},
         "exit 2 err:--from: 1 required TEXT:{wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto} missing\n"
         "Run with --help for more information.\n"},
        {{"--foo", "--all-readings", "--reverse-bytes"},
         "exit 2 err:--reverse-bytes excludes --all-readings\n"
         "Run with --help for more information.\n"},
        {{"--all-readings", "--reverse-bytes", "--from", "x"},
         "exit 2 err:--from: x not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--foo", "--format", "csv", "--format", "jsonl", "--bits", "x"},
         "exit 2 err:--format: At Most 1 required but received 2\n"
         "Run with --help for more information.\n"},
        {{"--bits", "x", "--from", "ninja"},
         "exit 2 err:--from: ninja not in {wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto}\n"
         "Run with --help for more information.\n"},
        {{"--layout", "x", "--wiegand", "y", "--all-readings", "--reverse-bytes", "--foo"},
         "exit 2 err:--reverse-bytes excludes --all-readings\n"
         "Run with --help for more information.\n"},
        // Help and version, wherever they are.
        {{"--help"},
         "exit 0 [help]"},
        {{"-h"},
         "exit 0 [help]"},
        {{"-hx"},
         "exit 0 [help]"},
        {{"-h=3"},
         "exit 0 [help]"},
        {{"--foo", "-h"},
         "exit 0 [help]"},
        {{"--version"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
        {{"--version=1"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
        {{"--version", "--foo"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
        {{"--bits", "x", "--help"},
         "exit 2 err:Could not convert: --bits = x\n"
         "Run with --help for more information.\n"},
        {{"--bits", "x", "--version"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
        {{"--help", "--from"},
         "exit 2 err:--from: 1 required TEXT:{wg34,hex,wg26,frame26,frame34,frame,fc-cn,auto} missing\n"
         "Run with --help for more information.\n"},
        {{"--help", "--all-readings", "--reverse-bytes"},
         "exit 0 [help]"},
        {{"--from", "x", "--version", "--help"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
        {{"--help", "--version"},
         "exit 0 out:kavrino-cli " KAVRINO_TEST_VERSION "\n"},
    };
    for (const Case& each : cases) {
        std::string shown;
        for (const std::string& argument : each.arguments) shown += " [" + argument + "]";
        EXPECT_EQ(Describe(ReadCommandLine(each.arguments)), each.read) << "arguments:" << shown;
    }
}

TEST(CommandLine, HelpIsLaidOutFromTheTable) { EXPECT_EQ(HelpText(), ExpectedHelp()); }

}  // namespace
}  // namespace kavrino::cli
