#include "CommandLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "BatchConversion.h"
#include "CliTexts.h"
#include "CommandRun.h"

namespace kavrino::cli {
namespace {

using V = CommandLineValues;

// --help's column of option names.
constexpr std::size_t kHelpNameWidth = 30;

// An option's name as an argument starts with it: "--" and not one of these
// characters ("---x" and "--!" are cards).
bool NameCharacter(char c) { return c != '-' && c != '!' && c != ' ' && c != '\n'; }

// The word --help and the usage errors give for an option's value.
std::string ValueName(const CliOption& option) {
    std::string name(option.valueName);
    if (name.empty())
        name = std::holds_alternative<int V::*>(option.target)           ? texts::kHelpNumber
               : std::holds_alternative<std::size_t V::*>(option.target) ? texts::kHelpCount
                                                                         : texts::kHelpText;
    if (option.kind == OptionKind::Choice) {
        name += ":{";
        for (std::size_t i = 0; i < option.values.size(); ++i) name += (i == 0 ? "" : ",") + option.values[i].name;
        name += "}";
    }
    return name;
}

// A flag's value after "=", in the words for yes and no kavrino-cli has always taken; nullopt when it is neither.
std::optional<bool> FlagValue(std::string value) {
    if (value.empty() || value == "true") return true;
    if (value == "false") return false;
    for (char& c : value)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (value.size() == 1) {
        const char c = value[0];
        if (c >= '1' && c <= '9') return true;
        if (c == '0' || c == 'f' || c == 'n' || c == '-') return false;
        if (c == 't' || c == 'y' || c == '+') return true;
        return std::nullopt;
    }
    for (const std::string_view yes : {"true", "on", "yes", "enable"})
        if (value == yes) return true;
    for (const std::string_view no : {"false", "off", "no", "disable"})
        if (value == no) return false;
    // Any other decimal number (its digits first, anything after): above zero is yes.
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str()) return std::nullopt;
    if (errno == ERANGE) return value[0] != '-';
    return number > 0;
}

// A number: C's rules with its base (0x, 0), every character used, and in range.
template <typename Number>
std::optional<Number> NumberValue(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    Number number{};
    if constexpr (std::is_signed_v<Number>) {
        const std::int64_t wide = std::strtoll(text.c_str(), &end, 0);
        number = static_cast<Number>(wide);
        if (static_cast<std::int64_t>(number) != wide) return std::nullopt;
    } else {
        const std::uint64_t wide = std::strtoull(text.c_str(), &end, 0);
        number = static_cast<Number>(wide);
        if (static_cast<std::uint64_t>(number) != wide) return std::nullopt;
    }
    if (end != text.c_str() + text.size()) return std::nullopt;
    return number;
}

CommandLineRead Stop(CommandLineRead read, int status, std::string output, std::string report) {
    read.status = status;
    read.output = std::move(output);
    read.report = std::move(report);
    return read;
}

CommandLineRead UsageStop(CommandLineRead read, const std::string& message) {
    return Stop(std::move(read), kExitUsage, {}, fmt::format(fmt::runtime(texts::kArgumentsReport), message));
}

}  // namespace

std::string HelpText() {
    const auto options = CliOptions();
    std::string help = fmt::format("{}\n{}\n\n", texts::kHelpDescription,
                                   fmt::format(fmt::runtime(texts::kHelpUsage), texts::kProgramName,
                                               texts::kOptionCards));
    const auto line = [&help](std::string left, std::string_view description) {
        left.insert(0, "  ");
        help += left;
        if (left.size() >= kHelpNameWidth) help += "\n" + std::string(kHelpNameWidth, ' ');
        else help += std::string(kHelpNameWidth - left.size(), ' ');
        help += description;
        help += "\n";
    };
    help += texts::kHelpPositionals;
    help += "\n";
    for (const CliOption& option : options)
        if (option.kind == OptionKind::Cards)
            line(fmt::format("{} {}{}", option.name, ValueName(option), texts::kHelpMany), option.help);
    help += "\n";
    help += texts::kHelpOptions;
    help += "\n";
    for (const CliOption& option : options) {
        if (option.kind == OptionKind::Cards) continue;
        std::string left = option.shortName.empty() ? std::string(option.name)
                                                    : fmt::format("{},{}", option.shortName, option.name);
        const bool takesValue = option.kind != OptionKind::Help && option.kind != OptionKind::Version &&
                                option.kind != OptionKind::Flag;
        if (takesValue) left += " " + ValueName(option);
        std::string excluded;
        for (const CliOption& other : options)
            if (&other != &option && OptionsExclude(option, other)) {
                excluded += ' ';
                excluded += other.name;
            }
        if (!excluded.empty()) left += std::string(texts::kHelpExcludes) + excluded;
        line(std::move(left), option.help);
    }
    help += "\n";
    help += texts::kHelpFooter;
    help += "\n";
    return help;
}

CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments) {
    const auto options = CliOptions();
    CommandLineRead read;
    // Each option's values as given, in order (a flag's: the text after "=", or none).
    std::vector<std::vector<std::optional<std::string>>> given(options.size());
    std::vector<std::string> notExpected;
    std::size_t cardsAt = options.size();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].kind == OptionKind::Cards) cardsAt = i;
    const auto card = [&](const std::string& argument) { given[cardsAt].emplace_back(argument); };

    bool onlyCards = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (onlyCards) {
            card(argument);
        } else if (argument == "--") {
            onlyCards = true;
        } else if (argument.size() > 2 && argument.starts_with("--") && NameCharacter(argument[2])) {
            const std::size_t equals = argument.find('=');
            const std::string_view name = std::string_view(argument).substr(0, equals);
            std::optional<std::string> value;
            if (equals != std::string::npos) value = argument.substr(equals + 1);
            std::size_t found = options.size();
            for (std::size_t i = 0; i < options.size(); ++i)
                if (options[i].name == name && options[i].kind != OptionKind::Cards) found = i;
            if (found == options.size()) {
                notExpected.push_back(argument);
                continue;
            }
            const CliOption& option = options[found];
            if (option.kind != OptionKind::Flag && option.kind != OptionKind::Help &&
                option.kind != OptionKind::Version) {
                // The value is the text after "=", else (none, or empty) the next argument, whatever it is.
                if (value && value->empty()) value.reset();
                if (!value && at + 1 < arguments.size()) value = arguments[++at];
                if (!value)
                    return UsageStop(std::move(read), fmt::format(fmt::runtime(texts::kArgumentValueMissing),
                                                                  option.name, ValueName(option)));
            }
            given[found].push_back(std::move(value));
        } else if (argument.size() > 1 && argument[0] == '-' && NameCharacter(argument[1]) &&
                   !(argument[1] >= '0' && argument[1] <= '9')) {
            // Short options: only -h; what follows it in the same argument does not count.
            std::size_t found = options.size();
            for (std::size_t i = 0; i < options.size(); ++i)
                if (!options[i].shortName.empty() && argument.starts_with(options[i].shortName)) found = i;
            if (found == options.size()) notExpected.push_back(argument);
            else given[found].emplace_back();
        } else {
            card(argument);
        }
    }

    // Each option given, in the table's order: --version among them, --help
    // after them, then the options that exclude each other, then the
    // arguments not expected. Which error comes first is part of the output.
    bool help = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const CliOption& option = options[i];
        const auto& values = given[i];
        if (values.empty()) continue;
        read.given.push_back(option.name);
        if (option.kind == OptionKind::Help) {
            help = true;
            continue;
        }
        if (option.kind == OptionKind::Version)
            return Stop(std::move(read), kExitSuccess, fmt::format("{} {}\n", texts::kProgramName, KAVRINO_VERSION), {});
        if (option.kind != OptionKind::Flag && option.kind != OptionKind::Cards && values.size() > 1)
            return UsageStop(std::move(read),
                             fmt::format(fmt::runtime(texts::kArgumentRepeated), option.name, values.size()));
        if (option.kind == OptionKind::Choice && FindOptionValue(option, *values.back()) == nullptr) {
            std::string names;
            for (const OptionValue& each : option.values) names += (names.empty() ? "" : ",") + each.name;
            return UsageStop(std::move(read),
                             fmt::format(fmt::runtime(texts::kArgumentNotInSet), option.name, *values.back(), names));
        }
        std::optional<std::string> notConverted;
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, bool V::*>) {
                    for (const auto& value : values) {
                        const auto flag = value ? FlagValue(*value) : std::optional<bool>(true);
                        if (!flag) {
                            notConverted = *value;
                            return;
                        }
                        read.values.*member = *flag;
                    }
                } else if constexpr (std::is_same_v<Member, std::vector<std::string> V::*>) {
                    for (const auto& value : values) (read.values.*member).push_back(*value);
                } else if constexpr (std::is_same_v<Member, std::string V::*>) {
                    read.values.*member = *values.back();
                } else if constexpr (!std::is_same_v<Member, std::monostate>) {
                    using Number = std::remove_reference_t<decltype(read.values.*member)>;
                    // An empty value is 0.
                    if (values.back()->empty()) {
                        read.values.*member = Number{};
                        return;
                    }
                    const auto number = NumberValue<Number>(*values.back());
                    if (!number) {
                        notConverted = *values.back();
                        return;
                    }
                    read.values.*member = *number;
                }
            },
            option.target);
        if (notConverted)
            return UsageStop(std::move(read),
                             fmt::format(fmt::runtime(texts::kArgumentNotConverted), option.name, *notConverted));
    }
    if (help) return Stop(std::move(read), kExitSuccess, HelpText(), {});
    for (std::size_t i = 0; i < options.size(); ++i)
        for (std::size_t j = 0; j < options.size(); ++j)
            if (i != j && !given[i].empty() && !given[j].empty() && OptionsExclude(options[i], options[j]))
                return UsageStop(std::move(read), fmt::format(fmt::runtime(texts::kArgumentExcludes), options[i].name,
                                                              options[j].name));
    // The reader's mode says how each line is written: a --from other than
    // its default would say otherwise, and is refused as an excluded option is.
    if (!read.values.readerMode.empty() && read.values.from != CommandLineValues{}.from) {
        // Worded before `read` is moved into the stop.
        const std::string message =
            fmt::format(fmt::runtime(texts::kArgumentExcludes), texts::kOptionReaderMode,
                        fmt::format(fmt::runtime(texts::kArgumentWithValue), texts::kOptionFrom, read.values.from));
        return UsageStop(std::move(read), message);
    }
    if (notExpected.size() == 1)
        return UsageStop(std::move(read), fmt::format(fmt::runtime(texts::kArgumentNotExpected), notExpected[0]));
    if (!notExpected.empty()) {
        // Named last first.
        std::string names;
        for (auto each = notExpected.rbegin(); each != notExpected.rend(); ++each)
            names += (names.empty() ? "" : " ") + *each;
        return UsageStop(std::move(read), fmt::format(fmt::runtime(texts::kArgumentsNotExpected), names));
    }
    return read;
}

int RunCommandLine(const std::vector<std::string>& arguments, int inputFd, int outputFd, int reportFd) {
    return RunCommandLineRead(ReadCommandLine(arguments), inputFd, outputFd, reportFd);
}

}  // namespace kavrino::cli
