// kavrino-cli-choices: kavrino-cli's option table as JSON on standard
// output, or with --script FILE its batch choices as a module for the page
// (export const cliChoices = ...), so that the page offers the CLI's own
// options, values and words.

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>

#include "CliOptions.h"
#include "CliTexts.h"

namespace {

using kavrino::cli::CliOption;
using kavrino::cli::OptionKind;

std::string_view KindName(OptionKind kind) {
    switch (kind) {
        case OptionKind::Help: return "help";
        case OptionKind::Version: return "version";
        case OptionKind::Flag: return "flag";
        case OptionKind::Choice: return "choice";
        case OptionKind::Number: return "number";
        case OptionKind::Text: return "text";
        case OptionKind::CardFormat: return "card-format";
        case OptionKind::Columns: return "columns";
        case OptionKind::Cards: return "cards";
    }
    return "text";
}

nlohmann::json OptionJson(const CliOption& option, bool forPage) {
    using kavrino::cli::ColumnSetName;
    nlohmann::json json = {{"name", option.name}, {"kind", KindName(option.kind)}, {"help", option.help},
                           {"batch", option.batch}};
    if (!option.shortName.empty()) json["short"] = option.shortName;
    if (!option.valueName.empty()) json["value"] = option.valueName;
    // Both ways: the CLI refuses either beside the other.
    nlohmann::json excludes = nlohmann::json::array();
    for (const CliOption& other : kavrino::cli::CliOptions()) {
        if (&other != &option && kavrino::cli::OptionsExclude(option, other)) excludes.push_back(other.name);
    }
    json["excludes"] = excludes;
    if (!option.whenOption.empty()) json["when"] = {{"option", option.whenOption}, {"values", option.whenValues}};
    if (const auto* text = std::get_if<std::string kavrino::cli::CommandLineValues::*>(&option.target);
        text != nullptr && option.kind == OptionKind::Choice)
        json["default"] = kavrino::cli::CommandLineValues{}.*(*text);
    if (!option.values.empty()) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& value : option.values) {
            if (forPage && !value.onPage) continue;
            nlohmann::json each = {{"name", value.name}};
            if (!value.label.empty()) each["label"] = value.label;
            if (value.bits != 0) each["bits"] = value.bits;
            // --from: the columns of its rows; --columns: the least set a column is in.
            if (option.name == kavrino::cli::texts::kOptionFrom || option.kind == OptionKind::Columns)
                each["columns"] = ColumnSetName(value.columns);
            if (option.kind == OptionKind::Columns) {
                nlohmann::json defaults = nlohmann::json::array();
                for (const auto set : value.defaultIn) defaults.push_back(ColumnSetName(set));
                each["defaultIn"] = defaults;
            }
            if (value.needsCardFormat) each["needsCardFormat"] = true;
            values.push_back(std::move(each));
        }
        json["values"] = values;
    }
    return json;
}

// Every option, or only the batch choices without their help (all the page
// offers: it speaks in words of its own).
nlohmann::json Choices(bool forPage) {
    nlohmann::json options = nlohmann::json::array();
    for (const CliOption& option : kavrino::cli::CliOptions()) {
        if (forPage && !option.batch) continue;
        options.push_back(OptionJson(option, forPage));
        if (forPage) options.back().erase("help");
    }
    return {{"program", kavrino::cli::texts::kProgramName}, {"options", options}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        std::cout << Choices(false).dump() << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 3 || std::string_view(argv[1]) != "--script") {
        std::cerr << "usage: kavrino-cli-choices [--script FILE]\n";
        return 2;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << "// kavrino-cli's options, written by kavrino-cli-choices from the CLI's own table.\n"
            "export const cliChoices = "
         << Choices(true).dump() << ";\n";
    file.close();
    if (!file) {
        std::cerr << "kavrino-cli-choices: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
