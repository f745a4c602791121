// The page's batch module reads kavrino-cli's arguments from the option table
// (TableCommandLine), the programs with CLI11: for every command line both
// must give the same values, the same options given, and the same help,
// version and usage errors, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "TableCommandLine.h"

namespace kavrino::cli {
namespace {

std::string Describe(const CommandLineRead& read) {
    // Once the reading stops, only what it stopped with counts.
    if (read.status)
        return "status " + std::to_string(*read.status) + "\noutput [" + read.output + "]\nreport [" + read.report + "]";
    const CommandLineValues& v = read.values;
    std::string text = "cards";
    for (const std::string& card : v.cards) text += " [" + card + "]";
    text += "\nfrom " + v.from + "\ntop-byte " + v.topByte + "\ncolumns " + v.columns + "\nformat " + v.format;
    text += "\nreverse-bytes " + std::to_string(v.reverseBytes) + "\nall-readings " + std::to_string(v.allReadings);
    text += "\ncsv-raw " + std::to_string(v.csvRaw) + "\nwiegand " + v.wiegand + "\nlayout " + v.layout;
    text += "\nformats-file " + v.formatsFile + "\nbits " + std::to_string(v.frameBits);
    text += "\nlist-formats " + std::to_string(v.listFormats) + "\nlearn " + std::to_string(v.learn);
    text += "\nmost " + std::to_string(v.most) + "\ngiven";
    for (const auto name : read.given) text += " " + std::string(name);
    return text;
}

TEST(CommandLineReaders, TheTableReadsEveryCommandLineAsCli11Does) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        // What the panels pass.
        {"--from", "wg34", "--format", "csv", "--columns", "input,wg26,facility,card,note"},
        {"--from", "frame", "--format", "csv", "--columns", "input,format,fc,cn,parity,note"},
        {"--from", "wg34", "--reverse-bytes", "--format", "csv", "--columns", "input,wg34,hex,note"},
        {"--learn", "--format", "jsonl", "--bits", "26"},
        {"--learn", "--format", "jsonl", "--bits", "abc"},
        {"--from", "frame", "--wiegand", "H10301", "--formats-file", "my-layouts.txt", "--top-byte", "7b"},
        {"--from", "fc-cn", "--layout", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25", "--csv-raw",
         "--format", "csv", "--all-readings"},
        {"--list-formats", "--format=jsonl"},
        {"--most=3", "--learn", "0x2F623AE 123/4567"},
        // Cards and where options end.
        {"12", "--format", "csv", "13"},
        {"--from", "wg34", "1", "--", "-2", "--from", "-h"},
        {"-2", "-", "---x", "--!", "-!"},
        // Values of every kind, well and badly formed.
        {"--from=ninja"},
        {"--from", ""},
        {"--from="},
        {"--from"},
        {"--columns"},
        {"--from", "--format"},
        {"--from=wg34=x"},
        // An empty value after "=" takes the next argument; an empty number is 0.
        {"--most=", "--learn"},
        {"--from=", "wg26"},
        {"--most", ""},
        {"--most=", "", "--learn"},
        {"--from", "wg34", "--from", "hex"},
        {"--most", "2", "--most", "3", "--learn"},
        {"--bits", "-3", "--from", "frame"},
        {"--bits", "0x10", "--from", "frame"},
        {"--bits", " 12", "--from", "frame"},
        {"--bits", "+12", "--from", "frame"},
        {"--bits", "010", "--from", "frame"},
        {"--bits", "99999999999", "--from", "frame"},
        {"--bits", "12x", "--from", "frame"},
        {"--bits", "", "--from", "frame"},
        {"--most", "-1", "--learn"},
        {"--most", "1.5", "--learn"},
        {"--bits", "x", "--from", "wg34", "--from", "hex"},
        // Flags, with and without a value.
        {"--reverse-bytes", "--reverse-bytes"},
        {"--reverse-bytes=true"},
        {"--reverse-bytes=false"},
        {"--reverse-bytes=false", "--reverse-bytes"},
        {"--reverse-bytes="},
        {"--reverse-bytes=2"},
        {"--reverse-bytes=-5"},
        {"--reverse-bytes=OFF"},
        {"--reverse-bytes=yes"},
        {"--reverse-bytes=0"},
        {"--reverse-bytes=maybe"},
        {"--reverse-bytes=2x"},
        {"--learn=no", "--most", "3"},
        {"--csv-raw", "true", "--format", "csv"},
        {"--list-formats=1", "--learn=off", "--all-readings=+"},
        // Options that exclude each other.
        {"--all-readings", "--reverse-bytes"},
        {"--layout", "a", "--wiegand", "b"},
        // Unknown options, and which error comes first.
        {"--foo"},
        {"--foo", "--bar", "x", "--baz=1"},
        {"-x"},
        {"-xh"},
        {"--Help"},
        {"--h"},
        {"--foo=bar"},
        {"--from", "ninja", "--foo"},
        {"--foo", "--from"},
        {"--foo", "--all-readings", "--reverse-bytes"},
        {"--all-readings", "--reverse-bytes", "--from", "x"},
        {"--foo", "--format", "csv", "--format", "jsonl", "--bits", "x"},
        {"--bits", "x", "--from", "ninja"},
        {"--layout", "x", "--wiegand", "y", "--all-readings", "--reverse-bytes", "--foo"},
        // Help and version, wherever they are.
        {"--help"},
        {"-h"},
        {"-hx"},
        {"-h=3"},
        {"--foo", "-h"},
        {"--version"},
        {"--version=1"},
        {"--version", "--foo"},
        {"--bits", "x", "--help"},
        {"--bits", "x", "--version"},
        {"--help", "--from"},
        {"--help", "--all-readings", "--reverse-bytes"},
        {"--from", "x", "--version", "--help"},
        {"--help", "--version"},
    };
    for (const auto& line : lines) {
        std::string shown;
        for (const std::string& argument : line) shown += " [" + argument + "]";
        EXPECT_EQ(Describe(ReadWithTable(line)), Describe(ReadWithCli11(line))) << "arguments:" << shown;
    }
}

}  // namespace
}  // namespace kavrino::cli
