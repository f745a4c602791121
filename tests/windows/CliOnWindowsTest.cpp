// What only kavrino-cli.exe must get right: Windows' C library would turn
// every "\n" written into "\r\n" and end the input at a Ctrl-Z byte, the
// narrow argv holds only what the ANSI code page can spell, and a write to a
// pipe whose reader has gone just fails. Run against the .exe under wine,
// beside the program tests every build runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// `kavrino-cli.exe ... | more`, then quitting more: the reader of standard
// output goes after the first page, while the program still has rows to write.
TEST(CliOnWindows, AClosedOutputPipeEndsTheProgramQuietlyWithTheStatusLinuxShellsReport) {
    TemporaryFile input;
    std::string cards;
    for (int line = 0; line < 200'000; ++line) cards += "13961168\n";
    input.Write(cards);

    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int in = open(input.Path().c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (const int fd : {in, out[0], out[1], err[0], err[1]}) close(fd);
        execl(KAVRINO_CLI_PATH, KAVRINO_CLI_PATH, "--format", "csv", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    char page[4096];
    EXPECT_GT(read(out[0], page, sizeof page), 0);
    close(out[0]);

    std::string errors;
    for (ssize_t got; (got = read(err[0], page, sizeof page)) > 0;) errors.append(page, static_cast<std::size_t>(got));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Linux ends the program with SIGPIPE, which shells report as 141.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 141);
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace kavrino::cli::testing
