// A whole clone: the folder, the progress of the steps, the database entry, and the stops before
// anything is written.

#include <gtest/gtest.h>

#include "TemplateFixture.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/wizard/CloneController.h"
#include "torve/wizard/Cloning.h"

namespace torve::wizard::testing {
namespace {

class CloneControllerTest : public ::testing::Test {
 protected:
  TemplateFixture fixture;
  WizardTagTable table = fixture.Table({{"MV1", "FEED", ""}});
  ui::ScriptedDialogs dialogs;
  std::vector<std::pair<int, std::string>> steps;

  CloneOutcome Clone(const std::string& name) {
    return CloneController(
        fixture.offline.path(), "TPL", name, table, ui::WallTime{}, dialogs,
        [&](int progress, const std::string& status) { steps.emplace_back(progress, status); });
  }
};

TEST_F(CloneControllerTest, ALowerCaseNameKeepsItsCaseAndIsRegisteredInUpperCase) {
  EXPECT_EQ(Clone("new1"), CloneOutcome::Completed);
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "Completed File .tv1"}, {2, "Completed File .tv2"},
      {3, "Completed File .tv3"}, {4, "Completed File .tv4"},
      {5, "Completed File .tw0"}, {6, "Completed File .tw1"},
      {7, "Completed File .tw2"}, {8, "Completed File .tw3"},
      {8, "Completed File .tvf"}, {8, "New Controller new1 Files Completed"}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(fixture.offline.Get("new1/new1.tv2").substr(0, 12), "\"new1    \"\r\n");
  EXPECT_EQ(fixture.offline.Get("torvedbs.tvx"), "2\r\n'OLD     '\r\n'OLD     '\r\n'NEW1    '\r\n");
}

TEST_F(CloneControllerTest, AnExistingFolderIsUsedOnlyAfterOk) {
  fixture.offline.Put("NEW1/keep.txt", "x");
  dialogs.ExpectMessageText("Controller Name NEW1 Already Exists - Continue", ui::Answer::Cancel);
  EXPECT_EQ(Clone("new1"), CloneOutcome::Stopped);
  EXPECT_EQ(fixture.offline.Listing().count("NEW1/new1.tv1"), 0u);

  dialogs.ExpectMessageText("Controller Name NEW1 Already Exists - Continue", ui::Answer::OK);
  EXPECT_EQ(Clone("new1"), CloneOutcome::Completed);
  EXPECT_EQ(fixture.offline.Get("NEW1/keep.txt"), "x");
  EXPECT_TRUE(std::filesystem::exists(fixture.offline / "NEW1/new1.tvf"));
}

TEST_F(CloneControllerTest, NamesThatCannotNameAFolderAreRefused) {
  const auto before = fixture.offline.Listing();
  for (const std::string name :
       {"../x", "a b", "9abc", "x/y", "a\"b", "a*b", "a?b", "a<b", "a>b", "a|b", "c:x"}) {
    dialogs.ExpectMessageText("Controller Name " + name + " - Syntax Not Correct, Please Reenter");
    EXPECT_EQ(Clone(name), CloneOutcome::Stopped) << name;
  }
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(fixture.offline.Listing(), before);
}

TEST_F(CloneControllerTest, AFailedStepLeavesNoDatabaseEntry) {
  std::filesystem::remove(fixture.offline / "template/TPL/TPL.tv4");
  dialogs.ExpectMessageText("Template File " + (fixture.offline / "template/TPL/TPL.tv4").string() +
                            " Not Found");
  dialogs.ExpectMessageText("New Controller N2 Not Completed Due To File Errors");
  EXPECT_EQ(Clone("N2"), CloneOutcome::Failed);
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_EQ(fixture.offline.Get("torvedbs.tvx"), "2\r\n'OLD     '\r\n'OLD     '\r\n");
}

struct RefusedTemplate {
  const char* name;
  const char* file;  // in template/TPL
  std::string from, to;
  std::string refusal;  // after "File " and the file's path
};

void PrintTo(const RefusedTemplate& c, std::ostream* os) {
  *os << c.name;
}

class RefusedTemplateTest : public CloneControllerTest,
                            public ::testing::WithParamInterface<RefusedTemplate> {};

// A template whose files the workbench refuses is not cloned: the refusal names the file and its
// line, and nothing is written.
TEST_P(RefusedTemplateTest, IsRefusedNamingFileAndLineAndNothingIsWritten) {
  const RefusedTemplate& c = GetParam();
  const std::filesystem::path file = std::filesystem::path("template/TPL") / c.file;
  std::string bytes = fixture.offline.Get(file);
  const auto at = bytes.find(c.from);
  ASSERT_NE(at, std::string::npos);
  fixture.offline.Put(file, bytes.replace(at, c.from.size(), c.to));
  const auto before = fixture.offline.Listing();
  const std::string path = (fixture.offline / file).string();
  dialogs.ExpectMessage(
      {kWizardTitle, "File " + path + c.refusal, ui::Icon::Exclamation, ui::Buttons::OK});
  EXPECT_EQ(Clone("NEW1"), CloneOutcome::Stopped);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(fixture.offline.Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTemplateTest,
    ::testing::Values(
        RefusedTemplate{"TagScaleWithoutItsDot", "TPL.tv1", "0000.000,0001.000", "0000.000,0001000",
                        ", Line 5: Item 11 Of Tag MV1 Does Not Stand In Its Columns - Not Read"},
        RefusedTemplate{
            "ModelHorizonNotAWholeNumber", "TPL.tv2", "30,0,60", "30,x,60",
            ", Line 5: Item 2 Of The Horizon Line, x, Is Not A Whole Number - Not Read"},
        RefusedTemplate{"MvLimitsInverted", "TPL.tv3", "1000000,-1000000,100,0,5,1,0,0,1",
                        "1000000,-1000000,0,100,5,1,0,0,1",
                        ", Line 23: Item 4 Of The Values Line Of MV MV1, 100, Is Above The High "
                        "Limit - Not Read"},
        RefusedTemplate{"ProcessValueTen", "TPL.tv4", "20,0,0,20", "ten,0,0,20",
                        ", Line 8: Item 1 Of The Values Line Of MV MV1, ten, Is Not A Number - Not "
                        "Read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewNamesRepeat, OneNewNameForTwoTagsIsFound) {
  TemplateFixture fixture;
  EXPECT_FALSE(NewNamesRepeat(fixture.Table({{"MV1", "MV2", ""}, {"MV2", "MV1", ""}})));
  EXPECT_TRUE(NewNamesRepeat(fixture.Table({{"MV1", "mv2", ""}})));
}

}  // namespace
}  // namespace torve::wizard::testing
