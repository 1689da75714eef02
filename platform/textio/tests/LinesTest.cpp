/*
 * Checks the way from bytes to lines and back. SplitLines cuts at LF or CR LF, while LineWriter
 * and JoinLines end their lines with CR LF, so lines survive a round trip even when the bytes had
 * plain LF before. FixedFields is held against FormatLines as its reference, and ReadFileLines is
 * checked on real files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "TestData.h"
#include "torve/textio/EditFormat.h"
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

// A line end closes a line and does not open another, so "A\nB\n" gives two lines and "A\n\n"
// gives A and one empty line. A CR without a following LF stays in the text, and bytes above 0x7F
// pass through unchanged.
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

TEST(LineWriter, AGivenBufferIsEmptiedAndTakeHandsTheBytesOver) {
  std::string buffer(4096, 'x');
  LineWriter writer(std::move(buffer));
  writer.Line("A");
  EXPECT_EQ(writer.Bytes(), "A\r\n");
  // The 4096 x characters are discarded but their storage is kept, which is the point of handing a
  // used buffer in.
  EXPECT_GE(writer.Bytes().capacity(), 4096u);
  EXPECT_EQ(writer.Take(), "A\r\n");
  EXPECT_EQ(writer.Bytes(), "");
  // After Take the writer is empty and can be used again; the earlier line does not come back.
  writer.Line("B");
  EXPECT_EQ(writer.Bytes(), "B\r\n");
}

// Fixed fields written straight into the buffer are the bytes of the same format through
// FormatLines: every count from none to a few lines, values of every size and sign, rounding
// halves, values too wide for their field.
TEST(LineWriter, FixedFieldsAreTheBytesOfTheFormat) {
  struct Layout {
    int perLine, width, decimals;
  };
  // The fixed seed makes a failing combination come up again on the next run.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-6, 8);
  for (const Layout& l : {Layout{8, 12, 4}, Layout{3, 16, 6}, Layout{1, 5, 0}}) {
    const std::string format = "(" + std::to_string(l.perLine) + "F" + std::to_string(l.width) +
                               "." + std::to_string(l.decimals) + ")";
    // For eight values per line this runs from 0 to 25: no line, part of a line, exactly full
    // lines, and one value more than three full lines.
    for (int count = 0; count <= 3 * l.perLine + 1; ++count) {
      std::vector<float> values = {0.00005f, -0.00005f, 12.5f, -1.0E6f};
      // For counts below four this cuts the list of special values; above that it adds zeros,
      // which the loop from index 4 replaces with random values.
      values.resize(static_cast<std::size_t>(count), 0.0f);
      for (std::size_t n = 4; n < values.size(); ++n) {
        values[n] = mantissa(random) * std::pow(10.0f, static_cast<float>(exponent(random)));
      }
      LineWriter fast, plain;
      fast.FixedFields(values, l.perLine, l.width, l.decimals);
      plain.Lines(FormatLines(format, std::span<const float>(values)));
      ASSERT_EQ(fast.Bytes(), plain.Bytes()) << format << " with " << count << " values";
    }
  }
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

  // An empty file must differ from a missing one: it gives a present but empty list of lines,
  // where the missing file gives no value.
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
