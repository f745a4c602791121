#include "XlsxReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>

#include "ZipCompression.h"

namespace kavrino::cli {
namespace {

constexpr std::string_view kZipLocalSignature = "PK\x03\x04";
constexpr std::uint32_t kEndSignature = 0x06054B50U;
constexpr std::uint32_t kCentralSignature = 0x02014B50U;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kMaxEntries = 10000;
constexpr std::size_t kRatioAllowance = std::size_t{1} << 20;  // small parts may compress better
constexpr double kExactDigitsLimit = 1e15;                     // Excel keeps 15 significant digits
constexpr std::size_t kMaxColumns = 16384;                     // XFD

std::uint32_t Read16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8U);
}
std::uint32_t Read32(std::string_view bytes, std::size_t at) { return Read16(bytes, at) | (Read16(bytes, at + 2) << 16U); }

struct ZipEntryPlace {
    std::uint32_t method = 0;
    std::size_t compressed = 0;
    std::size_t localOffset = 0;
};

class ZipReader {
public:
    bool Open(std::string_view bytes, std::string& error) {
        bytes_ = bytes;
        if (bytes.size() < kEndRecordSize) return Broken(error, "too short for a zip archive");
        std::size_t end = bytes.size() - kEndRecordSize;
        const std::size_t lowest = end > kMaxCommentSize ? end - kMaxCommentSize : 0;
        while (Read32(bytes, end) != kEndSignature) {
            if (end == lowest) return Broken(error, "its zip directory is missing");
            --end;
        }
        const std::size_t count = Read16(bytes, end + 10);
        const std::size_t directorySize = Read32(bytes, end + 12);
        std::size_t at = Read32(bytes, end + 16);
        if (count > kMaxEntries) return Broken(error, fmt::format("it has more than {} entries", kMaxEntries));
        if (at > end || directorySize > end - at) return Broken(error, "its zip directory lies outside the file");
        for (std::size_t i = 0; i < count; ++i) {
            if (at + kCentralHeaderSize > end || Read32(bytes, at) != kCentralSignature)
                return Broken(error, "its zip directory is broken");
            ZipEntryPlace place;
            place.method = Read16(bytes, at + 10);
            place.compressed = Read32(bytes, at + 20);
            const std::size_t nameLength = Read16(bytes, at + 28);
            const std::size_t extraLength = Read16(bytes, at + 30);
            const std::size_t commentLength = Read16(bytes, at + 32);
            place.localOffset = Read32(bytes, at + 42);
            if (at + kCentralHeaderSize + nameLength > end) return Broken(error, "its zip directory is broken");
            entries_.emplace(std::string(bytes.substr(at + kCentralHeaderSize, nameLength)), place);
            at += kCentralHeaderSize + nameLength + extraLength + commentLength;
        }
        return true;
    }

    [[nodiscard]] bool Has(const std::string& name) const { return entries_.count(name) > 0; }

    // The entry's bytes, inflated within the bounds.
    bool Read(const std::string& name, std::string& out, std::string& error) {
        const auto found = entries_.find(name);
        if (found == entries_.end()) return Broken(error, fmt::format("it has no {}", name));
        const ZipEntryPlace& place = found->second;
        const std::size_t at = place.localOffset;
        if (at > bytes_.size() || bytes_.size() - at < kLocalHeaderSize || bytes_.substr(at, 4) != kZipLocalSignature)
            return Broken(error, fmt::format("its entry {} is broken", name));
        const std::size_t dataAt = at + kLocalHeaderSize + Read16(bytes_, at + 26) + Read16(bytes_, at + 28);
        if (dataAt > bytes_.size() || place.compressed > bytes_.size() - dataAt)
            return Broken(error, fmt::format("its entry {} lies outside the file", name));
        const std::string_view data = bytes_.substr(dataAt, place.compressed);
        const std::size_t budget = kMaxXlsxInflatedBytes - inflated_;
        const std::size_t ratioBound = place.compressed * kMaxXlsxInflateRatio + kRatioAllowance;
        if (place.method == 0) {
            if (data.size() > budget) return Broken(error, "its parts are larger than a sheet of cards needs");
            out = data;
        } else if (place.method == 8) {
            std::string inflateError;
            if (!InflateRaw(data, std::min(budget, ratioBound), out, inflateError)) {
                if (out.size() > std::min(budget, ratioBound))
                    return Broken(error, fmt::format("its entry {} inflates to more than {} bytes, far more than "
                                                     "a sheet of cards needs (a zip bomb?)",
                                                     name, std::min(budget, ratioBound)));
                return Broken(error, fmt::format("its entry {}: {}", name, inflateError));
            }
        } else {
            return Broken(error, fmt::format("its entry {} is compressed in a way xlsx files are not", name));
        }
        inflated_ += out.size();
        return true;
    }

private:
    static bool Broken(std::string& error, std::string reason) {
        error = "not a readable xlsx file: " + std::move(reason);
        return false;
    }

    std::string_view bytes_;
    std::map<std::string, ZipEntryPlace> entries_;
    std::size_t inflated_ = 0;
};

// The little XML a sheet needs: tags with their attributes, and the text between.
struct XmlTag {
    std::string_view name;  // without a namespace prefix
    std::string_view attributes;
    bool closing = false;
    bool selfClosing = false;
};

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

class XmlScanner {
public:
    explicit XmlScanner(std::string_view xml) : xml_(xml) {}

    // The next tag; the text before it in `text`. False at the end.
    bool Next(XmlTag& tag, std::string_view& text) {
        while (true) {
            const std::size_t open = xml_.find('<', at_);
            if (open == std::string_view::npos) return false;
            text = xml_.substr(at_, open - at_);
            if (xml_.substr(open, 4) == "<!--") {
                const std::size_t end = xml_.find("-->", open);
                at_ = end == std::string_view::npos ? xml_.size() : end + 3;
                continue;
            }
            const std::size_t close = xml_.find('>', open);
            if (close == std::string_view::npos) return false;
            at_ = close + 1;
            std::string_view inside = xml_.substr(open + 1, close - open - 1);
            if (inside.starts_with('?') || inside.starts_with('!')) continue;
            tag = XmlTag{};
            if (inside.starts_with('/')) {
                tag.closing = true;
                inside.remove_prefix(1);
            }
            if (inside.ends_with('/')) {
                tag.selfClosing = true;
                inside.remove_suffix(1);
            }
            const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
            tag.name = LocalName(inside.substr(0, nameEnd));
            tag.attributes = nameEnd == std::string_view::npos ? std::string_view{} : inside.substr(nameEnd);
            return true;
        }
    }

private:
    std::string_view xml_;
    std::size_t at_ = 0;
};

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0U | (codePoint >> 6U));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0U | (codePoint >> 12U));
        out += static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else if (codePoint <= 0x10FFFF) {
        out += static_cast<char>(0xF0U | (codePoint >> 18U));
        out += static_cast<char>(0x80U | ((codePoint >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    }
}

// XML's entities and SpreadsheetML's _xHHHH_ escapes, read back.
void AppendXmlText(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '&') {
            const std::size_t end = text.find(';', at);
            if (end == std::string_view::npos) {
                out += c;
                continue;
            }
            const std::string_view entity = text.substr(at + 1, end - at - 1);
            if (entity == "amp") out += '&';
            else if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (entity.starts_with('#')) {
                const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
                const std::string digits(entity.substr(hex ? 2 : 1));
                AppendUtf8(out, static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
            } else {
                out += text.substr(at, end - at + 1);
            }
            at = end;
        } else if (c == '_' && text.size() - at >= 7 && text[at + 1] == 'x' && text[at + 6] == '_' &&
                   std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                               text.begin() + static_cast<std::ptrdiff_t>(at + 6),
                               [](char d) { return std::isxdigit(static_cast<unsigned char>(d)) != 0; })) {
            AppendUtf8(out, static_cast<std::uint32_t>(std::strtoul(std::string(text.substr(at + 2, 4)).c_str(), nullptr, 16)));
            at += 6;
        } else {
            out += c;
        }
    }
}

std::optional<std::string_view> Attribute(std::string_view attributes, std::string_view name) {
    std::size_t at = 0;
    while (at < attributes.size()) {
        const std::size_t equals = attributes.find('=', at);
        if (equals == std::string_view::npos) break;
        std::string_view key = attributes.substr(at, equals - at);
        key.remove_prefix(std::min(key.find_first_not_of(" \t\r\n"), key.size()));
        key.remove_suffix(key.size() - std::min(key.find_last_not_of(" \t\r\n") + 1, key.size()));
        const std::size_t quote = attributes.find_first_of("\"'", equals);
        if (quote == std::string_view::npos) break;
        const std::size_t end = attributes.find(attributes[quote], quote + 1);
        if (end == std::string_view::npos) break;
        if (key == name) return attributes.substr(quote + 1, end - quote - 1);
        at = end + 1;
    }
    return std::nullopt;
}

std::string AttributeText(std::string_view attributes, std::string_view name) {
    std::string text;
    if (const auto value = Attribute(attributes, name)) AppendXmlText(text, *value);
    return text;
}

// Each <si>'s text: its <t> elements, the phonetic runs (<rPh>) left out.
std::vector<std::string> SharedStrings(std::string_view xml) {
    std::vector<std::string> strings;
    XmlScanner scanner(xml);
    XmlTag tag;
    std::string_view text;
    bool inText = false;
    int phonetic = 0;
    while (scanner.Next(tag, text)) {
        if (inText && phonetic == 0) AppendXmlText(strings.back(), text);
        if (tag.name == "si" && !tag.closing) strings.emplace_back();
        else if (tag.name == "rPh") phonetic += tag.closing ? -1 : (tag.selfClosing ? 0 : 1);
        else if (tag.name == "t") inText = !tag.closing && !tag.selfClosing && !strings.empty();
    }
    return strings;
}

// Each cell style's number format: a count of zeros for a format of zeros only.
std::vector<std::size_t> ZeroFormats(std::string_view xml) {
    std::map<std::string, std::size_t> zeros;
    std::vector<std::size_t> styles;
    XmlScanner scanner(xml);
    XmlTag tag;
    std::string_view text;
    bool inCellXfs = false;
    while (scanner.Next(tag, text)) {
        if (tag.name == "numFmt" && !tag.closing) {
            std::string code = AttributeText(tag.attributes, "formatCode");
            code.erase(std::remove(code.begin(), code.end(), '"'), code.end());
            if (!code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c == '0'; }))
                zeros[AttributeText(tag.attributes, "numFmtId")] = code.size();
        } else if (tag.name == "cellXfs") {
            inCellXfs = !tag.closing && !tag.selfClosing;
        } else if (tag.name == "xf" && inCellXfs && !tag.closing) {
            const auto found = zeros.find(AttributeText(tag.attributes, "numFmtId"));
            styles.push_back(found == zeros.end() ? 0 : found->second);
        }
    }
    return styles;
}

// A number cell as Excel shows it, zero-filled to its format's zeros.
XlsxCell NumberCell(const std::string& value, std::size_t zeros) {
    XlsxCell cell;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(number)) {
        cell.text = value;
        return cell;
    }
    if (std::fabs(number) >= kExactDigitsLimit) {
        cell.text = value;
        cell.digitsLost = true;
        return cell;
    }
    if (number != std::floor(number) || number < 0) {
        cell.text = value;
        return cell;
    }
    cell.text = fmt::format("{:0{}}", static_cast<std::uint64_t>(number), zeros);
    return cell;
}

// "B7" -> column 1; nullopt for a reference that is no column.
std::optional<std::size_t> ColumnOf(std::string_view reference) {
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (++letters > 3) return std::nullopt;
    }
    if (letters == 0 || column > kMaxColumns) return std::nullopt;
    return column - 1;
}

}  // namespace

bool LooksLikeZip(std::string_view bytes) { return bytes.starts_with(kZipLocalSignature) || bytes.starts_with("PK\x05\x06"); }

bool ReadFirstSheet(std::string_view bytes, XlsxCells& cells, std::string& error) {
    cells = XlsxCells{};
    ZipReader zip;
    if (!zip.Open(bytes, error)) return false;
    std::string workbook;
    std::string relations;
    if (!zip.Read("xl/workbook.xml", workbook, error) || !zip.Read("xl/_rels/workbook.xml.rels", relations, error))
        return false;
    std::string sheetId;
    {
        XmlScanner scanner(workbook);
        XmlTag tag;
        std::string_view text;
        while (sheetId.empty() && scanner.Next(tag, text))
            if (tag.name == "sheet" && !tag.closing) sheetId = AttributeText(tag.attributes, "r:id");
    }
    std::string sheetPath;
    {
        XmlScanner scanner(relations);
        XmlTag tag;
        std::string_view text;
        while (sheetPath.empty() && scanner.Next(tag, text))
            if (tag.name == "Relationship" && !tag.closing && AttributeText(tag.attributes, "Id") == sheetId)
                sheetPath = AttributeText(tag.attributes, "Target");
    }
    if (sheetId.empty() || sheetPath.empty()) {
        error = "not a readable xlsx file: its workbook names no sheet";
        return false;
    }
    sheetPath = sheetPath.starts_with('/') ? sheetPath.substr(1) : "xl/" + sheetPath;
    std::vector<std::string> shared;
    std::vector<std::size_t> zeroStyles;
    std::string part;
    if (zip.Has("xl/sharedStrings.xml")) {
        if (!zip.Read("xl/sharedStrings.xml", part, error)) return false;
        shared = SharedStrings(part);
    }
    if (zip.Has("xl/styles.xml")) {
        if (!zip.Read("xl/styles.xml", part, error)) return false;
        zeroStyles = ZeroFormats(part);
    }
    std::string sheet;
    if (!zip.Read(sheetPath, sheet, error)) return false;

    XmlScanner scanner(sheet);
    XmlTag tag;
    std::string_view text;
    std::size_t rowNumber = 0;
    std::size_t column = 0;
    std::string type;
    std::size_t zeros = 0;
    std::string value;
    bool inValue = false;
    bool inInline = false;
    bool inCell = false;
    const auto endCell = [&] {
        XlsxCell cell;
        if (type == "s") {
            const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
            if (index < shared.size()) cell.text = shared[index];
        } else if (type.empty() || type == "n") {
            if (!value.empty()) cell = NumberCell(value, zeros);
        } else {
            cell.text = value;
        }
        if (column >= kMaxColumns) return;
        auto& row = cells.rows.back();
        if (row.size() <= column) row.resize(column + 1);
        row[column] = std::move(cell);
        ++column;
    };
    while (scanner.Next(tag, text)) {
        if (inValue || inInline) AppendXmlText(value, text);
        if (tag.name == "row" && !tag.closing) {
            const std::string number = AttributeText(tag.attributes, "r");
            rowNumber = number.empty() ? rowNumber + 1 : std::strtoul(number.c_str(), nullptr, 10);
            cells.rows.emplace_back();
            cells.rowNumbers.push_back(rowNumber);
            column = 0;
        } else if (tag.name == "c" && !tag.closing) {
            if (cells.rows.empty()) {
                cells.rows.emplace_back();
                cells.rowNumbers.push_back(++rowNumber);
            }
            if (const auto at = ColumnOf(AttributeText(tag.attributes, "r"))) column = *at;
            type = AttributeText(tag.attributes, "t");
            const std::size_t style = std::strtoul(AttributeText(tag.attributes, "s").c_str(), nullptr, 10);
            zeros = style < zeroStyles.size() ? zeroStyles[style] : 0;
            value.clear();
            inCell = true;
            if (tag.selfClosing) {
                inCell = false;
                ++column;
            }
        } else if (tag.name == "c" && tag.closing && inCell) {
            endCell();
            inCell = false;
        } else if (tag.name == "v" && inCell) {
            inValue = !tag.closing && !tag.selfClosing;
        } else if (tag.name == "t" && inCell && type == "inlineStr") {
            inInline = !tag.closing && !tag.selfClosing;
        }
    }
    return true;
}

}  // namespace kavrino::cli
