// What only kavrino-cli.exe must get right: Windows' C library would turn
// every "\n" written into "\r\n" and end the input at a Ctrl-Z byte, and the
// narrow argv holds only what the ANSI code page can spell. Run against the
// .exe under wine, beside the program tests every build runs.

#include <gtest/gtest.h>

#include <string>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

TEST(CliOnWindows, RowsEndInExactlyTheLineEndsOfTheirFormat) {
    const auto csv = RunCli({"--format", "csv", "--columns", "wg34"}, "13961168\n");
    EXPECT_EQ(csv.exitStatus, 0) << csv.err;
    EXPECT_EQ(csv.out, "wg34,error\r\n0013961168,\r\n");

    const auto jsonl = RunCli({"--format", "jsonl", "--columns", "wg34"}, "13961168\n");
    EXPECT_EQ(jsonl.exitStatus, 0) << jsonl.err;
    EXPECT_EQ(jsonl.out, "{\"wg34\":\"0013961168\"}\n");

    const auto report = RunCli({"--columns", "wg34"}, "12x\n");
    EXPECT_EQ(report.exitStatus, 1);
    EXPECT_EQ(report.err, "kavrino-cli: line 1: '12x' is not a valid integer value\n");
}

TEST(CliOnWindows, ACtrlZByteInTheInputIsABadLineNotTheEnd) {
    const auto result = RunCli({"--format", "csv", "--columns", "input,wg34"}, "13961168\n\x1A\n7\r\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out,
              "input,wg34,error\r\n"
              "13961168,0013961168,\r\n"
              "\x1A,,'\x1A' is not a valid integer value\r\n"
              "7,0000000007,\r\n");
    EXPECT_EQ(result.err, "kavrino-cli: line 2: '\\x1A' is not a valid integer value\n");
}

TEST(CliOnWindows, ArgumentsOutsideTheAnsiCodePageArriveAsUtf8) {
    // 卡号 ("card number") and an emoji beyond UTF-16's basic plane.
    const std::string card = "\xE5\x8D\xA1\xE5\x8F\xB7\xF0\x9F\x92\xB3";
    const auto result = RunCli({"--format", "jsonl", "--columns", "input,wg34", card});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "{\"input\":\"" + card + "\",\"wg34\":null,\"error\":\"'" + card +
                              "' is not a valid integer value\"}\n");
}

}  // namespace
}  // namespace kavrino::cli::testing
