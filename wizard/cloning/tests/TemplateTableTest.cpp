// Reading a template's tag table and refusing templates whose roles cannot fill the screen.

#include <gtest/gtest.h>

#include "TemplateFixture.h"

namespace torve::wizard::testing {
namespace {

// The tags count from 0 in file order, so Tags[1] is MV2, Tags[2] the CV TI1 and Tags[3] the DV
// TI10. Names keep their padding to 16 characters and descriptions theirs to 26.
TEST(ReadTemplateTagFile, TagsAndCountsAreRead) {
  TemplateFixture fixture;
  const WizardTagTable table = fixture.Table({});
  EXPECT_EQ(table.N(), 4);
  EXPECT_EQ(table.TrajectoryPoints, 15);
  ASSERT_EQ(table.Tags.size(), 4u);
  EXPECT_EQ(table.Tags[1].TagName, "MV2             ");
  EXPECT_EQ(table.Tags[1].TagDesc, "Steam valve               ");
  EXPECT_EQ(table.Tags[1].TagEconFlag, 'X');
  EXPECT_TRUE(table.Tags[2].IsCv());
  EXPECT_TRUE(table.Tags[3].IsDv());
  EXPECT_FALSE(TemplateProblem(table));
}

// The counts line must agree with the flags, and each tag must belong to exactly one grid. "2,0,0"
// with one MV and one CV is refused, as is a tag without flags or one marked both DV and CV.
TEST(TemplateProblem, TemplatesThatCannotFillTheGridsAreRefused) {
  const std::string header = Crlf({"\"T\"", "\"d\"", "\"t\""});
  const std::string mv = TagLine("MV1", "a", "X   X  ");
  const std::string cv = TagLine("CV1", "b", "     X ");
  // 76 is one more than the 75 tags allowed; no tag lines follow the counts.
  std::string many = header + "76,0,0,15,5\r\n";
  const struct {
    const char* what;
    std::string file;
    bool refused;
  } cases[] = {
      {"roles match", header + Crlf({"1,0,1,15,5", mv, cv, "'CV1             ',", "''", "''"}),
       false},
      {"flags disagree with counts", header + Crlf({"2,0,0,15,5", mv, cv}), true},
      {"tag in no grid", header + Crlf({"1,0,1,15,5", mv, TagLine("X1", "c", "       ")}), true},
      {"tag in two grids", header + Crlf({"1,0,1,15,5", mv, TagLine("X1", "c", " X   X ")}), true},
      {"file ends early", header + Crlf({"1,0,1,15,5", mv}), true},
      {"over 75 tags", many, true},
  };
  for (const auto& c : cases) {
    fs::testing::TempFolder folder;
    folder.Put("T.tv1", c.file);
    WizardTagTable table;
    const auto readProblem = ReadTemplateTagFile(folder / "T.tv1", table);
    // Either step may refuse the file. TemplateProblem runs only when the reading found no
    // problem, so it does not judge a table left by a failed read.
    EXPECT_EQ(readProblem || TemplateProblem(table), c.refused) << c.what;
  }
}

// The header's three lines are the header's, whatever they hold: the counts are line 4 and the
// first tag line 5, and a line out of place is refused naming the file and the line.
TEST(ReadTemplateTagFile, TakesTheLinesAsTheTagFilesReadingDoes) {
  const std::string body =
      Crlf({"1,0,1,15,5", TagLine("MV1", "a", "X   X  "), TagLine("CV1", "b", "     X "),
            "'CV1             ',", "''", "''"});
  const struct {
    const char* what;
    std::string header;
  } headers[] = {
      {"a control character after the name", Crlf({"\"T\"\x1A", "\"d\"", "\"t\""})},
      {"a blank date line", Crlf({"\"T\"", "", "\"t\""})},
      {"a form feed after the date", Crlf({"\"T\"", "\"d\"\x0c", "\"t\""})},
      {"a second item on the date line", Crlf({"\"T\"", "\"d\",\"x\"", "\"t\""})},
  };
  for (const auto& h : headers) {
    fs::testing::TempFolder folder;
    folder.Put("T.tv1", h.header + body);
    WizardTagTable table;
    const auto refusal = ReadTemplateTagFile(folder / "T.tv1", table);
    EXPECT_FALSE(refusal.has_value()) << h.what << ": " << refusal.value_or("");
    // Leaves this header with a failure instead of ending the test, so the other headers are still
    // tried and the indexing below stays in range.
    if (table.Tags.size() != 2u) {
      ADD_FAILURE() << h.what << ": " << table.Tags.size() << " tags";
      continue;
    }
    EXPECT_EQ(table.Tags[0].TagName, "MV1             ") << h.what;
    EXPECT_EQ(table.Tags[1].TagName, "CV1             ") << h.what;
  }
  fs::testing::TempFolder folder;
  // The tag line stops after the name, so the reading must refuse it.
  folder.Put("T.tv1", Crlf({"\"T\"", "\"d\"", "\"t\"", "1,0,1,15,5", "'MV1',"}));
  WizardTagTable table;
  const auto refusal = ReadTemplateTagFile(folder / "T.tv1", table);
  // Ends the test here if there is no refusal, because the next line dereferences it.
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find((folder / "T.tv1").string()), std::string::npos) << *refusal;
  // A refused file must not leave a half-filled table: no tag may be counted.
  EXPECT_EQ(table.N(), 0);
}

// A missing file is no problem to report: the reading creates it empty and gives an empty table.
// The count set beforehand stands for a table already in use, which must not carry over.
TEST(ReadTemplateTagFile, AMissingTagFileIsCreatedEmpty) {
  fs::testing::TempFolder folder;
  WizardTagTable table;
  table.NumMV = 3;
  EXPECT_FALSE(ReadTemplateTagFile(folder / "T.tv1", table));
  EXPECT_EQ(table.N(), 0);
  EXPECT_EQ(folder.Get("T.tv1"), "");
}

}  // namespace
}  // namespace torve::wizard::testing
