// A person list's text as CSV or tab-separated records: quotes, line ends
// and the line each record starts on, as a spreadsheet saves them.

#include "PeopleList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrino::cli {
namespace {

struct ListCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> rowNumbers;
};

TEST(PersonList, RecordsFieldsQuotesAndLineEndsAsSaved) {
    const std::vector<ListCase> cases = {
        {"plain CRLF", "id,name\r\n1,Ann\r\n2,Bo\r\n", {"id", "name"}, {{"1", "Ann"}, {"2", "Bo"}}, {2, 3}},
        {"LF, CR and no last end", "id,name\n1,Ann\r2,Bo", {"id", "name"}, {{"1", "Ann"}, {"2", "Bo"}}, {2, 3}},
        {"quoted delimiter, doubled quote",
         "id,name\n\"1,2\",\"say \"\"hi\"\"\"\n",
         {"id", "name"},
         {{"1,2", "say \"hi\""}},
         {2}},
        {"a quote inside an unquoted field is kept", "id,name\n1,O\"Neil\"x\n", {"id", "name"}, {{"1", "O\"Neil\"x"}}, {2}},
        {"a quoted line break: the next record's line counts it",
         "id,note\n1,\"a\nb\r\nc\"\n2,d\n",
         {"id", "note"},
         {{"1", "a\nb\r\nc"}, {"2", "d"}},
         {2, 5}},
        {"text after a closing quote joins the field", "id,name\n1,\"Ann\"e\n", {"id", "name"}, {{"1", "Anne"}}, {2}},
        {"blank lines are skipped, short rows widened",
         "\n\nid,name,dept\n\n1\n2,Bo,HR,extra\n",
         {"id", "name", "dept"},
         {{"1", "", ""}, {"2", "Bo", "HR", "extra"}},
         {5, 6}},
        {"tab-separated, a comma inside a field", "id\tname\n1\tSmith, J\n", {"id", "name"}, {{"1", "Smith, J"}}, {2}},
        {"empty fields and a quoted empty field", "a,b,c\n,\"\",\n", {"a", "b", "c"}, {{"", "", ""}}, {2}},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF工号,姓名\r\n001,张三\r\n", {"工号", "姓名"}, {{"001", "张三"}}, {2}},
        {"GBK", "\xB9\xA4\xBA\xC5,\xD0\xD5\xC3\xFB\r\n001,\xD5\xC5\xC8\xFD\r\n", {"工号", "姓名"}, {{"001", "张三"}}, {2}},
    };
    for (const ListCase& each : cases) {
        PersonList list;
        std::string error;
        ASSERT_TRUE(ReadPersonList(each.bytes, list, error)) << each.name << ": " << error;
        EXPECT_EQ(list.header, each.header) << each.name;
        EXPECT_EQ(list.rows, each.rows) << each.name;
        EXPECT_EQ(list.rowNumbers, each.rowNumbers) << each.name;
    }
}

TEST(PersonList, UnreadableListsSayWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"id,name\n1,\"Ann\n2,Bo\n", "line 2: a quoted field is not closed"},
        {"\n\r\n", "it holds no header row"},
        {"id,name\n1,\x01\n", "not a text file or an xlsx file: byte 11 is 0x01"},
        {"\xEF\xBB\xBFid,\xFF\n", "it starts with a UTF-8 byte order mark but is not UTF-8"},
    };
    for (const auto& [bytes, message] : cases) {
        PersonList list;
        std::string error;
        EXPECT_FALSE(ReadPersonList(bytes, list, error)) << message;
        EXPECT_EQ(error, message);
    }
}

}  // namespace
}  // namespace kavrino::cli
