#include <gtest/gtest.h>

#include <fstream>

#include "TestData.h"
#include "torve/textio/Lines.h"

namespace torve::textio {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string bytes;
  Lines expected;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, SplitsAtLineEnds) {
  EXPECT_EQ(SplitLines(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SplitLinesTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"A", {"A"}}, SplitCase{"A\r\nB", {"A", "B"}},
                      SplitCase{"A\nB\n", {"A", "B"}}, SplitCase{"A\r\n\r\nB\r\n", {"A", "", "B"}},
                      SplitCase{"A\rB\n", {"A\rB"}}, SplitCase{"\n", {""}}, SplitCase{"\r\n", {""}},
                      SplitCase{"A\n\n", {"A", ""}},
                      SplitCase{std::string("\xE9t\xE9\r\n\x80", 6), {"\xE9t\xE9", "\x80"}}));

TEST(LineWriter, EndsEveryLineWithCrLf) {
  LineWriter writer;
  writer.Line("\"ABC     \"");
  writer.Line("");
  writer.Lines({"1,2", "x"});
  EXPECT_EQ(writer.Bytes(), "\"ABC     \"\r\n\r\n1,2\r\nx\r\n");
  EXPECT_EQ(JoinLines({"A", ""}), "A\r\n\r\n");
  EXPECT_EQ(JoinLines({}), "");
  EXPECT_EQ(SplitLines(JoinLines({"A", "", "B"})), (Lines{"A", "", "B"}));
}

TEST(ReadFileLines, ReadsTwinFilesAlikeAndRefusesAMissingFile) {
  const auto crlf = ReadFileLines(TestDataFile("state_crlf.txt"));
  const auto lf = ReadFileLines(TestDataFile("state_lf.txt"));
  ASSERT_TRUE(crlf.has_value());
  ASSERT_TRUE(lf.has_value());
  EXPECT_EQ(crlf->size(), 8u);
  EXPECT_EQ(*crlf, *lf);
  EXPECT_EQ(crlf->front(), "\"TORVESAV\"");
  EXPECT_FALSE(ReadFileLines(TestDataFile("no_such_file.txt")).has_value());

  const std::filesystem::path empty =
      std::filesystem::path(::testing::TempDir()) / "textio_empty_file.txt";
  { std::ofstream(empty, std::ios::binary); }
  const auto none = ReadFileLines(empty);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  std::filesystem::remove(empty);
}

}  // namespace
}  // namespace torve::textio
