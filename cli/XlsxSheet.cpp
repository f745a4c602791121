#include "XlsxSheet.h"

#include <fmt/format.h>

#include <iterator>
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
    std::string key(text);
    const auto [found, added] = sharedIndex_.try_emplace(std::move(key), shared_.size());
    if (added) shared_.emplace_back(text);
    return found->second;
}

void XlsxSheet::AddRow(const std::vector<std::optional<std::string_view>>& cells) {
    ++rows_;
    fmt::format_to(std::back_inserter(sheetRows_), "<row r=\"{}\">", rows_);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        ++cellCount_;
        const bool text = i < textColumns_.size() && textColumns_[i];
        fmt::format_to(std::back_inserter(sheetRows_), "<c r=\"{}{}\"{} t=\"s\"><v>{}</v></c>", ColumnLetters(i),
                       rows_, text ? kTextStyleAttribute : std::string_view{}, SharedIndex(*cells[i]));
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
