#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "BatchConversion.h"
#include "CliOptions.h"
#include "CliTexts.h"
#include "CommandRun.h"
#ifdef KAVRINO_CLI_EXPORTS
#include "Exports.h"
#endif
#include "LearnCommand.h"

namespace kavrino::cli {
namespace {

// Adds `option` to `app`, set into `values`; `added` are the options added before.
CLI::Option* AddOption(CLI::App& app, const CliOption& option, CommandLineValues& values,
                       const std::vector<std::pair<std::string_view, CLI::Option*>>& added) {
    const std::string name(option.name);
    CLI::Option* made = nullptr;
    if (option.kind == OptionKind::Help) {
        made = app.set_help_flag(fmt::format("{},{}", option.shortName, option.name), option.help);
    } else if (option.kind == OptionKind::Version) {
        made = app.set_version_flag(name, fmt::format("{} {}", texts::kProgramName, KAVRINO_VERSION), option.help);
    } else {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, bool CommandLineValues::*>)
                    made = app.add_flag(name, values.*member, option.help);
                else if constexpr (!std::is_same_v<Member, std::monostate>)
                    made = app.add_option(name, values.*member, option.help);
            },
            option.target);
    }
    if (made == nullptr) throw std::logic_error(fmt::format("{} sets nothing", option.name));
    if (!option.valueName.empty()) made->type_name(std::string(option.valueName));
    if (option.kind == OptionKind::Choice) {
        std::vector<std::string> names;
        for (const OptionValue& value : option.values) names.push_back(value.name);
        made->check(CLI::IsMember(names));
    }
    if (!option.excludes.empty()) {
        const auto other = std::find_if(added.begin(), added.end(),
                                        [&option](const auto& each) { return each.first == option.excludes; });
        if (other == added.end()) throw std::logic_error(fmt::format("{} excludes an option before it", option.name));
        made->excludes(other->second);
    }
    return made;
}

}  // namespace

CommandLineRead ReadWithCli11(std::vector<std::string> arguments) {
    CLI::App app{std::string(texts::kHelpDescription), std::string(texts::kProgramName)};
    app.footer(std::string(texts::kHelpFooter));
    CommandLineRead read;
    std::vector<std::pair<std::string_view, CLI::Option*>> added;
    for (const CliOption& option : CliOptions())
        added.emplace_back(option.name, AddOption(app, option, read.values, added));
    try {
        // CLI11 takes the arguments last first.
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = app.exit(error, out, err);
        read.output = out.str();
        read.report = err.str();
        read.status = error.get_exit_code() == 0 ? code : kExitUsage;
        return read;
    }
    for (const auto& [name, option] : added)
        if (option->count() > 0) read.given.push_back(name);
    return read;
}

int RunCommandLine(std::vector<std::string> arguments, int inputFd, int outputFd, int reportFd) {
#ifdef KAVRINO_CLI_EXPORTS
    return RunCommandLineRead(ReadWithCli11(std::move(arguments)), inputFd, outputFd, reportFd, RunExportBatch);
#else
    return RunCommandLineRead(ReadWithCli11(std::move(arguments)), inputFd, outputFd, reportFd);
#endif
}

}  // namespace kavrino::cli
