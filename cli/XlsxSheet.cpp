#include "XlsxSheet.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "ShownText.h"

namespace kavrino::cli {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kTextStyle = "1";  // the second cellXfs entry: numFmtId 49, "@"
constexpr std::string_view kTextStyleAttribute = " s=\"1\"";
constexpr std::string_view kSheetName = "Sheet1";
constexpr double kCardColumnWidth = 14;  // characters: a 10-digit card with room

bool IsXmlCharacter(char32_t codePoint) {
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD || (codePoint >= 0x20 && codePoint != 0xFFFE &&
                                                                          codePoint != 0xFFFF);
}

// Text for an XML element: &, < and > as entities; characters XML cannot
// carry (C0 controls) and a literal "_x" as SpreadsheetML's _xHHHH_ escapes,
// which Excel reads back as the character.
void AppendXmlText(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Piece piece = DecodeUtf8At(text, at);
        if (!piece.wellFormed) {
            out += "\xEF\xBF\xBD";
        } else if (!IsXmlCharacter(piece.codePoint) ||
                   (piece.codePoint == '_' && text.substr(at + 1, 1) == "x")) {
            fmt::format_to(std::back_inserter(out), "_x{:04X}_", static_cast<unsigned>(piece.codePoint));
        } else if (piece.codePoint == '&') {
            out += "&amp;";
        } else if (piece.codePoint == '<') {
            out += "&lt;";
        } else if (piece.codePoint == '>') {
            out += "&gt;";
        } else {
            out += text.substr(at, piece.length);
        }
        at += piece.length;
    }
}

std::string Part(std::string_view body) {
    std::string part(kXmlDeclaration);
    part += body;
    return part;
}

}  // namespace

XlsxSheet::XlsxSheet(std::vector<bool> textColumns) : textColumns_(std::move(textColumns)) {}

std::string XlsxSheet::ColumnLetters(std::size_t column) {
    std::string letters;
    std::size_t rest = column + 1;
    while (rest > 0) {
        --rest;
        letters.insert(letters.begin(), static_cast<char>('A' + rest % 26));
        rest /= 26;
    }
    return letters;
}

std::size_t XlsxSheet::SharedIndex(std::string_view text) {
    if (const auto found = sharedIndex_.find(text); found != sharedIndex_.end()) return found->second;
    sharedIndex_.emplace(std::string(text), shared_.size());
    shared_.emplace_back(text);
    return shared_.size() - 1;
}

namespace {

void AppendDecimal(std::string& out, std::size_t value) {
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

}  // namespace

// Written piece by piece: a sheet of 100,000 rows is most of an export's time.
void XlsxSheet::AddRow(const std::vector<std::optional<std::string_view>>& cells) {
    ++rows_;
    sheetRows_ += "<row r=\"";
    AppendDecimal(sheetRows_, rows_);
    sheetRows_ += "\">";
    while (columnLetters_.size() < cells.size()) columnLetters_.push_back(ColumnLetters(columnLetters_.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        ++cellCount_;
        const bool text = i < textColumns_.size() && textColumns_[i];
        sheetRows_ += "<c r=\"";
        sheetRows_ += columnLetters_[i];
        AppendDecimal(sheetRows_, rows_);
        sheetRows_ += '"';
        if (text) sheetRows_ += kTextStyleAttribute;
        sheetRows_ += " t=\"s\"><v>";
        AppendDecimal(sheetRows_, SharedIndex(*cells[i]));
        sheetRows_ += "</v></c>";
    }
    sheetRows_ += "</row>";
}

std::vector<ZipEntry> XlsxSheet::Parts() const {
    std::vector<ZipEntry> parts;
    parts.push_back({"[Content_Types].xml",
                     Part("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"rels\" ContentType=\"application/"
                          "vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                          "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                          "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                          "</Types>")});
    parts.push_back({"_rels/.rels",
                     Part(fmt::format("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\"><Relationship Id=\"rId1\" Type=\"{}/officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>",
                                      kRelationshipsNamespace))});
    parts.push_back({"xl/workbook.xml",
                     Part(fmt::format("<workbook xmlns=\"{}\" xmlns:r=\"{}\"><sheets><sheet name=\"{}\" "
                                      "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
                                      kMainNamespace, kRelationshipsNamespace, kSheetName))});
    parts.push_back(
        {"xl/_rels/workbook.xml.rels",
         Part(fmt::format("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"{0}/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                          "<Relationship Id=\"rId2\" Type=\"{0}/styles\" Target=\"styles.xml\"/>"
                          "<Relationship Id=\"rId3\" Type=\"{0}/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                          "</Relationships>",
                          kRelationshipsNamespace))});

    std::string sheet = fmt::format("<worksheet xmlns=\"{}\" xmlns:r=\"{}\">", kMainNamespace, kRelationshipsNamespace);
    std::string cols;
    for (std::size_t i = 0; i < textColumns_.size(); ++i)
        if (textColumns_[i])
            fmt::format_to(std::back_inserter(cols),
                           "<col min=\"{0}\" max=\"{0}\" width=\"{1}\" style=\"{2}\" customWidth=\"1\"/>", i + 1,
                           kCardColumnWidth, kTextStyle);
    if (!cols.empty()) sheet += "<cols>" + cols + "</cols>";
    sheet += "<sheetData>";
    sheet += sheetRows_;
    sheet += "</sheetData></worksheet>";
    parts.push_back({std::string(kXlsxSheetPart), Part(sheet)});

    parts.push_back(
        {"xl/styles.xml",
         Part(fmt::format("<styleSheet xmlns=\"{}\">"
                          "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                          "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                          "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                          "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                          "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                          "</cellStyleXfs>"
                          "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                          "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                          "applyNumberFormat=\"1\"/></cellXfs>"
                          "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                          "</styleSheet>",
                          kMainNamespace))});

    std::string strings =
        fmt::format("<sst xmlns=\"{}\" count=\"{}\" uniqueCount=\"{}\">", kMainNamespace, cellCount_, shared_.size());
    for (const std::string& text : shared_) {
        const bool blankAtEnds = !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                                   text.back() == '\t' || text.find('\n') != std::string::npos);
        strings += blankAtEnds ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        AppendXmlText(strings, text);
        strings += "</t></si>";
    }
    strings += "</sst>";
    parts.push_back({"xl/sharedStrings.xml", Part(strings)});
    return parts;
}

}  // namespace kavrino::cli
