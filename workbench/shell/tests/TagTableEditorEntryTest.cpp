// The add/change frame of the tag table editor: the flag rules as boxes are ticked, the checks of
// OKAY and of the scale fields, and the role limits.

#include <gtest/gtest.h>

#include <map>

#include "TagTableEditorFixture.h"
#include "torve/common/Text.h"
#include "torve/forms/Keys.h"

namespace torve::workbench {
namespace {

using forms::testing::Click;
using forms::testing::ClickCell;
using forms::testing::Key;
using forms::testing::Type;
using Texts = std::vector<std::string>;

// Each test starts with the standard controller of nine tags and the editor open, but with the
// add/change frame not yet opened.
class TagTableEditorEntryTest : public testing::TagTableEditorTest {
 protected:
  TagTableEditorEntryTest() {
    PutStandardController();
    Open();
  }

  // Works the frame: "SP", "DV", "Ramp", "Analyzer", "Safety", "Quality", "Econ" click a box,
  // "Xform" the transform toggle, "name:<text>" types into the name box.
  void Do(const Texts& steps) {
    TagTableEditor& g = Goals();
    // Built anew on each call, because the pointers belong to the editor that is open now. A
    // misspelt step makes at() throw instead of being skipped.
    const std::map<std::string, forms::Control*> controls = {
        {"SP", &g.AddSP},       {"DV", &g.AddDV},
        {"Ramp", &g.AddIntg},   {"Analyzer", &g.AddAnaly},
        {"Safety", &g.AddSafe}, {"Quality", &g.AddQual},
        {"Econ", &g.AddEcon},   {"Xform", &g.transformButton}};
    for (const std::string& step : steps) {
      // Finding the prefix at position 0 marks a typing step; the text after its five characters
      // goes into the name box.
      if (step.rfind("name:", 0) == 0) {
        Type(g.AddName, step.substr(5));
      } else {
        Click(*controls.at(step));
      }
    }
  }
  void ExpectMessages(const Texts& messages) {
    // Called ahead of the steps, since a click raises its message at once and the answer must be
    // waiting by then.
    for (const std::string& m : messages) env.dialogs.ExpectMessageText(m);
  }
  // The seven boxes as flags: "X" ticked, blank clear.
  std::string Ticked() {
    TagTableEditor& g = Goals();
    std::string flags;
    // The order fixes the positions in the expected texts: SP, DV, Ramp, Analyzer, Safety,
    // Quality, Economic. So "X X    " means SP and Ramp.
    for (forms::CheckBox* b :
         {&g.AddSP, &g.AddDV, &g.AddIntg, &g.AddAnaly, &g.AddSafe, &g.AddQual, &g.AddEcon}) {
      flags += b->Value() == 1 ? 'X' : ' ';
    }
    return flags;
  }
  // Ramp, Analyzer, Safety, Quality, Economic: "1" shown, "0" hidden.
  std::string Shown() {
    TagTableEditor& g = Goals();
    std::string shown;
    // SP and DV are left out, so positions differ from those of Ticked: "00101" means Safety and
    // Economic shown.
    for (forms::CheckBox* b : {&g.AddIntg, &g.AddAnaly, &g.AddSafe, &g.AddQual, &g.AddEcon}) {
      shown += b->Visible() ? '1' : '0';
    }
    return shown;
  }
};

// One run of clicks in a newly opened frame and the state it must leave behind.
struct FlagCase {
  const char* what;
  // The order matters: the same boxes give other results when they are clicked before a name is
  // typed.
  Texts steps;
  // Every message the steps raise, in order; empty when the rules have no objection.
  Texts messages;
  const char* ticked;
  const char* shown;
  // The whole caption, including the blank at the end of "LOG ".
  const char* transform;
  bool transformShown;
};

class FlagRules : public TagTableEditorEntryTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagRules, BoxesFollowTheRoles) {
  const FlagCase& c = GetParam();
  Click(Goals().cmdVarAdd);
  ExpectMessages(c.messages);
  Do(c.steps);
  // Fails when an expected message never came up, which the checks of the boxes alone would not
  // show.
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Ticked(), c.ticked);
  EXPECT_EQ(Shown(), c.shown);
  EXPECT_EQ(Goals().transformButton.Caption(), c.transform);
  EXPECT_EQ(Goals().transformButton.Visible(), c.transformShown);
  // The toggle is up again even after it has switched to LOG, so the chosen transform is held by
  // the caption and not by the button's pressed state.
  EXPECT_EQ(Goals().transformButton.Value(), 0);
}

// A box that breaks a rule is cleared again and the earlier ones stay: Quality then Econ raises
// three messages and leaves "     X ". The analyzer check stops at its first failure, so with Ramp
// and SP ticked only the setpoint is reported. Without a name most clicks pass unchecked: SP and
// Econ both stay ticked and all five boxes stay shown. With a name, SP alone narrows them to
// "00101", and clearing it again gives the CV set "11010" with Quality ticked.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagRules,
    ::testing::Values(
        FlagCase{"economic beside quality gives every failing rule",
                 {"name:T1", "Quality", "Econ"},
                 {"Economic Goal Has To Be Associated With A Tag Setpoint",
                  "Economic Goal Cannot Be Associated Without A Safety Goal",
                  "Cost Goal Cannot Be Combined With A Quality Goal For The Same Tag"},
                 "     X ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"analyzer reports only the first failing rule",
                 {"Ramp", "SP", "name:T1", "Analyzer"},
                 {"ANALYZER TAG CANNOT BE A TAG SETPOINT ALSO"},
                 "X X    ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"ramp beside an analyzer",
                 {"name:T1", "Analyzer", "Ramp"},
                 {"INTEGRATING VARIABLE CANNOT BE AN ANALYZER TAG ALSO"},
                 "   X   ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"quality on a disturbance ticked before the name",
                 {"DV", "name:T1", "Quality"},
                 {"Quality Goal Cannot Be Associated With A Disturbance Variable"},
                 " X     ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"SP with a name makes an MV: transform NONE",
                 {"name:T1", "Xform", "SP"},
                 {},
                 "X      ",
                 "00101",
                 "NONE",
                 true},
        FlagCase{"SP off again makes a CV: quality ticked",
                 {"name:T1", "SP", "SP"},
                 {},
                 "     X ",
                 "11010",
                 "NONE",
                 true},
        FlagCase{
            "DV shows the analyzer alone", {"name:T1", "DV"}, {}, " X     ", "01000", "NONE", true},
        FlagCase{"safety on a setpoint hides the transform",
                 {"name:T1", "SP", "Safety", "Econ"},
                 {},
                 "X   X X",
                 "00101",
                 "NONE",
                 false},
        FlagCase{"safety while the transform is LOG",
                 {"Xform", "SP", "name:T1", "Safety"},
                 {"Transformation Not Allowed For Safety Variable"},
                 "X      ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"safety without a name",
                 {"Safety"},
                 {"Safety Tag Name Missing"},
                 "       ",
                 "11111",
                 "NONE",
                 true},
        FlagCase{"the transform toggles", {"Xform"}, {}, "       ", "11111", "LOG ", true},
        FlagCase{"boxes ticked before the name escape the rules",
                 {"SP", "Econ"},
                 {},
                 "X     X",
                 "11111",
                 "NONE",
                 true}),
    testing::NameByWhat());

// One entry, filled in and confirmed with OKAY.
struct OkayCase {
  const char* what;
  Texts steps;
  const char* desc;
  // Messages from the steps and from OKAY together, so the same text can be listed twice.
  Texts messages;
  bool stored;           // the frame closed and the tag was added
  // Null for refused entries, so it may be read only when stored is true.
  const char* lastName;  // the name of the tag added
};

class Okay : public TagTableEditorEntryTest, public ::testing::WithParamInterface<OkayCase> {};

TEST_P(Okay, StoresOnlyAWholeEntry) {
  const OkayCase& c = GetParam();
  Click(Goals().cmdVarAdd);
  ExpectMessages(c.messages);
  Do(c.steps);
  // Typed after the steps, which leaves the description as the last field before OKAY.
  Type(Goals().AddDesc, c.desc);
  Click(Goals().cmdAddOK);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // A refused entry keeps the frame open, with what was typed still there to correct.
  EXPECT_EQ(Goals().AddInfo.Visible(), !c.stored);
  EXPECT_TRUE(Goals().AddName.Enabled());
  // The standard controller has nine tags; a refused entry must leave that number alone.
  EXPECT_EQ(Tags().NumTags, c.stored ? 10 : 9);
  if (c.stored) {
    const auto names = TagNames();
    EXPECT_NE(std::find(names.begin(), names.end(), c.lastName), names.end());
    // Tag n stands in grid row n + 1, so ten tags fill rows 2 to 11 and the grid has 12 rows.
    EXPECT_EQ(Goals().tagGrid.Rows(), 12);
  }
}

constexpr const char* kBadCharacters =
    "Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry";
// An empty name gets this message as well, having no first character that could be valid.
constexpr const char* kBadStart = "Valid TagName Must Start With A-Z or 0-9 Only - Please Retry";

// A malformed name is reported twice on the way through the frame, a missing or duplicate one
// once. Letter case does not make a name different: "fc3" collides with FC3. SP and Econ ticked
// before the name raise nothing at first, but OKAY applies the rule and refuses them. A name of 20
// letters, A to T, is not refused but cut after the 16th, P.
INSTANTIATE_TEST_SUITE_P(
    Cases, Okay,
    ::testing::Values(OkayCase{"a blank inside the name",
                               {"name:A B", "Quality"},
                               "",
                               {kBadCharacters, kBadCharacters},
                               false,
                               nullptr},
                      OkayCase{"a name starting with an underscore",
                               {"name:_AB", "Quality"},
                               "",
                               {kBadStart, kBadStart},
                               false,
                               nullptr},
                      OkayCase{"no name", {"Quality"}, "", {kBadStart}, false, nullptr},
                      OkayCase{"another tag's name",
                               {"name:fc3", "Quality"},
                               "",
                               {"Duplicate Tag Name - Please Retry"},
                               false,
                               nullptr},
                      OkayCase{"an apostrophe in the description",
                               {"name:T1", "Quality"},
                               "it's",
                               {"Tag Description Cannot Have a \" or '  - Please Retry"},
                               false,
                               nullptr},
                      OkayCase{"no goal",
                               {"name:T1"},
                               "",
                               {"Select At Least One SAFETY/QUALITY/ECONOMIC Goal For Control"},
                               false,
                               nullptr},
                      OkayCase{"flags that form no role",
                               {"SP", "Econ", "name:T1"},
                               "",
                               {"Economic Goal Cannot Be Associated Without A Safety Goal"},
                               false,
                               nullptr},
                      OkayCase{"a name of 20 characters keeps 16",
                               {"name:ABCDEFGHIJKLMNOPQRST", "Quality"},
                               "",
                               {},
                               true,
                               "ABCDEFGHIJKLMNOP"},
                      OkayCase{"a new MV", {"name:FC5", "SP", "Safety"}, "valve", {}, true, "FC5"}),
    testing::NameByWhat());

// Follows a new MV into the table: it joins the other MVs instead of going to the end.
TEST_F(TagTableEditorEntryTest, AddedTagTakesItsPlaceInItsRole) {
  Click(Goals().cmdVarAdd);
  // The name box has the focus from the start, so typing can begin without a click.
  EXPECT_EQ(Goals().ActiveControl(), &Goals().AddName);
  Do({"name:FC5", "SP", "Safety"});
  Type(Goals().AddDesc, "valve");
  Type(Goals().unitsBox, "kg/h");
  Click(Goals().cmdAddOK);
  // Three MVs come before it, so the new one is tag 4 and the tags behind it move up by one.
  const common::Tag& tag = Tags().Tags[4];
  EXPECT_EQ(tag.TagName, common::PadName("FC5"));
  EXPECT_EQ(tag.TagDesc, common::FixedWidth("valve", common::TagDescWidth));
  // Setpoint and Safety are set; the blank in third place shows that Quality was not ticked along
  // with them.
  EXPECT_EQ(std::string({tag.TagSpFlag, tag.TagSafetyFlag, tag.TagQualityFlag}), "XX ");
  EXPECT_EQ(tag.TagUnits, "kg/h");
  EXPECT_EQ(Goals().mvCountLabel.Caption(), "MVs: 4");
  // Tag 4 is in row 5, one below its number, as with all tags of the grid.
  EXPECT_EQ(Goals().tagGrid.TextMatrix(5, 13), "4");
}

// One text typed into a scale field and what the field holds once it has been left.
struct ScaleCase {
  bool multiplier;
  const char* typed;
  // Null when the value is accepted.
  const char* message;
  // Not always the typed text: an accepted 1000 is shown as "1000.0", and a refused value is
  // replaced.
  const char* after;
};

class ScaleFields : public TagTableEditorEntryTest,
                    public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleFields, RangeIsChecked) {
  const ScaleCase& c = GetParam();
  Click(Goals().cmdVarAdd);
  forms::TextBox& box = c.multiplier ? Goals().scaleMultBox : Goals().scaleAddBox;
  // Emptied first, so that the typed text does not mix with the value the field opened with.
  box.SetText("");
  if (c.message) env.dialogs.ExpectMessageText(c.message);
  Type(box, c.typed);
  // Clicking another field takes the focus away from the box, and with that its value is checked.
  Click(Goals().unitsBox);
  EXPECT_EQ(box.Text(), c.after);
}

// Both ends of the range are allowed: 1000 and -999.99 pass, while 1000.01 is refused. Text that
// is no number gets the same message. A refused add factor becomes 0 and a refused multiplier 1,
// the values that leave a reading unchanged. Zero is valid for adding but not for multiplying.
INSTANTIATE_TEST_SUITE_P(
    Values, ScaleFields,
    ::testing::Values(
        ScaleCase{false, "1000", nullptr, "1000.0"},
        ScaleCase{false, "-999.99", nullptr, "-999.99"},
        ScaleCase{false, "1000.01", "Scale Add Factor Should Be Between -999.99 And 1000.00", "0"},
        ScaleCase{false, "abc", "Scale Add Factor Should Be Between -999.99 And 1000.00", "0"},
        ScaleCase{true, "2.5", nullptr, "2.5"},
        ScaleCase{true, "0",
                  "Scale Multiplication Factor Should Be Between\r\n-999.99 And 1000.00, and "
                  "Non-Zero",
                  "1"}));

// Another tag is added first, with Analyzer set, so that flags left over in the frame from that
// entry would show up in the tag loaded next.
TEST_F(TagTableEditorEntryTest, ChangeLoadsTheTagsOwnFlagsWithoutRules) {
  Click(Goals().cmdVarAdd);
  Do({"name:A1", "Analyzer", "Quality"});
  Click(Goals().cmdAddOK);
  ClickCell(Goals().tagGrid, 7, 0);  // LI6, the ramp CV; the new analyzer CV A1 follows it
  ASSERT_EQ(common::TrimRight(Goals().tagGrid.TextMatrix(7, 0)), "LI6");
  // Adding A1 has changed the data already; clearing the flag lets the check below see what CHANGE
  // does by itself.
  workbench->controller.DataChanged = false;
  Click(Goals().cmdVarChange);
  EXPECT_EQ(Goals().AddName.Text(), "LI6");
  // A change keeps the tag's name, so the name box is locked until the panel closes.
  EXPECT_FALSE(Goals().AddName.Enabled());
  // Ramp and Quality, just as LI6 has them; the Analyzer tick of A1 is gone.
  EXPECT_EQ(Ticked(), "  X  X ");
  EXPECT_TRUE(workbench->controller.DataChanged);
  // The panel takes the keys: its first box that can change, the description, has the focus.
  EXPECT_EQ(Goals().ActiveControl(), &Goals().AddDesc);

  Click(Goals().cmdAddCancel);
  EXPECT_FALSE(Goals().AddInfo.Visible());
  // Unlocked again on cancel, otherwise the next ADD could not be given a name.
  EXPECT_TRUE(Goals().AddName.Enabled());
  // Opening the panel with CHANGE marks the data as changed, and CANCEL does not take that back.
  EXPECT_TRUE(workbench->controller.DataChanged);
}

// Closing the panel without a change, by Esc or by its CANCEL, gives the focus back to the button
// that opened it, whichever that was.
struct PanelCloseCase {
  const char* name;
  bool change;  // opened by CHANGE on the current row, else by ADD
  bool escape;  // closed by Esc, else by Return on CANCEL
};
// GoogleTest finds this by argument lookup and prints the case's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const PanelCloseCase& c, std::ostream* os) { *os << c.name; }

class PanelClose : public TagTableEditorEntryTest,
                   public ::testing::WithParamInterface<PanelCloseCase> {};

TEST_P(PanelClose, GivesTheFocusBackToItsOpener) {
  const PanelCloseCase& c = GetParam();
  // Makes the first tag the current row, which CHANGE needs; ADD works without it.
  ClickCell(Goals().tagGrid, 2, 0);
  forms::CommandButton& opener = c.change ? Goals().cmdVarChange : Goals().cmdVarAdd;
  // The panel is opened by keyboard, so the button really holds the focus that has to come back to
  // it.
  opener.SetFocus();
  Key(Goals(), forms::key::Return);
  // Stops here if the panel did not open, since a closed panel would satisfy the next visibility
  // check for the wrong reason.
  ASSERT_TRUE(Goals().AddInfo.Visible());
  if (c.escape) {
    Key(Goals(), forms::key::Escape);
  } else {
    // Return presses the button that has the focus, so CANCEL needs it first.
    Goals().cmdAddCancel.SetFocus();
    Key(Goals(), forms::key::Return);
  }
  EXPECT_FALSE(Goals().AddInfo.Visible());
  // Compares addresses: it must be the very button used, not merely one of the two.
  EXPECT_EQ(Goals().ActiveControl(), &opener);
}

// The names become part of the test names, which is why they are written without blanks.
INSTANTIATE_TEST_SUITE_P(
    AddAndChange, PanelClose,
    ::testing::Values(PanelCloseCase{"AddThenEsc", false, true},
                      PanelCloseCase{"AddThenCancel", false, false},
                      PanelCloseCase{"ChangeThenEsc", true, true},
                      PanelCloseCase{"ChangeThenCancel", true, false}),
    [](const ::testing::TestParamInfo<PanelCloseCase>& info) { return info.param.name; });

// Starts from a controller that is full: 30 MVs and one CV, 31 tags in all. It derives from the
// common fixture directly, because TagTableEditorEntryTest would open the editor on the standard
// controller.
class RoleLimits : public testing::TagTableEditorTest {
 protected:
  RoleLimits() {
    std::vector<testing::TagDef> tags;
    for (int i = 1; i <= 30; ++i) tags.push_back(testing::Mv("MV" + std::to_string(i)));
    tags.push_back(testing::Cv("CV1"));
    PutController(tags, {});
    Open();
  }
};

// Tries the limit in three ways on one table: adding an MV, changing one of the 30, and turning
// the CV into an MV. Only the second may succeed.
TEST_F(RoleLimits, ThirtyMvsTakeNoMore) {
  TagTableEditor& g = Goals();
  env.dialogs.ExpectMessage({"TORVE", "Maximum Controller Size is 30 Safety Variables",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Click(g.cmdVarAdd);
  Type(g.AddName, "MV31");
  Click(g.AddSP);
  Click(g.AddSafe);
  Click(g.cmdAddOK);
  // Unlike an entry with a wrong field, one that exceeds the limit closes the frame, and nothing
  // is stored.
  EXPECT_FALSE(g.AddInfo.Visible());
  EXPECT_EQ(Tags().NumTags, 31);

  // One of the 30 changed: its own Safety flag is discounted.
  ClickCell(g.tagGrid, 2, 0);
  Click(g.cmdVarChange);
  Click(g.AddEcon);
  Click(g.cmdAddOK);
  // Row 2 is tag 1. Counted without its own flag there are 29 Safety variables, so storing it
  // again makes 30 and passes.
  EXPECT_EQ(Tags().Tags[1].TagEconFlag, 'X');

  // The CV changed into an MV would be the 31st.
  ClickCell(g.tagGrid, 32, 0);
  Click(g.cmdVarChange);
  // Quality is cleared first, so that the tag can take the flags of an MV.
  Click(g.AddQual);
  Click(g.AddSP);
  Click(g.AddSafe);
  env.dialogs.ExpectMessageText("Maximum Controller Size is 30 Safety Variables");
  Click(g.cmdAddOK);
  // The refusal leaves the stored tag as it was: Quality is still set, although its box had been
  // cleared in the frame.
  EXPECT_EQ(Tags().Tags[31].TagQualityFlag, 'X');
  EXPECT_EQ(Tags().NumMV, 30);
}

}  // namespace
}  // namespace torve::workbench
