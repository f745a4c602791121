#pragma once

// A person list from HR or the registrar, to pair with a stack of cards:
// CSV or tab-separated text, in UTF-8 (with or without a byte order mark) or
// GBK, or an xlsx file (its first sheet), with a header row.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The list's columns by their header: the one headed `name` (the first,
// where two share it), nullopt when none is. Looks into the list, which
// must outlive it; built once, as a header may be a hostile file's million cells.
class PersonColumns {
public:
    explicit PersonColumns(const PersonList& list);
    [[nodiscard]] std::optional<std::size_t> Find(std::string_view name) const;

private:
    std::unordered_map<std::string_view, std::size_t> byHeader_;
};

// A person in a report: the first two cells, as a person knows them.
[[nodiscard]] std::string PersonWords(const PersonList& list, std::size_t row);

}  // namespace kavrino::cli
