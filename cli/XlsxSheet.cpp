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
constexpr std::string_view kSheetName = "Sheet1";
constexpr double kCardColumnWidth = 14;  // characters: a 10-digit card with room

bool IsXmlCharacter(char32_t codePoint) {
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD || (codePoint >= 0x20 && codePoint != 0xFFFE &&
                                                                          codePoint != 0xFFFF);
}

// A byte AppendXmlText copies as it is whatever comes next: printable ASCII
// but the entities' characters and '_' (which may start "_x").
bool IsPlainXmlByte(char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '_';
}

// Text for an XML element: &, < and > as entities; characters XML cannot
// carry (C0 controls) and a literal "_x" as SpreadsheetML's _xHHHH_ escapes,
// which Excel reads back as the character.
void AppendXmlText(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Printable ASCII that needs no entity goes as it is, a run at a time.
        std::size_t plain = at;
        while (plain < text.size() && IsPlainXmlByte(text[plain])) ++plain;
        out.append(text, at, plain - at);
        at = plain;
        if (at == text.size()) break;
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


// The parts before the sheet, which are the same in every workbook.
void WriteLeadingParts(ZipWriter& zip) {
    const auto part = [&zip](std::string_view name, std::string_view body) {
        std::string text(kXmlDeclaration);
        text += body;
        zip.WriteEntry(name, text);
    };
    part("[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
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
         "</Types>");
    part("_rels/.rels", fmt::format("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                    "relationships\"><Relationship Id=\"rId1\" Type=\"{}/officeDocument\" "
                                    "Target=\"xl/workbook.xml\"/></Relationships>",
                                    kRelationshipsNamespace));
    part("xl/workbook.xml", fmt::format("<workbook xmlns=\"{}\" xmlns:r=\"{}\"><sheets><sheet name=\"{}\" "
                                        "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
                                        kMainNamespace, kRelationshipsNamespace, kSheetName));
    part("xl/_rels/workbook.xml.rels",
         fmt::format("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"{0}/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"{0}/styles\" Target=\"styles.xml\"/>"
                     "<Relationship Id=\"rId3\" Type=\"{0}/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                     "</Relationships>",
                     kRelationshipsNamespace));
}

std::string StylesPart() {
    std::string text(kXmlDeclaration);
    fmt::format_to(std::back_inserter(text),
                   "<styleSheet xmlns=\"{}\">"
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
                   kMainNamespace);
    return text;
}

}  // namespace

XlsxSheet::XlsxSheet(std::vector<bool> textColumns, std::unique_ptr<ZipDeflater> deflater)
    : textColumns_(std::move(textColumns)), zip_(std::move(deflater)) {
    WriteLeadingParts(zip_);
    zip_.StartEntry(kXlsxSheetPart);
    pending_.reserve(kPieceSize + kPieceSize / 4);
    pending_ = kXmlDeclaration;
    fmt::format_to(std::back_inserter(pending_), "<worksheet xmlns=\"{}\" xmlns:r=\"{}\">", kMainNamespace,
                   kRelationshipsNamespace);
    std::string cols;
    for (std::size_t i = 0; i < textColumns_.size(); ++i)
        if (textColumns_[i])
            fmt::format_to(std::back_inserter(cols),
                           "<col min=\"{0}\" max=\"{0}\" width=\"{1}\" style=\"{2}\" customWidth=\"1\"/>", i + 1,
                           kCardColumnWidth, kTextStyle);
    if (!cols.empty()) pending_ += "<cols>" + cols + "</cols>";
    pending_ += "<sheetData>";
}

std::string XlsxSheet::Finish() {
    pending_ += "</sheetData></worksheet>";
    zip_.Write(pending_);
    zip_.FinishEntry();
    zip_.WriteEntry("xl/styles.xml", StylesPart());

    zip_.StartEntry("xl/sharedStrings.xml");
    pending_ = kXmlDeclaration;
    fmt::format_to(std::back_inserter(pending_), "<sst xmlns=\"{}\" count=\"{}\" uniqueCount=\"{}\">",
                   kMainNamespace, cellCount_, shared_.Count());
    for (std::size_t number = 0; number < shared_.Count(); ++number) {
        const std::string_view text = shared_.Text(number);
        const bool blankAtEnds = !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                                   text.back() == '\t' || text.find('\n') != std::string_view::npos);
        pending_ += blankAtEnds ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        AppendXmlText(pending_, text);
        pending_ += "</t></si>";
        WriteIfFull();
    }
    pending_ += "</sst>";
    zip_.Write(pending_);
    zip_.FinishEntry();
    pending_.clear();
    return zip_.Finish();
}

}  // namespace kavrino::cli
