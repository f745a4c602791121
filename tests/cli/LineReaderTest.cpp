#include "LineReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace kavrino::cli {
namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_.data()), 0); }
    ~Pipe() {
        CloseWriteEnd();
        ::close(fds_[0]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    [[nodiscard]] int ReadEnd() const { return fds_[0]; }
    void Write(std::string_view text) { ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void CloseWriteEnd() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    std::array<int, 2> fds_{-1, -1};
};

struct Line {
    std::string text;
    bool tooLong;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out) { *out << '"' << line.text << '"' << (line.tooLong ? " (too long)" : ""); }

std::vector<Line> ReadAll(std::string_view input, std::size_t blockSize, std::size_t maxLineLength) {
    Pipe pipe;
    pipe.Write(input);
    pipe.CloseWriteEnd();
    LineReader reader(pipe.ReadEnd(), blockSize, maxLineLength);
    std::vector<Line> all;
    std::vector<InputLine> lines;
    while (reader.NextLines(lines))
        for (const InputLine& line : lines) all.push_back({std::string(line.text), line.tooLong});
    return all;
}

TEST(LineReader, SplitsLinesWhateverTheBlockSize) {
    struct Case {
        std::string input;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a\nbb\r\nccc", {{"a", false}, {"bb\r", false}, {"ccc", false}}},
        {"\n\n", {{"", false}, {"", false}}},
        {"last\n", {{"last", false}}},
        {"\xEF\xBB\xBF" "12\n34\n", {{"12", false}, {"34", false}}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB", {{"\xEF\xBB", false}}},
        {"12\n\xEF\xBB\xBF" "34\n", {{"12", false}, {"\xEF\xBB\xBF" "34", false}}},
        {"short\n" + std::string(40, 'x') + "\nnext\n" + std::string(17, 'y'),
         {{"short", false}, {std::string(16, 'x'), true}, {"next", false}, {std::string(16, 'y'), true}}},
        {std::string(16, 'z') + "\n", {{std::string(16, 'z'), false}}},
    };
    for (const std::size_t blockSize : {1U, 3U, 8U, 64U}) {
        for (const Case& c : cases)
            EXPECT_EQ(ReadAll(c.input, blockSize, 16), c.lines) << "block size " << blockSize << ", input " << c.input;
    }
}

// A person typing one card at a time must get each answer without waiting
// for the next line, even a line shorter than a byte order mark.
TEST(LineReader, GivesEachLineAsSoonAsItArrives) {
    Pipe pipe;
    LineReader reader(pipe.ReadEnd());
    std::vector<InputLine> lines;
    pipe.Write("1\n");
    ASSERT_TRUE(reader.NextLines(lines));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].text, "1");
    pipe.Write("22\n");
    ASSERT_TRUE(reader.NextLines(lines));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].text, "22");
    pipe.CloseWriteEnd();
    EXPECT_FALSE(reader.NextLines(lines));
}

TEST(TrimLine, RemovesTheLineEndAndSurroundingBlanksAndTabs) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0013961168", "0013961168"}, {"0013961168\r", "0013961168"}, {" \t12 \t\r", "12"},
        {"0C A7", "0C A7"},           {"\r", ""},                     {"  ", ""},
        {"1\r2", "1\r2"},             {"\v1", "\v1"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(TrimLine(line), expected) << line;
}

}  // namespace
}  // namespace kavrino::cli
