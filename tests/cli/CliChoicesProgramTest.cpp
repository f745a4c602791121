// kavrino-cli-choices, the option table the page offers, against the real
// kavrino-cli: every option --help lists is in the table and no other, every
// value the table gives is one the CLI takes, and each option applies where
// the table says it does.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

nlohmann::json Choices() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(KAVRINO_CLI_CHOICES_PATH, "r"), ::pclose);
    if (!pipe) throw std::runtime_error("cannot run kavrino-cli-choices");
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, got);
    return nlohmann::json::parse(text);
}

const nlohmann::json& Option(const nlohmann::json& choices, const std::string& name) {
    for (const auto& option : choices["options"])
        if (option["name"] == name) return option;
    throw std::runtime_error("no " + name);
}

// A value each option taking one is given; an option added to the table
// without one here fails the test below.
std::map<std::string, std::string> SampleValues(const std::string& formatsFile) {
    return {{"--from", "wg34"},       {"--reader-mode", "hex8-reversed"}, {"--top-byte", "0C"}, {"--columns", "input"},
            {"--format", "csv"},      {"--wiegand", "H10301"},
            {"--layout", "bits=26 fc=2-9 cn=10-25 even=1:2-13 odd=26:14-25"},
            {"--formats-file", formatsFile}, {"--bits", "26"}, {"--most", "3"},
            {"--encoding", "gbk"},    {"--header", "wg34=卡号"}, {"--output", formatsFile + ".out"},
            // A person list of a header row alone pairs with no cards.
            {"--people", formatsFile}, {"--input", formatsFile}, {"--input-column", "B"}};
}

TEST(CliChoicesProgram, NamesEveryOptionOfTheHelpAndNoOther) {
    const auto choices = Choices();
    std::set<std::string> inTable;
    for (const auto& option : choices["options"])
        if (option["kind"] != "cards") inTable.insert(option["name"].get<std::string>());
    const auto help = RunCli({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    std::set<std::string> inHelp;
    const std::regex optionLine(R"(^  (?:-\w,)?(--[a-z-]+))");
    for (const auto& line : SplitLines(help.out)) {
        std::smatch match;
        if (std::regex_search(line, match, optionLine)) inHelp.insert(match[1]);
    }
    EXPECT_EQ(inTable, inHelp);
    EXPECT_FALSE(Option(choices, "--list-formats")["batch"]);
    EXPECT_FALSE(Option(choices, "--learn")["batch"]);
}

TEST(CliChoicesProgram, EveryOptionAndValueIsOneTheCliTakes) {
    const auto choices = Choices();
    TemporaryFile formats;
    formats.Write("name=SITE30 bits=30 fc=2-13 cn=14-29 even=1:2-15 odd=30:16-29\n");
    const auto samples = SampleValues(formats.Path());
    for (const auto& option : choices["options"]) {
        const std::string name = option["name"];
        const std::string kind = option["kind"];
        if (kind == "cards" || kind == "help" || kind == "version") continue;
        // --list-formats reads the command line and stops: whatever the
        // option, a value the CLI does not take is a usage error before it.
        std::vector<std::string> args{name};
        if (kind != "flag") {
            ASSERT_TRUE(samples.contains(name)) << name << " has no sample value in this test";
            args.push_back(samples.at(name));
        }
        args.push_back("--list-formats");
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 0) << name << ": " << result.err;
        if (kind == "choice") {
            for (const auto& value : option["values"]) {
                const auto each = RunCli({name, value["name"], "--list-formats"});
                EXPECT_EQ(each.exitStatus, 0) << name << " " << value["name"] << ": " << each.err;
            }
            EXPECT_EQ(RunCli({name, "nonsense", "--list-formats"}).exitStatus, 2) << name;
        }
    }
    // Each card format offered is one --wiegand takes.
    for (const auto& format : Option(choices, "--wiegand")["values"]) {
        const auto result = RunCli({"--from", "frame", "--wiegand", format["name"], "--format", "csv"});
        EXPECT_EQ(result.exitStatus, 0) << format["name"] << ": " << result.err;
    }
}

TEST(CliChoicesProgram, ColumnsAndOptionsApplyWhereTheTableSays) {
    const auto choices = Choices();
    // A column of the card set is taken by every form, one of the format set
    // by frame, fc-cn and auto, read_as by auto alone.
    const std::map<std::string, int> setRank = {{"card", 0}, {"format", 1}, {"auto", 2}};
    for (const auto& form : Option(choices, "--from")["values"]) {
        std::vector<std::string> args{"--from", form["name"], "--format", "csv"};
        if (form.value("needsCardFormat", false)) args.insert(args.end(), {"--wiegand", "H10301"});
        for (const auto& column : Option(choices, "--columns")["values"]) {
            auto withColumn = args;
            withColumn.insert(withColumn.end(), {"--columns", column["name"]});
            const bool taken = setRank.at(column["columns"]) <= setRank.at(form["columns"]);
            EXPECT_EQ(RunCli(withColumn).exitStatus, taken ? 0 : 2) << form["name"] << " " << column["name"];
        }
    }
    // An option with "when" is taken with the values it names and refused with the others.
    TemporaryFile formats;
    // No formats; as a person list (--people), a header row alone.
    formats.Write("# kavrino formats\n");
    const auto samples = SampleValues(formats.Path());
    for (const auto& option : choices["options"]) {
        if (!option.contains("when") || option["when"]["values"].empty()) continue;
        const std::string name = option["name"];
        const std::string whenOption = option["when"]["option"];
        const auto& whenValues = option["when"]["values"];
        for (const auto& value : Option(choices, whenOption)["values"]) {
            std::vector<std::string> args{whenOption, value["name"], name};
            if (option["kind"] != "flag") args.push_back(samples.at(name));
            if (value.value("needsCardFormat", false) && name != "--wiegand" && name != "--layout")
                args.insert(args.end(), {"--wiegand", "H10301"});
            const bool applies = std::find(whenValues.begin(), whenValues.end(), value["name"]) != whenValues.end();
            const auto result = RunCli(args);
            EXPECT_EQ(result.exitStatus, applies ? 0 : 2) << name << " with " << whenOption << " " << value["name"]
                                                          << ": " << result.err;
        }
    }
}

}  // namespace
}  // namespace kavrino::cli::testing
