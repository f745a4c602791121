// kavrino-cli's exports for an access system, each read back by a reader of
// its own: Python's csv module and codecs, and Debian's openpyxl and xlsx2csv
// (run with /usr/bin/python3), never by kavrino's own code.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace kavrino::cli::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs `script` with /usr/bin/python3 and `arguments` (temporary paths and
// plain words only); returns its standard output.
std::string RunPython(const std::string& script, const std::vector<std::string>& arguments) {
    TemporaryFile file;
    file.Write(script);
    std::string command = "/usr/bin/python3 " + file.Path();
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << out;
    return out;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string Slurp(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Python's csv module over the file in `encoding`, with `delimiter`.
const std::string kReadText = R"(
import csv, json, sys
path, encoding, delimiter = sys.argv[1], sys.argv[2], sys.argv[3]
raw = open(path, 'rb').read()
bom = raw.startswith(b'\xef\xbb\xbf')
text = raw.decode(encoding)
print(json.dumps({'bom': bom, 'rows': list(csv.reader(text.splitlines(), delimiter='\t' if delimiter == 'tab' else ','))}))
)";

// openpyxl: every cell's value, type and number format; the sheet's raw
// cells (r and t of each); and xlsx2csv's rows.
const std::string kReadXlsx = R"(
import io, json, re, subprocess, sys, zipfile, csv
import openpyxl
path = sys.argv[1]
# A file object: openpyxl goes by the name's extension otherwise.
sheet = openpyxl.load_workbook(io.BytesIO(open(path, 'rb').read())).worksheets[0]
cells = [[[c.value, c.data_type, c.number_format] for c in row] for row in sheet.iter_rows()]
xml = zipfile.ZipFile(path).read('xl/worksheets/sheet1.xml').decode()
raw = re.findall(r'<c ([^>]*)>', xml)
shared = all(' t="s"' in c and re.search(r'r="[A-Z]+[0-9]+"', c) for c in raw)
out = subprocess.run(['/usr/bin/python3', '/usr/bin/xlsx2csv', path], capture_output=True, check=True).stdout.decode()
print(json.dumps({'cells': cells, 'shared': shared, 'xlsx2csv': list(csv.reader(io.StringIO(out)))}))
)";

struct TextCase {
    std::vector<std::string> options;
    std::string pythonEncoding;
    std::string delimiter;
    bool bom;
    Rows rows;
};

TEST(Exports, EveryTextFormatEncodingAndHeaderReadsBackInPython) {
    const std::vector<std::string> base = {"--columns", "input,wg34,facility,card", "0012345678", "张三12", "212287057"};
    const std::string failed = "'张三12' is not a valid integer value";
    const Rows header = {{"input", "wg34", "facility", "card", "error"}};
    const Rows body = {{"0012345678", "0012345678", "188", "24910", ""},
                       {"张三12", "", "", "", failed},
                       {"212287057", "0212287057", "167", "15953", ""}};
    const auto with = [](Rows head, const Rows& rest) {
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    };
    const std::vector<TextCase> cases = {
        {{"--format", "csv"}, "utf-8", "comma", false, with(header, body)},
        {{"--format", "csv", "--encoding", "utf-8-bom"}, "utf-8-sig", "comma", true, with(header, body)},
        {{"--format", "csv", "--encoding", "gbk"}, "gbk", "comma", false, with(header, body)},
        {{"--format", "tsv"}, "utf-8", "tab", false, with(header, body)},
        {{"--format", "tsv", "--encoding", "gbk", "--no-header"}, "gbk", "tab", false, body},
        {{"--format", "csv", "--encoding", "utf-8-bom", "--header", "wg34=卡号,facility=设施码,error=备注"},
         "utf-8-sig", "comma", true,
         with({{"input", "卡号", "设施码", "card", "备注"}}, body)},
    };
    for (const TextCase& each : cases) {
        TemporaryFile output;
        std::vector<std::string> args = each.options;
        args.insert(args.end(), {"--output", output.Path()});
        args.insert(args.end(), base.begin(), base.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 1) << result.err;
        EXPECT_EQ(result.out, "");
        const auto read = nlohmann::json::parse(RunPython(kReadText, {output.Path(), each.pythonEncoding, each.delimiter}));
        EXPECT_EQ(read["bom"].get<bool>(), each.bom) << args[1];
        EXPECT_EQ(read["rows"].get<Rows>(), each.rows) << args[1];
    }
}

TEST(Exports, GbkRefusesACharacterItCannotHoldInItsRowAlone) {
    TemporaryFile people;
    people.Write("name\nA€\nB\n");
    const auto result = RunCli({"--people", people.Path(), "--format", "csv", "--encoding", "gbk", "--columns", "wg34",
                                "0012345678", "0012345679"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out.find('?'), std::string::npos) << result.out;
    EXPECT_EQ(result.out, "name,wg34,error\r\n,0012345678,\"name holds U+20AC, which GBK cannot hold (use --encoding "
                          "utf-8-bom)\"\r\nB,0012345679,\r\n");
    EXPECT_NE(result.err.find("row 1: name holds U+20AC"), std::string::npos) << result.err;
    const auto header = RunCli({"--format", "csv", "--encoding", "gbk", "--header", "wg34=€", "1"});
    EXPECT_EQ(header.exitStatus, 2);
    EXPECT_NE(header.err.find("U+20AC"), std::string::npos) << header.err;
}

TEST(Exports, XlsxHasSharedTextCellsWithTheirZerosInEveryIndependentReader) {
    TemporaryFile output;
    const auto result = RunCli({"--format", "xlsx", "--output", output.Path(), "--columns", "input,wg34,wg26,hex",
                                "--header", "wg34=卡号", "0012345678", "12x"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    const auto read = nlohmann::json::parse(RunPython(kReadXlsx, {output.Path()}));
    const nlohmann::json expected = nlohmann::json::parse(R"([
        [["input","s","@"],["卡号","s","@"],["wg26","s","@"],["hex","s","@"],["error","s","General"]],
        [["0012345678","s","@"],["0012345678","s","@"],["18824910","s","@"],["00BC614E","s","@"],[null,"n","General"]],
        [["12x","s","@"],[null,"n","General"],[null,"n","General"],[null,"n","General"],["'12x' is not a valid integer value","s","General"]]
    ])");
    EXPECT_EQ(read["cells"], expected);
    EXPECT_TRUE(read["shared"].get<bool>());
    const Rows xlsx2csv = {{"input", "卡号", "wg26", "hex", "error"},
                           // xlsx2csv leaves out a row's empty cells at its end.
                           {"0012345678", "0012345678", "18824910", "00BC614E"},
                           {"12x", "", "", "", "'12x' is not a valid integer value"}};
    EXPECT_EQ(read["xlsx2csv"].get<Rows>(), xlsx2csv);
    // The same cards give the same bytes, to a file or down a pipe.
    const auto piped = RunCli({"--format", "xlsx", "--columns", "input,wg34,wg26,hex", "--header", "wg34=卡号",
                               "0012345678", "12x"});
    EXPECT_EQ(piped.out, Slurp(output.Path()));
}

TEST(Exports, PeopleArePairedInOrderAndACountThatDiffersIsSaid) {
    TemporaryFile people;
    // GBK, as Excel saves CSV on a Chinese Windows.
    people.Write("\xb9\xa4\xba\xc5,\xd0\xd5\xc3\xfb\r\n1001,\xd5\xc5\xc8\xfd\r\n1002,\xc0\xee\xcb\xc4\r\n"
                 "1003,\xcd\xf5\xce\xe5\r\n");
    const auto fewerCards = RunCli({"--people", people.Path(), "--format", "csv", "--columns", "wg34", "0012345678",
                                    "212287057"});
    EXPECT_EQ(fewerCards.exitStatus, 1);
    EXPECT_EQ(fewerCards.out, "工号,姓名,wg34,error\r\n1001,张三,0012345678,\r\n1002,李四,0212287057,\r\n");
    EXPECT_NE(fewerCards.err.find("row 4 (1003, 王五) has no card"), std::string::npos) << fewerCards.err;

    TemporaryFile output;
    const auto moreCards = RunCli({"--people", people.Path(), "--format", "xlsx", "--output", output.Path(),
                                   "--columns", "wg34", "1", "2", "3", "4", "5"});
    EXPECT_EQ(moreCards.exitStatus, 1);
    EXPECT_NE(moreCards.err.find("card 4 ('4') has no person"), std::string::npos) << moreCards.err;
    EXPECT_NE(moreCards.err.find("card 5 ('5') has no person"), std::string::npos) << moreCards.err;
    const auto read = nlohmann::json::parse(RunPython(kReadXlsx, {output.Path()}));
    const Rows pairs = {{"工号", "姓名", "wg34", "error"},
                        {"1001", "张三", "0000000001"},
                        {"1002", "李四", "0000000002"},
                        {"1003", "王五", "0000000003"}};
    EXPECT_EQ(read["xlsx2csv"].get<Rows>(), pairs);

    // The xlsx just written, as a person list of its own.
    const auto fromXlsx = RunCli({"--people", output.Path(), "--format", "tsv", "--columns", "card", "0012345678"});
    EXPECT_EQ(fromXlsx.out.substr(0, fromXlsx.out.find("\r\n")), "工号\t姓名\twg34\terror\tcard\terror");
}

// A sheet deflated in many pieces: the zip passes Python's CRC check, and
// openpyxl reads every cell the CSV of the same export holds, the same text.
const std::string kXlsxAgainstCsv = R"(
import csv, io, json, sys, zipfile
import openpyxl
xlsx, text = sys.argv[1], sys.argv[2]
bad = zipfile.ZipFile(xlsx).testzip()
sheet = openpyxl.load_workbook(io.BytesIO(open(xlsx, 'rb').read())).worksheets[0]
cells = [['' if c.value is None else c.value for c in row] for row in sheet.iter_rows()]
rows = list(csv.reader(io.StringIO(open(text, encoding='utf-8', newline='').read())))
differ = [i for i, (a, b) in enumerate(zip(cells, rows)) if a != b]
print(json.dumps({'bad': bad, 'rows': [len(cells), len(rows)], 'differ': differ[:5],
                  'first': [cells[i] for i in differ[:1]] + [rows[i] for i in differ[:1]]}))
)";

TEST(Exports, LargeXlsxWithPeopleHoldsTheCsvsCellsAndPassesItsCrcCheck) {
    constexpr int kPeople = 20'000;  // some megabytes of sheet, deflated a piece at a time
    std::string people = "工号,姓名,部门\r\n";
    std::string cards;
    for (int i = 1; i <= kPeople; ++i) {
        // Repeated departments, names with entities, blanks at their ends and "_x"; a card that fails now and then.
        people += std::to_string(100'000 + i) + "," + (i % 97 == 0 ? "\" A&B <C> _x0041_ \"" : "员工" + std::to_string(i)) +
                  ",部门" + std::to_string(i % 40) + "\r\n";
        cards += i % 101 == 0 ? "12x" + std::to_string(i) + "\n"
                              : std::to_string(static_cast<unsigned long long>(i) * 2'654'435'761ULL % 4'294'967'296ULL) +
                                    "\n";
    }
    TemporaryFile peopleFile;
    peopleFile.Write(people);
    TemporaryFile xlsx;
    TemporaryFile csv;
    for (const auto& [format, output] : {std::pair<std::string, const TemporaryFile*>{"xlsx", &xlsx}, {"csv", &csv}}) {
        const auto result = RunCli({"--reader-mode", "dec10", "--people", peopleFile.Path(), "--format", format,
                                    "--columns", "wg34", "--header", "wg34=卡号", "--output", output->Path()},
                                   cards);
        EXPECT_EQ(result.exitStatus, 1) << format << ": the cards that fail";
    }
    const auto read = nlohmann::json::parse(RunPython(kXlsxAgainstCsv, {xlsx.Path(), csv.Path()}));
    EXPECT_TRUE(read["bad"].is_null()) << read["bad"];
    EXPECT_EQ(read["rows"], nlohmann::json({kPeople + 1, kPeople + 1}));
    EXPECT_EQ(read["differ"], nlohmann::json::array()) << read["first"];
}

TEST(Exports, FacilityCardIsOneTextCellWithBothGroupsZeroFilled) {
    // 786777 is facility 12, card 345.
    const std::vector<std::string> cards = {"0012345678", "786777", "12x"};
    const std::string failed = "'12x' is not a valid integer value";
    std::vector<std::string> csv = {"--format", "csv", "--columns", "input,facility_card,facility,card"};
    csv.insert(csv.end(), cards.begin(), cards.end());
    const auto text = RunCli(csv);
    EXPECT_EQ(text.exitStatus, 1) << text.err;
    EXPECT_EQ(text.out, "input,facility_card,facility,card,error\r\n0012345678,188:24910,188,24910,\r\n"
                        "786777,012:00345,012,00345,\r\n12x,,,," + failed + "\r\n");

    TemporaryFile output;
    std::vector<std::string> xlsx = {"--format", "xlsx", "--output", output.Path(), "--columns", "facility_card"};
    xlsx.insert(xlsx.end(), cards.begin(), cards.end());
    EXPECT_EQ(RunCli(xlsx).exitStatus, 1);
    const auto read = nlohmann::json::parse(RunPython(kReadXlsx, {output.Path()}));
    const nlohmann::json expected = nlohmann::json::parse(R"([
        [["facility_card","s","@"],["error","s","General"]],
        [["188:24910","s","@"],[null,"n","General"]],
        [["012:00345","s","@"],[null,"n","General"]],
        [[null,"n","General"],["'12x' is not a valid integer value","s","General"]]
    ])");
    EXPECT_EQ(read["cells"], expected);
}

// A person list whose header shares a card column's name, and a cell a
// spreadsheet would run as a formula.
const std::string kStaff = "工号,姓名,部门,wg34\n1001,张三,=HR,old1\n1002,李四,IT,old2\n1003,王五,IT,old3\n";

TEST(Exports, PersonColumnsAreWrittenWhereAndOnlyWhereColumnsNamesThem) {
    TemporaryFile people;
    people.Write(kStaff);
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"--columns", "工号,wg34,姓名"},
         "工号,wg34,姓名,error\r\n1001,0012345678,张三,\r\n1002,0000786777,李四,\r\n"},
        {{"--columns", "facility_card,姓名"}, "facility_card,姓名,error\r\n188:24910,张三,\r\n012:00345,李四,\r\n"},
        // The formula guard goes with the person's cell, wherever it is.
        {{"--columns", "部门,card,工号"}, "部门,card,工号,error\r\n'=HR,24910,1001,\r\nIT,00345,1002,\r\n"},
        {{"--columns", "部门,card", "--csv-raw"}, "部门,card,error\r\n=HR,24910,\r\nIT,00345,\r\n"},
        // Naming none of the person list's columns keeps them all first.
        {{"--columns", "wg34"},
         "工号,姓名,部门,wg34,wg34,error\r\n1001,张三,'=HR,old1,0012345678,\r\n1002,李四,IT,old2,0000786777,\r\n"},
        {{"--columns", "姓名,wg34,工号", "--header", "姓名=Name,wg34=卡号,error=备注"},
         "Name,卡号,工号,备注\r\n张三,0012345678,1001,\r\n李四,0000786777,1002,\r\n"},
        {{"--columns", ",wg34,,姓名,", "--no-header"}, "0012345678,张三,\r\n0000786777,李四,\r\n"},
    };
    for (const Case& each : cases) {
        std::vector<std::string> args = {"--people", people.Path(), "--format", "csv"};
        args.insert(args.end(), each.options.begin(), each.options.end());
        args.insert(args.end(), {"0012345678", "786777"});
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 1) << each.options[1] << result.err;
        EXPECT_EQ(result.out, each.out) << each.options[1];
        // The person without a card is named by the list's first two cells, written or not.
        EXPECT_NE(result.err.find("row 4 (1003, 王五) has no card"), std::string::npos) << result.err;
    }
}

TEST(Exports, PersonColumnsChosenInXlsxAreGeneralCellsBesideTextCardCells) {
    TemporaryFile people;
    people.Write(kStaff);
    TemporaryFile output;
    const auto result = RunCli({"--people", people.Path(), "--format", "xlsx", "--output", output.Path(), "--columns",
                                "wg34,姓名,facility_card,工号", "--header", "工号=No.", "0012345678", "786777", "3",
                                "4"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("card 4 ('4') has no person"), std::string::npos) << result.err;
    const auto read = nlohmann::json::parse(RunPython(kReadXlsx, {output.Path()}));
    const nlohmann::json expected = nlohmann::json::parse(R"([
        [["wg34","s","@"],["姓名","s","General"],["facility_card","s","@"],["No.","s","General"],["error","s","General"]],
        [["0012345678","s","@"],["张三","s","General"],["188:24910","s","@"],["1001","s","General"],[null,"n","General"]],
        [["0000786777","s","@"],["李四","s","General"],["012:00345","s","@"],["1002","s","General"],[null,"n","General"]],
        [["0000000003","s","@"],["王五","s","General"],["000:00003","s","@"],["1003","s","General"],[null,"n","General"]]
    ])");
    EXPECT_EQ(read["cells"], expected);
}

TEST(Exports, GbkChecksOnlyThePersonColumnsWritten) {
    TemporaryFile people;
    people.Write("工号,姓名,备注\n1001,张三,€5\n");
    const auto without = RunCli({"--people", people.Path(), "--format", "csv", "--encoding", "gbk", "--columns",
                                 "姓名,wg34", "0012345678"});
    EXPECT_EQ(without.exitStatus, 0) << without.err;
    EXPECT_EQ(without.out, "\xd0\xd5\xc3\xfb,wg34,error\r\n\xd5\xc5\xc8\xfd,0012345678,\r\n");
    const auto with = RunCli({"--people", people.Path(), "--format", "csv", "--encoding", "gbk", "--columns",
                              "wg34,备注,姓名", "0012345678"});
    EXPECT_EQ(with.exitStatus, 1);
    EXPECT_EQ(with.out, "wg34,\xb1\xb8\xd7\xa2,\xd0\xd5\xc3\xfb,error\r\n0012345678,,\xd5\xc5\xc8\xfd,\"\xb1\xb8\xd7\xa2 "
                        "holds U+20AC, which GBK cannot hold (use --encoding utf-8-bom)\"\r\n");
    EXPECT_NE(with.err.find("row 1: 备注 holds U+20AC"), std::string::npos) << with.err;
}

TEST(Exports, ColumnsThatNameNoOutputColumnAreUsageErrorsThatWriteNothing) {
    TemporaryFile people;
    people.Write(kStaff);
    const std::string cardColumns =
        "input,reading,wg34,hex,wg26,facility,card,facility_card,wg26_hex,frame26,frame34,note";
    struct Case {
        bool withPeople;
        std::vector<std::string> options;
        std::string said;
    };
    const std::vector<Case> cases = {
        {true, {"--columns", "工号,wg34,工号"}, "column '工号' of the person list is given twice in --columns"},
        {true, {"--columns", "工号,wg34,职位"},
         "unknown column '职位' in --columns (columns: " + cardColumns + "; the person list's: 工号,姓名,部门,wg34)"},
        {false, {"--columns", "工号,wg34"}, "unknown column '工号' in --columns (columns: " + cardColumns + ")"},
        {true, {"--columns", "工号,姓名"}, "--columns needs at least one card column beside the person list's"},
        {true, {"--columns", "fc,工号"}, "column 'fc' needs --from frame or --from fc-cn"},
        {true, {"--columns", "工号,wg34", "--header", "姓名=Name"}, "--header: '姓名' is not an output column"},
    };
    for (const Case& each : cases) {
        TemporaryFile output;
        const std::string outputPath = output.Path() + ".csv";
        std::vector<std::string> args = {"--format", "csv", "--output", outputPath};
        if (each.withPeople) args.insert(args.end(), {"--people", people.Path()});
        args.insert(args.end(), each.options.begin(), each.options.end());
        args.push_back("0012345678");
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 2) << each.options[1] << result.err;
        EXPECT_NE(result.err.find(each.said), std::string::npos) << each.options[1] << ": " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(Exists(outputPath)) << each.options[1];
    }
}

// A sheet as users' own files hold cards: shared and inline strings, numbers
// with a 0000000000 format, a number Excel shows as 1.23E+18.
const std::string kMixedSheet = R"(
import sys, zipfile
sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
  '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
  '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>'
  '<row r="3"><c r="A3" t="inlineStr"><is><t>b</t></is></c><c r="B3" t="inlineStr"><is><t>0212287057</t></is></c></row>'
  '<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4" s="1"><v>12345678</v></c></row>'
  '<row r="6"><c r="A6" t="s"><v>5</v></c><c r="B6"><v>1.23E+18</v></c></row>'
  '</sheetData></worksheet>')
strings = ['name', 'card', 'a', '0012345678', 'c', 'd']
sst = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
       ''.join('<si><t>%s</t></si>' % s for s in strings) + '</sst>')
styles = ('<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
  '<numFmts count="1"><numFmt numFmtId="164" formatCode="0000000000"/></numFmts>'
  '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>')
workbook = ('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
  '<sheets><sheet name="Cards" sheetId="1" r:id="rId7"/></sheets></workbook>')
rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
  '<Relationship Id="rId7" Type="x" Target="worksheets/cards.xml"/></Relationships>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', workbook)
    z.writestr('xl/_rels/workbook.xml.rels', rels)
    z.writestr('xl/worksheets/cards.xml', sheet)
    z.writestr('xl/sharedStrings.xml', sst)
    z.writestr('xl/styles.xml', styles)
)";

TEST(Exports, XlsxInputReadsMixedCellsWithTheirZeros) {
    TemporaryFile sheet;
    RunPython(kMixedSheet, {sheet.Path()});
    for (const std::vector<std::string>& column : {std::vector<std::string>{},
                                                   {"--input-column", "B"}, {"--input-column", "card"}}) {
        std::vector<std::string> args = {"--input", sheet.Path(), "--format", "csv", "--columns", "input,wg34"};
        args.insert(args.end(), column.begin(), column.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "input,wg34,error\r\n0012345678,0012345678,\r\n0212287057,0212287057,\r\n"
                              "0012345678,0012345678,\r\n,,empty line\r\n"
                              "1.23E+18,,'1.23E+18' is not a valid integer value\r\n")
            << result.err;
        EXPECT_NE(result.err.find("cell B6 is the number 1.23E+18, shown in scientific notation"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("row 6: '1.23E+18'"), std::string::npos) << result.err;
    }
}

const std::string kHostileFiles = R"(
import sys, zipfile, os
kind, path = sys.argv[1], sys.argv[2]
if kind == 'huge':
    with open(path, 'wb') as f:
        f.write(b'PK\x03\x04')
        f.truncate(100 * 1024 * 1024)
elif kind == 'bomb':
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('xl/workbook.xml', '<workbook><sheets><sheet r:id="rId1"/></sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" Target="worksheets/s.xml"/></Relationships>')
        z.writestr('xl/worksheets/s.xml', b'<worksheet>' + b' ' * (300 * 1024 * 1024) + b'</worksheet>')
elif kind == 'broken':
    with open(path, 'wb') as f:
        f.write(b'PK\x03\x04' + os.urandom(2000))
elif kind == 'binary':
    with open(path, 'wb') as f:
        f.write(b'name\n\x00\x01\x02\xff\xfe')
)";

TEST(Exports, HostileFilesAreClearErrorsAndWriteNothing) {
    struct Case {
        std::string kind;
        std::string option;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"huge", "--input", "longer than"},
        {"bomb", "--input", "a zip bomb"},
        {"broken", "--input", "not a readable xlsx file"},
        {"broken", "--people", "not a readable xlsx file"},
        {"binary", "--people", "not a text file or an xlsx file"},
    };
    for (const Case& each : cases) {
        TemporaryFile file;
        RunPython(kHostileFiles, {each.kind, file.Path()});
        TemporaryFile output;
        const std::string outputPath = output.Path() + ".xlsx";
        std::vector<std::string> args = {each.option, file.Path(), "--format", "xlsx", "--output", outputPath};
        if (each.option == "--people") args.push_back("0012345678");
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitStatus, 1) << each.kind << result.err;
        EXPECT_NE(result.err.find(each.said), std::string::npos) << each.kind << ": " << result.err;
        EXPECT_FALSE(Exists(outputPath)) << each.kind;
    }
}

TEST(Exports, UsageErrorsNameTheOption) {
    const auto encoding = RunCli({"--format", "jsonl", "--encoding", "gbk", "1"});
    EXPECT_EQ(encoding.exitStatus, 2);
    EXPECT_NE(encoding.err.find("--encoding applies only to --format csv and tsv"), std::string::npos);
    const auto people = RunCli({"--people", "x.csv", "--format", "csv", "--all-readings", "1"});
    EXPECT_EQ(people.exitStatus, 2);
    const auto header = RunCli({"--format", "csv", "--header", "nope=x", "1"});
    EXPECT_EQ(header.exitStatus, 2);
    EXPECT_NE(header.err.find("'nope' is not an output column"), std::string::npos) << header.err;
    const auto learn = RunCli({"--learn", "--format", "xlsx"});
    EXPECT_EQ(learn.exitStatus, 2);
}

}  // namespace
}  // namespace kavrino::cli::testing
