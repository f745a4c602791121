#include "PeopleList.h"

#include <fmt/format.h>

#include <algorithm>

#include "Gbk.h"
#include "ShownText.h"
#include "XlsxReader.h"

namespace kavrino::cli {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kPersonWordsCells = 2;

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Most of a list is ASCII: a byte below 0x80 is a character of its own.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Piece piece = DecodeUtf8At(text, at);
        if (!piece.wellFormed) return false;
        at += piece.length;
    }
    return true;
}

// A control byte other than tab, CR and LF: not a text file.
std::size_t FirstBinaryByte(std::string_view text) {
    const auto found = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
    });
    return static_cast<std::size_t>(found - text.begin());
}

// RFC 4180 records with `delimiter`; a quoted field may hold line breaks.
bool SplitRecords(std::string_view text, char delimiter, PersonList& list, std::string& error) {
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    std::size_t line = 1;
    std::size_t recordLine = 1;
    const auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
        const bool blank = record.size() == 1 && record.front().empty();
        if (!blank) {
            if (list.header.empty()) {
                list.header = std::move(record);
            } else {
                record.resize(std::max(record.size(), list.header.size()));
                list.rows.push_back(std::move(record));
                list.rowNumbers.push_back(recordLine);
            }
        }
        record.clear();
    };
    // Runs of plain characters are appended whole: a list of 100,000 people
    // is most of a paired export's reading.
    const auto plainRunEnd = [&](std::size_t from, bool inQuotes) {
        std::size_t end = from;
        if (inQuotes) {
            while (end < text.size() && text[end] != '"') ++end;
        } else {
            while (end < text.size() && text[end] != delimiter && text[end] != '"' && text[end] != '\n' &&
                   text[end] != '\r')
                ++end;
        }
        return end;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c == '"') {
                if (at + 1 < text.size() && text[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                const std::size_t end = plainRunEnd(at, true);
                const std::string_view run = text.substr(at, end - at);
                line += static_cast<std::size_t>(std::count(run.begin(), run.end(), '\n'));
                field += run;
                at = end - 1;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            endRecord();
            recordLine = ++line;
        } else {
            // A quote inside an unquoted field is a character of it.
            const std::size_t end = c == '"' ? at + 1 : plainRunEnd(at, false);
            field += text.substr(at, end - at);
            fieldStarted = true;
            at = end - 1;
        }
    }
    if (quoted) {
        error = fmt::format("line {}: a quoted field is not closed", recordLine);
        return false;
    }
    if (fieldStarted || !record.empty()) endRecord();
    return true;
}

}  // namespace

bool ReadPersonList(std::string_view bytes, PersonList& list, std::string& error) {
    list = PersonList{};
    if (LooksLikeZip(bytes)) {
        XlsxCells cells;
        if (!ReadFirstSheet(bytes, cells, error)) return false;
        for (std::size_t i = 0; i < cells.rows.size(); ++i) {
            std::vector<std::string> row;
            for (const XlsxCell& cell : cells.rows[i]) row.push_back(cell.text);
            if (std::all_of(row.begin(), row.end(), [](const std::string& text) { return text.empty(); })) continue;
            if (list.header.empty()) {
                list.header = std::move(row);
                continue;
            }
            row.resize(std::max(row.size(), list.header.size()));
            list.rows.push_back(std::move(row));
            list.rowNumbers.push_back(cells.rowNumbers[i]);
        }
    } else {
        if (const std::size_t binary = FirstBinaryByte(bytes); binary < bytes.size()) {
            error = fmt::format("not a text file or an xlsx file: byte {} is 0x{:02X}", binary + 1,
                                static_cast<unsigned char>(bytes[binary]));
            return false;
        }
        std::string text;
        if (bytes.starts_with(kUtf8ByteOrderMark)) {
            text = bytes.substr(kUtf8ByteOrderMark.size());
            if (!IsUtf8(text)) {
                error = "it starts with a UTF-8 byte order mark but is not UTF-8";
                return false;
            }
        } else if (IsUtf8(bytes)) {
            text = bytes;
        } else {
            std::size_t refused = 0;
            if (!AppendUtf8FromGbk(text, bytes, refused)) {
                error = fmt::format("neither UTF-8 nor GBK: byte {} (0x{:02X}) starts no character of either",
                                    refused + 1, static_cast<unsigned char>(bytes[refused]));
                return false;
            }
        }
        const std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
        if (!SplitRecords(text, firstLine.find('\t') != std::string_view::npos ? '\t' : ',', list, error))
            return false;
    }
    if (list.header.empty()) {
        error = "it holds no header row";
        return false;
    }
    return true;
}

PersonColumns::PersonColumns(const PersonList& list) {
    for (std::size_t column = 0; column < list.header.size(); ++column)
        byHeader_.emplace(list.header[column], column);  // keeps the first
}

std::optional<std::size_t> PersonColumns::Find(std::string_view name) const {
    const auto found = byHeader_.find(name);
    if (found == byHeader_.end()) return std::nullopt;
    return found->second;
}

std::string PersonWords(const PersonList& list, std::size_t row) {
    std::string words;
    const std::vector<std::string>& cells = list.rows[row];
    for (std::size_t i = 0; i < cells.size() && i < kPersonWordsCells; ++i) {
        if (cells[i].empty()) continue;
        if (!words.empty()) words += ", ";
        words += ShowText(cells[i], ControlCharacters::WrittenOut);
    }
    return words;
}

}  // namespace kavrino::cli
