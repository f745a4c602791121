#pragma once

// A person list from HR or the registrar, to pair with a stack of cards:
// CSV or tab-separated text, in UTF-8 (with or without a byte order mark) or
// GBK, or an xlsx file (its first sheet), with a header row.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrino::cli {

struct PersonList {
    std::vector<std::string> header;             // UTF-8
    std::vector<std::vector<std::string>> rows;  // UTF-8, each as wide as the header
    std::vector<std::size_t> rowNumbers;         // each row's line (text) or row (xlsx) in the file
};

// Reads the list from the file's bytes, knowing its kind by its content: a
// zip (PK) is xlsx; text that is valid UTF-8 is UTF-8, else GBK; a header
// line with a tab is tab-separated, else comma-separated. Returns false with
// `error` in the user's words when it is none of these.
bool ReadPersonList(std::string_view bytes, PersonList& list, std::string& error);

// The column headed `name` (the first, where two share it); nullopt when none is.
[[nodiscard]] std::optional<std::size_t> PersonColumn(const PersonList& list, std::string_view name);

// A person in a report: the first two cells, as a person knows them.
[[nodiscard]] std::string PersonWords(const PersonList& list, std::size_t row);

}  // namespace kavrino::cli
