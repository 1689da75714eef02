// Reading a template's tag table and refusing templates whose roles cannot fill the screen.

#include <gtest/gtest.h>

#include "TemplateFixture.h"

namespace torve::wizard::testing {
namespace {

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

TEST(TemplateProblem, TemplatesThatCannotFillTheGridsAreRefused) {
  const std::string header = Crlf({"\"T\"", "\"d\"", "\"t\""});
  const std::string mv = TagLine("MV1", "a", "X   X  ");
  const std::string cv = TagLine("CV1", "b", "     X ");
  std::string many = header + "76,0,0,15,5\r\n";
  const struct {
    const char* what;
    std::string file;
    bool refused;
  } cases[] = {
      {"roles match", header + Crlf({"1,0,1,15,5", mv, cv}), false},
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
    EXPECT_EQ(readProblem || TemplateProblem(table), c.refused) << c.what;
  }
}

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
