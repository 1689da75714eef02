/*
 * Checks the writer and reader of single-tag data files, which hold three text lines followed by
 * one number a line. Each test works in its own temporary folder. A table of file texts drives the
 * reading rules: a file is either taken whole up to the limit or refused at a line, and a file
 * that does not exist gives neither. The last tests check that a write that fails leaves the
 * folder as it was.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "TestFiles.h"
#include "torve/identification/TagDataFile.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;

TEST(TagDataFileTest, ValuesReadBackBitEqual) {
  TempFolder folder;
  const std::vector<float> values = {1.0f, 2.5f, 0.1f, 1e-7f, 3.4028235e38f, -999.99f};
  ASSERT_TRUE(WriteTagDataFile(folder.path(), "FIC101", "start", "6", values).ok());
  const auto read = ReadTagDataFile(folder.path(), "FIC101", 20005).contents;
  ASSERT_TRUE(read);
  ASSERT_EQ(read->values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Comparing bit patterns requires the decimal text to carry enough digits to give back the
    // very same float. The values include 0.1f, which has no exact binary form, and the largest
    // finite float.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read->values[i]),
              std::bit_cast<std::uint32_t>(values[i]))
        << i;
  }
  // The text lines come back as they stand in the file, with the quotes the writer put round them.
  EXPECT_EQ(read->line2, "\"start\"");
}

TEST(TagDataFileTest, LayoutIsQuotedLinesThenOneValueALine) {
  TempFolder folder;
  const std::vector<float> values = {1.0f, -999.99f};
  ASSERT_TRUE(WriteTagDataFile(folder.path(), "T1", " a \"b\" ", "", values).ok());
  EXPECT_EQ(folder.Get("T1.tet"), "\"T1\"\r\n\" a \"b\" \"\r\n\"\"\r\n1\r\n-999.99\r\n");
}

// Where file names are case-sensitive, opening the requested name directly would miss this file,
// so the match has to ignore case.
TEST(TagDataFileTest, LowerCaseFileFoundByUpperCaseRequest) {
  TempFolder folder;
  folder.Put("flow.tet", "\"flow\"\r\n\"x\"\r\n\"y\"\r\n3\r\n");
  const auto read = ReadTagDataFile(folder.path(), "FLOW", 10).contents;
  ASSERT_TRUE(read);
  EXPECT_EQ(read->values, std::vector<float>{3.0f});
}

struct ReadCase {
  const char* name;
  const char* content;
  // The most values taken. Lines beyond it are left without a refusal: the Limit case has three
  // values and takes two.
  std::size_t limit;
  std::vector<float> values;  // what is taken when the file is
  int refusedLine;            // else the line its refusal names
};

class TagDataReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TagDataReadTest, TakesOneNumberALineOrRefusesTheLine) {
  TempFolder folder;
  folder.Put("T.TET", GetParam().content);
  const TagDataRead read = ReadTagDataFile(folder.path(), "T", GetParam().limit);
  if (GetParam().refusedLine == 0) {
    ASSERT_TRUE(read.contents);
    EXPECT_FALSE(read.refusal);
    EXPECT_EQ(read.contents->values, GetParam().values);
  } else {
    EXPECT_FALSE(read.contents);
    ASSERT_TRUE(read.refusal);
    EXPECT_EQ(read.refusal->line, GetParam().refusedLine);
    // The refusal names the file as it is spelled in the folder, here with an upper-case
    // extension.
    EXPECT_EQ(read.refusal->file, folder / "T.TET");
    // Position 0 means the text starts with the path and line number. The wording after the colon
    // is left open.
    EXPECT_EQ(read.refusal->Text().find((folder / "T.TET").string() + " Line " +
                                        std::to_string(GetParam().refusedLine) + ": "),
              0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagDataReadTest,
    ::testing::Values(ReadCase{"OnlyTextLines", "\"T\"\r\n\"a\"\r\n\"b\"\r\n", 10, {}, 0},
                      ReadCase{"Limit", "a\nb\nc\n1\n2\n3\n", 2, {1, 2}, 0},
                      ReadCase{"BlanksAroundAValue", "a\r\nb\r\nc\r\n 1 \r\n2\r\n", 10, {1, 2}, 0},
                      ReadCase{"EmptyLinesAfterTheLast", "a\nb\nc\n1\n\n \n", 10, {1}, 0},
                      ReadCase{"Missing", "a\nb\nc\n-999.99\n", 10, {-999.99f}, 0},
                      ReadCase{"ShortFile", "\"T\"\r\n", 10, {}, 2},
                      ReadCase{"EmptyFile", "", 10, {}, 1},
                      ReadCase{"LeadingComma", "a\nb\nc\n1\n,492.54\n3\n", 10, {}, 5},
                      ReadCase{"TwoNumbers", "a\nb\nc\n3,5\n", 10, {}, 4},
                      ReadCase{"NotAvailable", "a\nb\nc\n1\nNA\n3\n", 10, {}, 5},
                      ReadCase{"Damaged", "a\nb\nc\n1\n2.5\x01\x7f\n", 10, {}, 5},
                      ReadCase{"NumberAndText", "a\nb\nc\n1 x\n", 10, {}, 4},
                      ReadCase{"EmptyLineAmongValues", "a\nb\nc\n1\n\n 2 \n", 10, {}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Having neither contents nor a refusal is how a caller tells an absent file from one that was
// refused.
TEST(TagDataFileTest, MissingFileGivesNothing) {
  TempFolder folder;
  const TagDataRead read = ReadTagDataFile(folder.path(), "NONE", 10);
  EXPECT_FALSE(read.contents);
  EXPECT_FALSE(read.refusal);
}

// The tag name becomes the file name, so separators and ".." must be refused before anything is
// created. The backslash counts as a separator even where the file system would allow it in a
// name.
TEST(TagDataFileTest, NameThatIsNotAPlainFileNameWritesNothing) {
  TempFolder folder;
  for (const char* name : {"/x", "a\\b", "..", "sub/x"}) {
    const auto status = WriteTagDataFile(folder.path(), name, "", "", std::vector<float>{1.0f});
    ASSERT_FALSE(status.ok()) << name;
    EXPECT_EQ(status.error().kind, fs::ErrorKind::BadName) << name;
  }
  EXPECT_TRUE(folder.Listing().empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "x.tet"));
}

TEST(TagDataFileTest, FailedWriteKeepsTheEarlierFile) {
  TempFolder folder;
  ASSERT_TRUE(WriteTagDataFile(folder.path(), "T", "", "", std::vector<float>{1.0f}).ok());
  const std::string before = folder.Get("T.tet");
  {
    // The second write needs far more than the limit allows and fails part way. The inner block
    // ends the limit's lifetime before the folder is looked at again.
    fs::testing::FileSizeLimit limit(8);
    const std::vector<float> many(1000, 12345.678f);
    EXPECT_FALSE(WriteTagDataFile(folder.path(), "T", "", "", many).ok());
  }
  EXPECT_EQ(folder.Get("T.tet"), before);
  // The earlier file must be the only entry: a failed write may not leave a partial or temporary
  // file beside it.
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"T.tet"}));
}

}  // namespace
}  // namespace torve::identification
