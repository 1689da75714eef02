// The misc history tags screen: the list and its checks, the day box, the save and the ways out.
#include <gtest/gtest.h>

#include "TagSetupFixture.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using forms::testing::CloseByUser;
using forms::testing::Select;
using forms::testing::Type;

// Drives the misc history tags screen through its buttons, menus and text boxes, starting from a
// seeded PU01 configuration. Open fills that configuration, goes through the input tags screen and
// returns the misc screen. Dialogs are scripted, so a test queues the expected messages and inputs
// before the click that raises them. Edits show in the list and in TagDataChanged first, and reach
// plant.Config and the .tvf file only through a save.
class MiscTags : public testing::TagSetupFixture {
 protected:
  // The default of 50400 minutes is 35 days of 1440 minutes, the lowest number of days the screen
  // accepts.
  MiscHistoryTagsScreen& Open(const std::vector<std::string>& entries, long minutes = 50400) {
    StartWith("PU01", [&](processlink::DcsTagConfig& c) {
      c.MiscTagCount = static_cast<int>(entries.size());
      // MiscTagList counts from 1: entries[0] goes into slot 1, and MiscTagCount is also the last
      // slot used.
      for (std::size_t i = 0; i < entries.size(); ++i) c.MiscTagList[i + 1] = entries[i];
      c.HistoryLength = minutes;
    });
    InputTagsScreen& inputTags = OpenInputTags();
    ChooseMenu(inputTags.mnuMiscTags);
    return inputTags.MiscTags();
  }
  void ExpectWarning(const std::string& text, ui::Icon icon = ui::Icon::Exclamation) {
    env.dialogs.ExpectMessage({online::OnlineTitle, text, icon, ui::Buttons::OK});
  }
  // Reads the rows in the order shown, so one comparison covers the texts, their number and their
  // order.
  static std::vector<std::string> Entries(const MiscHistoryTagsScreen& s) {
    std::vector<std::string> entries;
    for (int i = 0; i < s.tagList.ListCount(); ++i) entries.push_back(s.tagList.List(i));
    return entries;
  }
  // Types `days` into the day box and leaves it.
  static void LeaveDays(MiscHistoryTagsScreen& s, const std::string& days) {
    // The box is emptied first so that `days` becomes its whole text. Moving the focus to the list
    // then sets off the check made on leaving.
    s.txtDays.SetText("");
    Type(s.txtDays, days);
    s.tagList.SetFocus();
  }
};

// ZED is stored first but shown second, so the list sorts on opening. The stored 50400 minutes
// appear as 35 days.
TEST_F(MiscTags, OpensSortedWithTheDays) {
  MiscHistoryTagsScreen& s = Open({"ZED,T2,R", "ALPHA,T1,W"});
  EXPECT_EQ(s.Caption(), "TORVE - DCS OPC/DDE - Misc Tags");
  EXPECT_EQ(Entries(s), (std::vector<std::string>{"ALPHA,T1,W", "ZED,T2,R"}));
  EXPECT_EQ(s.txtDays.Text(), "35");
  EXPECT_TRUE(testing::SaveScreen(s, "MiscHistoryTagsScreen.png"));
}

// A warning does not imply a refusal: an entry without a mark is warned about and still added.
// `stored` counts only when `added` is true.
struct AddCase {
  const char* typed;
  const char* warning;  // empty: none
  bool added;
  const char* stored;
};

class MiscTagAdd : public MiscTags, public ::testing::WithParamInterface<AddCase> {};

TEST_P(MiscTagAdd, ChecksTheEntry) {
  const AddCase& c = GetParam();
  MiscHistoryTagsScreen& s = Open({"B,T,R"});
  env.dialogs.ExpectInput(MiscTagPrompt, std::string(c.typed));
  if (*c.warning != '\0') ExpectWarning(c.warning);
  // A refused entry is offered again as typed; Cancel ends the addition.
  const bool refused = !c.added && *c.warning != '\0';
  if (refused) env.dialogs.ExpectInput(MiscTagPrompt, std::nullopt);
  Click(s.cmdAdd);
  // After a refusal the last prompt is the second one, whose default is the refused text.
  // Otherwise only the first prompt appeared, and its default is empty.
  EXPECT_EQ(env.dialogs.InputDefaults().back(), refused ? c.typed : "");
  EXPECT_EQ(s.TagDataChanged, c.added);
  if (c.added) {
    // The new row comes first because the list is sorted and the accepted cases all start with
    // "A".
    EXPECT_EQ(Entries(s), (std::vector<std::string>{c.stored, "B,T,R"}));
  } else {
    EXPECT_EQ(Entries(s), std::vector<std::string>{"B,T,R"});
  }
}

// "A,T1" gains the mark R with a warning, and " w" is stored as W. A dash is refused in the column
// name but allowed in the tag, as "A,FIC-1,W" shows. A blank entry ends the addition silently,
// with no second prompt.
INSTANTIATE_TEST_SUITE_P(Entries, MiscTagAdd,
                         ::testing::Values(AddCase{"A,T1", ReadOnlyText, true, "A,T1,R"},
                                           AddCase{"A,FIC-1,W", "", true, "A,FIC-1,W"},
                                           AddCase{"A-1,T1,R", DashInColumnText, false, ""},
                                           AddCase{"a b,T,R", BadColumnText, false, ""},
                                           AddCase{"a;b,T,R", BadColumnText, false, ""},
                                           AddCase{"A,T1,Q", ReadWriteMarkText, false, ""},
                                           AddCase{"A,T1, w", "", true, "A,T1,W"},
                                           AddCase{"A T1", NoCommaText, false, ""},
                                           AddCase{" ", "", false, ""}));

// `column` is spelled as typed but without outer blanks, since the warning repeats the user's
// spelling and not that of the table.
struct ClashCase {
  const char* typed;
  const char* column;  // the column the warning names; empty: accepted
};

class MiscTagClash : public MiscTags, public ::testing::WithParamInterface<ClashCase> {};

// A misc column shares the history table with Date_Time, AbortCode, ServFac, six columns per MV
// and one per DV (PU01: MV1..MV3, DV1, DV2); the database compares names without case, so a
// clash in any case would make the next history set-up fail.
TEST_P(MiscTagClash, ANameTheHistoryTableHoldsIsRefused) {
  const ClashCase& c = GetParam();
  MiscHistoryTagsScreen& s = Open({"B,T,R"});
  env.dialogs.ExpectInput(MiscTagPrompt, std::string(c.typed));
  const bool refused = *c.column != '\0';
  if (refused) {
    ExpectWarning(std::string(TakenColumnPrefix) + c.column + TakenColumnSuffix);
    env.dialogs.ExpectInput(MiscTagPrompt, std::nullopt);
  }
  Click(s.cmdAdd);
  // Shows that the warning and the second prompt really came up; the list count alone would not
  // tell a refusal from a silent drop.
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(s.tagList.ListCount(), refused ? 1 : 2);
  EXPECT_EQ(s.TagDataChanged, !refused);
}

// "b" clashes with the entry "B,T,R" already in the list, the other refused names with columns of
// the table itself. CV1_Hi and MV1_Max pass because the table has no such columns.
INSTANTIATE_TEST_SUITE_P(
    Columns, MiscTagClash,
    ::testing::Values(ClashCase{"MV1_Hi,T,R", "MV1_Hi"}, ClashCase{"mv2_newsp,T,W", "mv2_newsp"},
                      ClashCase{"Date_Time,T,R", "Date_Time"}, ClashCase{"SERVFAC,T,R", "SERVFAC"},
                      ClashCase{"AbortCode,T,R", "AbortCode"}, ClashCase{" DV2 ,T,R", "DV2"},
                      ClashCase{"MV3,T,R", "MV3"}, ClashCase{"b,T2,W", "b"},
                      ClashCase{"CV1_Hi,T,R", ""}, ClashCase{"MV1_Max,T,R", ""}));

// The clash check leaves out the row being edited: "a" may replace "A" in row 0, but "B" is
// refused because row 1 holds it. Cancelling after the refusal keeps the row as it was before that
// edit.
TEST_F(MiscTags, EditMayKeepTheEntrysOwnColumnButNotTakeAnother) {
  MiscHistoryTagsScreen& s = Open({"A,T,R", "B,T,R"});
  Select(s.tagList, 0);
  env.dialogs.ExpectInput(MiscTagPrompt, std::string("a,T9,W"));
  Click(s.cmdEdit);
  EXPECT_EQ(s.tagList.List(0), "a,T9,W");
  env.dialogs.ExpectInput(MiscTagPrompt, std::string("B,T9,W"));
  ExpectWarning(std::string(TakenColumnPrefix) + "B" + TakenColumnSuffix);
  env.dialogs.ExpectInput(MiscTagPrompt, std::nullopt);
  Click(s.cmdEdit);
  EXPECT_EQ(env.dialogs.InputDefaults().back(), "B,T9,W");
  EXPECT_EQ(Entries(s), (std::vector<std::string>{"a,T9,W", "B,T,R"}));
}

TEST_F(MiscTags, FiftyEntriesRefuseAddButEditStillWorks) {
  std::vector<std::string> entries;
  // Two-digit numbers from 10 to 59 give fifty names whose sorted order is also their numeric
  // order, so row 0 is C10.
  for (int i = 10; i < 60; ++i) entries.push_back("C" + std::to_string(i) + ",T,R");
  MiscHistoryTagsScreen& s = Open(entries);
  // No input is queued, because at the limit the warning comes instead of the prompt.
  ExpectWarning(std::string(MaxMiscTagsText) + "50");
  Click(s.cmdAdd);
  EXPECT_EQ(s.tagList.ListCount(), 50);
  Select(s.tagList, 0);
  env.dialogs.ExpectInput(MiscTagPrompt, std::string("NEW,T,W"));
  Click(s.cmdEdit);
  // The edited text stays in row 0 although NEW would sort after the C names: an edit replaces the
  // row in place.
  EXPECT_EQ(s.tagList.List(0), "NEW,T,W");
  EXPECT_TRUE(s.TagDataChanged);
}

// Blanks alone act like Cancel: no warning, no second prompt, and TagDataChanged stays false.
TEST_F(MiscTags, EditWithBlanksOnlyChangesNothing) {
  MiscHistoryTagsScreen& s = Open({"A,T,R"});
  Select(s.tagList, 0);
  env.dialogs.ExpectInput(MiscTagPrompt, std::string("   "));
  Click(s.cmdEdit);
  EXPECT_EQ(Entries(s), std::vector<std::string>{"A,T,R"});
  EXPECT_FALSE(s.TagDataChanged);
}

// Without a selected row each button only warns. Once row 1 is selected, Delete removes it without
// a question.
TEST_F(MiscTags, DeleteAndEditNeedASelection) {
  MiscHistoryTagsScreen& s = Open({"A,T,R", "B,T,R"});
  ExpectWarning(SelectForDeletionText);
  Click(s.cmdDelete);
  ExpectWarning(SelectForEditingText);
  Click(s.cmdEdit);
  Select(s.tagList, 1);
  Click(s.cmdDelete);
  EXPECT_EQ(Entries(s), std::vector<std::string>{"A,T,R"});
  EXPECT_TRUE(s.TagDataChanged);
}

TEST_F(MiscTags, TheDayBoxIsCheckedWhenLeft) {
  MiscHistoryTagsScreen& s = Open({});
  ExpectWarning(DaysRangeText, ui::Icon::Stop);
  LeaveDays(s, "34");
  EXPECT_EQ(s.txtDays.Text(), "35");
  EXPECT_TRUE(s.TagDataChanged);
  // Cleared by hand so that the next step can show its own effect: the range correction sets the
  // flag, the correction of a text that is not a number does not.
  s.TagDataChanged = false;
  ExpectWarning(DaysNumericText);
  LeaveDays(s, "x");
  EXPECT_EQ(s.txtDays.Text(), "35");
  EXPECT_FALSE(s.TagDataChanged);
  LeaveDays(s, "125");
  EXPECT_EQ(s.txtDays.Text(), "125");
  ChooseMenu(s.mnuSave);
  // 125 days of 1440 minutes make 180000, the highest value accepted.
  EXPECT_EQ(plant.Config.HistoryLength, 180000);
  EXPECT_NE(FileBytes(".tvf").find("180000"), std::string::npos);
}

TEST_F(MiscTags, SaveRefusesADayBoxNotYetChecked) {
  MiscHistoryTagsScreen& s = Open({"A,T,R"});
  // The text is set without moving the focus, so the check on leaving has not run and Save has to
  // make it. Save then puts 35 back and writes nothing.
  s.txtDays.SetText("x");
  const std::string before = FileBytes(".tvf");
  ExpectWarning(DaysNumericText);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(FileBytes(".tvf"), before);
  EXPECT_EQ(s.txtDays.Text(), "35");
}

TEST_F(MiscTags, SaveTrimsTheEntriesAndKeepsTheirOrder) {
  MiscHistoryTagsScreen& s = Open({"B,T,R", "A,T,R"});
  // Row 0 is "A,T,R", the second stored entry, because the list was sorted on opening. Its
  // replacement keeps that place and is saved into slot 1, ahead of B.
  Select(s.tagList, 0);
  env.dialogs.ExpectInput(MiscTagPrompt, std::string(" Z,T,W "));
  Click(s.cmdEdit);
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(plant.Config.MiscTagCount, 2);
  EXPECT_EQ(plant.Config.MiscTagList[1], "Z,T,W");
  EXPECT_EQ(plant.Config.MiscTagList[2], "B,T,R");
  EXPECT_FALSE(s.TagDataChanged);
}

// No question is queued, so closing by the window must save by itself. Deleting the only entry
// leaves a count of 0, and the input tags screen shows again.
TEST_F(MiscTags, ClosingTheWindowSavesWithoutAsking) {
  MiscHistoryTagsScreen& s = Open({"A,T,R"});
  Select(s.tagList, 0);
  Click(s.cmdDelete);
  EXPECT_TRUE(CloseByUser(s));
  EXPECT_EQ(plant.Config.MiscTagCount, 0);
  EXPECT_TRUE(setup.InputTags()->Visible());
}

// The deletion touched only the list, so answering No leaves the stored count at 1 and still
// unloads the screen.
TEST_F(MiscTags, ExitAnsweredNoDropsTheChanges) {
  MiscHistoryTagsScreen& s = Open({"A,T,R"});
  Select(s.tagList, 0);
  Click(s.cmdDelete);
  env.dialogs.ExpectMessage({online::OnlineTitle, SaveQuestion, ui::Icon::None, ui::Buttons::YesNo},
                            ui::Answer::No);
  ChooseMenu(s.mnuExit);
  EXPECT_EQ(plant.Config.MiscTagCount, 1);
  EXPECT_FALSE(s.IsLoaded());
}

}  // namespace
}  // namespace torve::tags
