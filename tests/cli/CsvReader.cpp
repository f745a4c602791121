#include "CsvReader.h"

#include <stdexcept>

namespace kavrino::cli::testing {

std::vector<std::vector<std::string>> ReadCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '"') {
            ++at;
            while (true) {
                if (at >= text.size()) throw std::runtime_error("CSV: unterminated quoted field");
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += text[at++];
            }
        } else {
            while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
                if (text[at] == '"') throw std::runtime_error("CSV: quote inside an unquoted field");
                field += text[at++];
            }
        }
        if (at < text.size() && text[at] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++at;
            continue;
        }
        if (text.substr(at, 2) != "\r\n") throw std::runtime_error("CSV: record does not end in CRLF");
        at += 2;
        record.push_back(std::move(field));
        field.clear();
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

}  // namespace kavrino::cli::testing
