#include "CliOptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "CardFormats.h"
#include "CliTexts.h"
#include "ExportTexts.h"

namespace kavrino::cli {
namespace {

using V = CommandLineValues;

constexpr std::array kAllForms = {InputForm::Wg34,  InputForm::Hex,   InputForm::Wg26, InputForm::Frame26,
                                  InputForm::Frame34, InputForm::Frame, InputForm::FcCn, InputForm::Auto};
static_assert(kAllForms.size() == kInputForms.size() + kFormatInputForms.size());

// The names of the forms `fits` picks, in --from's order.
template <typename Fits>
std::vector<std::string> FormsWhere(Fits fits) {
    std::vector<std::string> names;
    for (const InputForm form : kAllForms)
        if (fits(form)) names.emplace_back(InputFormName(form));
    return names;
}

std::vector<OptionValue> FormValues() {
    std::vector<OptionValue> values;
    for (const InputForm form : kAllForms) {
        OptionValue value;
        value.name = InputFormName(form);
        value.columns = form == InputForm::Auto    ? ColumnSet::Auto
                        : IsFormatInputForm(form) ? ColumnSet::Format
                                                   : ColumnSet::Card;
        value.needsCardFormat = form == InputForm::FcCn;
        values.push_back(std::move(value));
    }
    return values;
}

std::vector<OptionValue> ReaderModeValues() {
    std::vector<OptionValue> values;
    for (const ReaderMode mode : AllReaderModes()) values.emplace_back().name = ReaderModeId(mode);
    return values;
}

std::string ReaderModeHelp() {
    std::string examples;
    for (const ReaderMode mode : AllReaderModes()) {
        if (!examples.empty()) examples += texts::kHelpListJoin;
        examples += fmt::format(fmt::runtime(texts::kHelpReaderModeExample), ReaderModeId(mode),
                                ReaderModeExample(mode));
    }
    return fmt::format(fmt::runtime(texts::kHelpReaderMode), examples, ReaderModeIdsWithoutTopByte());
}

std::vector<OptionValue> OutputFormatValues() {
    std::vector<OptionValue> values;
    for (const OutputFormat format :
         {OutputFormat::Table, OutputFormat::Csv, OutputFormat::Jsonl, OutputFormat::Tsv, OutputFormat::Xlsx}) {
        OptionValue& value = values.emplace_back();
        value.name = OutputFormatName(format);
        // The page's exports are a panel of their own, to come.
        value.onPage = format != OutputFormat::Tsv && format != OutputFormat::Xlsx;
    }
    return values;
}

std::vector<OptionValue> ColumnValues() {
    const std::array<std::pair<ColumnSet, std::vector<Column>>, 3> defaults = {{
        {ColumnSet::Card, DefaultColumns(false)},
        {ColumnSet::Format, DefaultFormatColumns()},
        {ColumnSet::Auto, DefaultAutoColumns()},
    }};
    std::vector<OptionValue> values;
    const auto add = [&](Column column, ColumnSet set) {
        OptionValue value;
        value.name = ColumnName(column);
        value.columns = set;
        for (const auto& [defaultSet, columns] : defaults)
            if (std::find(columns.begin(), columns.end(), column) != columns.end()) value.defaultIn.push_back(defaultSet);
        values.push_back(std::move(value));
    };
    for (const Column column : kAllColumns) add(column, ColumnSet::Card);
    for (const Column column : kFormatColumns) add(column, ColumnSet::Format);
    for (const Column column : kAutoColumns) add(column, ColumnSet::Auto);
    return values;
}

std::vector<OptionValue> BuiltInFormatValues() {
    std::vector<OptionValue> values;
    for (const CardFormat& format : BuiltInFormats())
    {
        OptionValue& value = values.emplace_back();
        value.name = format.id;
        value.label = format.label;
        value.bits = format.bits;
    }
    return values;
}

// The exports for an access system; the page does not offer them (yet).
template <typename Add>
void AddExportOptions(const Add& add) {
    const std::vector<std::string> textFormats = {std::string(texts::kFormatCsv), std::string(texts::kFormatTsv)};
    std::vector<std::string> exportFormats = textFormats;
    exportFormats.emplace_back(texts::kFormatXlsx);
    const auto when = [](CliOption& option, std::vector<std::string> formats) {
        option.whenOption = texts::kOptionFormat;
        option.whenValues = std::move(formats);
    };
    CliOption& encoding = add(texts::kOptionEncoding, OptionKind::Choice, std::string(texts::kHelpEncoding), &V::encoding);
    for (const std::string_view name : {texts::kEncodingUtf8, texts::kEncodingUtf8Bom, texts::kEncodingGbk})
        encoding.values.emplace_back().name = name;
    when(encoding, textFormats);
    when(add(texts::kOptionNoHeader, OptionKind::Flag, std::string(texts::kHelpNoHeader), &V::noHeader), exportFormats);
    CliOption& header = add(texts::kOptionHeader, OptionKind::Text, std::string(texts::kHelpHeader), &V::header);
    header.valueName = "LIST";
    when(header, exportFormats);
    add(texts::kOptionOutput, OptionKind::Text, std::string(texts::kHelpOutput), &V::output).valueName = "FILE";
    CliOption& people = add(texts::kOptionPeople, OptionKind::Text, std::string(texts::kHelpPeople), &V::people);
    people.valueName = "FILE";
    when(people, exportFormats);
    add(texts::kOptionInput, OptionKind::Text, std::string(texts::kHelpInput), &V::input).valueName = "FILE";
    add(texts::kOptionInputColumn, OptionKind::Text, std::string(texts::kHelpInputColumn), &V::inputColumn)
        .valueName = "COLUMN";
}

std::vector<CliOption> MakeOptions() {
    const auto cardForms = FormsWhere([](InputForm form) { return !IsFormatInputForm(form); });
    const auto namedFormatForms =
        FormsWhere([](InputForm form) { return IsFormatInputForm(form) && form != InputForm::Auto; });
    std::vector<CliOption> options;
    // Each option is finished before the next is added, which may move them.
    const auto add = [&options](std::string_view name, OptionKind kind, std::string help,
                                OptionTarget target) -> CliOption& {
        CliOption& option = options.emplace_back();
        option.name = name;
        option.kind = kind;
        option.help = std::move(help);
        option.target = target;
        return option;
    };
    // A batch choice that applies only with some values of `whenOption`.
    const auto batchWhen = [](CliOption& option, std::string_view whenOption, std::vector<std::string> whenValues) {
        option.batch = true;
        option.whenOption = whenOption;
        option.whenValues = std::move(whenValues);
    };

    add(texts::kOptionHelp, OptionKind::Help, std::string(texts::kHelpHelp), {}).shortName = texts::kOptionHelpShort;
    add(texts::kOptionVersion, OptionKind::Version, std::string(texts::kHelpVersion), {});

    CliOption& from = add(texts::kOptionFrom, OptionKind::Choice, std::string(texts::kHelpFrom), &V::from);
    from.values = FormValues();
    from.batch = true;

    // Lines as a desk reader typed them: read in its mode, into a card's
    // columns. Run over a captured stack, not offered among the batch
    // panel's choices.
    CliOption& readerMode =
        add(texts::kOptionReaderMode, OptionKind::Choice, ReaderModeHelp(), &V::readerMode);
    readerMode.valueName = "ID";
    readerMode.values = ReaderModeValues();
    readerMode.excludes = {texts::kOptionReverseBytes, texts::kOptionAllReadings, texts::kOptionWiegand,
                           texts::kOptionLayout, texts::kOptionLearn};

    // The card's top byte means something where a form carries only the low
    // three bytes, and in the H10301 rows of the card-format forms.
    CliOption& topByte = add(texts::kOptionTopByte, OptionKind::Text, std::string(texts::kHelpTopByte), &V::topByte);
    topByte.valueName = "HH";
    batchWhen(topByte, texts::kOptionFrom, FormsWhere([](InputForm form) {
                  return CarriesOnlyLowThreeBytes(form) || IsFormatInputForm(form);
              }));

    batchWhen(add(texts::kOptionReverseBytes, OptionKind::Flag, std::string(texts::kHelpReverseBytes),
                  &V::reverseBytes),
              texts::kOptionFrom, cardForms);
    CliOption& allReadings =
        add(texts::kOptionAllReadings, OptionKind::Flag, std::string(texts::kHelpAllReadings), &V::allReadings);
    allReadings.excludes = {texts::kOptionReverseBytes};
    batchWhen(allReadings, texts::kOptionFrom,
              FormsWhere([](InputForm form) { return !IsFormatInputForm(form) || form == InputForm::Frame; }));

    CliOption& columns = add(texts::kOptionColumns, OptionKind::Columns, std::string(texts::kHelpColumns), &V::columns);
    columns.valueName = "LIST";
    columns.values = ColumnValues();
    columns.batch = true;

    CliOption& format = add(texts::kOptionFormat, OptionKind::Choice,
                            fmt::format(fmt::runtime(texts::kHelpFormat), kTableMaxCellColumns, kTableMaxTextColumns) +
                                std::string(texts::kHelpFormatExports),
                            &V::format);
    format.values = OutputFormatValues();
    format.batch = true;
    batchWhen(add(texts::kOptionCsvRaw, OptionKind::Flag, std::string(texts::kHelpCsvRaw), &V::csvRaw),
              texts::kOptionFormat, {std::string(OutputFormatName(OutputFormat::Csv))});

    AddExportOptions(add);

    CliOption& wiegand =
        add(texts::kOptionWiegand, OptionKind::CardFormat, std::string(texts::kHelpWiegand), &V::wiegand);
    wiegand.valueName = "ID";
    wiegand.values = BuiltInFormatValues();
    batchWhen(wiegand, texts::kOptionFrom, namedFormatForms);
    CliOption& layout = add(texts::kOptionLayout, OptionKind::Text, std::string(texts::kHelpLayout), &V::layout);
    layout.valueName = "LAYOUT";
    layout.excludes = {texts::kOptionWiegand};
    batchWhen(layout, texts::kOptionFrom, namedFormatForms);
    CliOption& formatsFile =
        add(texts::kOptionFormatsFile, OptionKind::Text, std::string(texts::kHelpFormatsFile), &V::formatsFile);
    formatsFile.valueName = "FILE";
    formatsFile.batch = true;
    // --learn takes --bits too, with no --from.
    CliOption& bits = add(texts::kOptionBits, OptionKind::Number, std::string(texts::kHelpBits), &V::frameBits);
    bits.valueName = "N";
    batchWhen(bits, texts::kOptionFrom, {std::string(InputFormName(InputForm::Frame))});

    add(texts::kOptionListFormats, OptionKind::Flag, std::string(texts::kHelpListFormats), &V::listFormats);
    add(texts::kOptionLearn, OptionKind::Flag, std::string(texts::kHelpLearn), &V::learn);
    CliOption& most = add(texts::kOptionMost, OptionKind::Number, std::string(texts::kHelpMost), &V::most);
    most.valueName = "N";
    most.whenOption = texts::kOptionLearn;
    add(texts::kOptionCards, OptionKind::Cards, std::string(texts::kHelpCards), &V::cards);
    return options;
}

}  // namespace

std::span<const CliOption> CliOptions() {
    static const std::vector<CliOption> options = MakeOptions();
    return options;
}

const CliOption& FindCliOption(std::string_view name) {
    const auto options = CliOptions();
    const auto found =
        std::find_if(options.begin(), options.end(), [name](const CliOption& option) { return option.name == name; });
    if (found == options.end()) throw std::logic_error(fmt::format("no option {} in the table", name));
    return *found;
}

const OptionValue* FindOptionValue(const CliOption& option, std::string_view name) {
    const auto found = std::find_if(option.values.begin(), option.values.end(),
                                    [name](const OptionValue& value) { return value.name == name; });
    return found == option.values.end() ? nullptr : &*found;
}

bool OptionApplies(const CliOption& option, const CommandLineValues& values) {
    if (option.whenOption.empty()) return true;
    const OptionTarget& target = FindCliOption(option.whenOption).target;
    if (const auto* flag = std::get_if<bool V::*>(&target)) return values.*(*flag);
    if (const auto* text = std::get_if<std::string V::*>(&target))
        return std::find(option.whenValues.begin(), option.whenValues.end(), values.*(*text)) !=
               option.whenValues.end();
    throw std::logic_error(fmt::format("{} applies by {}, which is neither a flag nor a text", option.name,
                                       option.whenOption));
}

bool OptionsExclude(const CliOption& a, const CliOption& b) {
    const auto names = [](const CliOption& option, std::string_view other) {
        return std::find(option.excludes.begin(), option.excludes.end(), other) != option.excludes.end();
    };
    return names(a, b.name) || names(b, a.name);
}

std::string_view ColumnSetName(ColumnSet set) {
    switch (set) {
        case ColumnSet::Card: return "card";
        case ColumnSet::Format: return "format";
        case ColumnSet::Auto: return "auto";
    }
    return "card";
}

}  // namespace kavrino::cli
