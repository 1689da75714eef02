/*
 * Drives the common controls from code and through simulated user input, and checks their values
 * and the events they fire. PanelForm's handlers append to one log; comparing the whole string
 * catches missing, extra and misordered events alike. Tests that use the form create the
 * environment first, so it outlives the form, and Show gives txtA the focus, which is why many
 * expected logs begin with txtA.GotFocus.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestFiles.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Keys.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

// Every event of interest is appended to `log` as "control.Event".
class PanelForm : public Form {
 public:
  PanelForm() : Form("PanelForm") {
    // Only these three controls log their focus events. A click on another control therefore shows
    // as txtA.LostFocus with no GotFocus after it. The lambdas copy the pointer c, since the loop
    // variable changes with each pass.
    for (Control* c : {static_cast<Control*>(&txtA), static_cast<Control*>(&txtB),
                       static_cast<Control*>(&cmdOK)}) {
      c->OnGotFocus.Bind([this, c] { log += c->Name() + ".GotFocus;"; });
      c->OnLostFocus.Bind([this, c] { log += c->Name() + ".LostFocus;"; });
    }
    TORVE_BIND(cmdOK, Click);
    TORVE_BIND(chkAuto, Click);
    TORVE_BIND(optA, Click);
    TORVE_BIND(optB, Click);
    TORVE_BIND(txtA, KeyPress);
    TORVE_BIND(List1, ItemCheck);
    TORVE_BIND(HScroll1, Change);
  }
  TextBox txtA{*this, "txtA"};
  TextBox txtB{*this, "txtB"};
  CommandButton cmdOK{*this, "cmdOK"};
  CheckBox chkAuto{*this, "chkAuto"};
  Frame Frame1{*this, "Frame1"};
  // Option buttons exclude one another within their container: optA and optB form a group in
  // Frame1, while optOther on the form stands apart.
  OptionButton optA{Frame1, "optA"};
  OptionButton optB{Frame1, "optB"};
  OptionButton optOther{*this, "optOther"};
  CommandButton cmdInFrame{Frame1, "cmdInFrame"};
  ListBox List1{*this, "List1", -1, ListStyle::CheckBoxes};
  ScrollBar HScroll1{*this, "HScroll1"};

  void cmdOK_Click() { log += "cmdOK.Click;"; }
  void chkAuto_Click() { log += "chkAuto.Click" + std::to_string(chkAuto.Value()) + ";"; }
  void optA_Click() { log += "optA.Click;"; }
  void optB_Click() { log += "optB.Click;"; }
  // The key is passed by reference, so the handler decides what reaches the text: 0 drops the key,
  // and another code replaces it.
  void txtA_KeyPress(int& key) {
    if (key == '-') key = 0;  // swallowed
    if (key == 'a') key = 'A';
  }
  void List1_ItemCheck(int index) { log += "List1.ItemCheck" + std::to_string(index) + ";"; }
  void HScroll1_Change() { log += "HScroll1.Change" + std::to_string(HScroll1.Value()) + ";"; }

  std::string log;
};

TEST(Focus, MovesFireLostFocusOfTheOldControlThenGotFocusOfTheNew) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  // Show has already put the focus here, so this call adds nothing and the log holds a single
  // txtA.GotFocus.
  form.txtA.SetFocus();
  testing::Click(form.cmdOK);
  form.txtB.SetFocus();
  form.txtB.SetFocus();  // no change, no events
  // Hiding the control that has the focus fires its LostFocus, and no other control takes over, so
  // the form has no active control left.
  form.txtB.SetVisible(false);
  EXPECT_EQ(form.log,
            "txtA.GotFocus;txtA.LostFocus;cmdOK.GotFocus;cmdOK.Click;cmdOK.LostFocus;"
            "txtB.GotFocus;txtB.LostFocus;");
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST(Controls, TypingGoesThroughKeyPressAndEditsTheText) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  testing::Type(form.txtA, "a-b12");
  EXPECT_EQ(form.txtA.Text(), "Ab12");
  // These keys go to the form, which passes them to the focused txtA: Back makes "Ab1", Home moves
  // to the start, and x is put in there, leaving the caret at 1.
  testing::Key(form, key::Back);
  testing::Key(form, key::Home);
  testing::Type(form, "x");
  EXPECT_EQ(form.txtA.Text(), "xAb1");
  EXPECT_EQ(form.txtA.SelStart(), 1);
  form.txtA.SetLocked(true);
  testing::Type(form, "y");
  EXPECT_EQ(form.txtA.Text(), "xAb1");
}

TEST(Controls, ValuesSetFromCodeFireClickAsTheUsersChoiceDoes) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  form.chkAuto.SetValue(1);
  form.chkAuto.SetValue(1);  // unchanged: no event
  testing::Click(form.chkAuto);
  // Choosing optA fires its Click. The later click on optB clears optA without an event from optA.
  form.optA.SetValue(true);
  testing::Click(form.optB);
  form.optOther.SetValue(true);  // another container: a group of its own
  // Show gives the first control in tab order the focus; the click takes it from there.
  EXPECT_EQ(form.log,
            "txtA.GotFocus;chkAuto.Click1;txtA.LostFocus;chkAuto.Click0;optA.Click;optB.Click;");
  EXPECT_FALSE(form.optA.Value());
  EXPECT_TRUE(form.optB.Value());
  EXPECT_TRUE(form.optOther.Value());
}

TEST(Controls, DisabledFrameDisablesWhatItHoldsWhileEachKeepsItsOwnEnabled) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  form.Frame1.SetEnabled(false);
  // Enabled gives the control's own setting, which the frame leaves alone; IsReachable also takes
  // the container into account. Enabling the frame again therefore restores its controls without
  // setting each one.
  EXPECT_TRUE(form.cmdInFrame.Enabled());
  EXPECT_FALSE(form.cmdInFrame.IsReachable());
  EXPECT_THROW(testing::Click(form.optA), testing::UnreachableControl);
  form.Frame1.SetEnabled(true);
  EXPECT_TRUE(form.cmdInFrame.IsReachable());
}

TEST(Controls, CheckListTicksFireItemCheckAndSortedListsKeepOrder) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  for (const char* tag : {"FIC101", "TI200", "AI7"}) form.List1.AddItem(tag);
  testing::Select(form.List1, 1);
  // Clearing the tick from code fires ItemCheck just as the user's tick did, hence two entries in
  // the log, and the entry stays the current one.
  form.List1.SetSelected(1, false);
  EXPECT_EQ(form.log, "txtA.GotFocus;txtA.LostFocus;List1.ItemCheck1;List1.ItemCheck1;");
  EXPECT_EQ(form.List1.ListIndex(), 1);

  // Sorting ignores case, or B and C would come before a. Of the two that differ only in case, b
  // was added first and stands first.
  ListBox sorted(form, "lstSorted", -1, ListStyle::Sorted);
  for (const char* tag : {"b", "C", "a", "B"}) sorted.AddItem(tag);
  std::string order;
  for (int i = 0; i < sorted.ListCount(); ++i) order += sorted.List(i);
  EXPECT_EQ(order, "abBC");
  EXPECT_THROW(sorted.List(4), std::out_of_range);
}

TEST(Controls, ScrollBarChangeFiresForEveryNewValueAndRefusesValuesOutsideItsRange) {
  TestEnvironment env;
  PanelForm form;
  form.Show();
  form.HScroll1.SetMin(1);
  form.HScroll1.SetMax(10);  // the value 0 moves into the range
  form.HScroll1.SetValue(10);
  // Lowering the maximum pulls the value from 10 down to 4 and fires Change. The refused 11 leaves
  // no entry in the log.
  form.HScroll1.SetMax(4);
  EXPECT_THROW(form.HScroll1.SetValue(11), std::out_of_range);
  EXPECT_EQ(form.log, "txtA.GotFocus;HScroll1.Change1;HScroll1.Change10;HScroll1.Change4;");
}

TEST(Controls, FileListAndFolderPickerShowTheFolder) {
  TestEnvironment env;
  PanelForm form;
  const torve::fs::testing::TempFolder temp;
  const auto folder = temp.path();
  std::filesystem::create_directories(folder / "Sub");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the list reads the folder.
  for (const char* name : {"b.CSV", "a.csv", "c.txt"}) std::ofstream(folder / name) << "x";
  FileList files(form, "File1");
  files.SetPattern("*.csv");
  files.SetPath(folder);
  ASSERT_EQ(files.ListCount(), 2);
  EXPECT_EQ(files.List(0), "a.csv");
  EXPECT_EQ(files.List(1), "b.CSV");
  files.SetListIndex(1);
  EXPECT_EQ(files.FileName(), "b.CSV");

  FolderPicker dirs(form, "Dir1");
  int changes = 0;
  dirs.OnChange.Bind([&] { ++changes; });
  dirs.SetPath(folder);
  const int sub = dirs.ListCount() - 1;  // the one sub-folder, under the path's folders
  ASSERT_EQ(dirs.List(sub), "Sub");
  dirs.OpenEntry(sub);
  EXPECT_EQ(dirs.Path(), folder / "Sub");
  // SetPath and OpenEntry each fired one change.
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(dirs.SetPath(folder / "none"), std::invalid_argument);
  std::filesystem::remove_all(folder);
}

// A semicolon separates patterns, and one match is enough. A pattern must cover the whole name, so
// "*.csv" refuses data.csvx; "?" stands for exactly one character; and "*.*" also takes a name
// without a dot, such as README.
TEST(Controls, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool matches;
  };
  const Case cases[] = {
      {"DATA.CSV", "*.csv", true}, {"data.csv", "*.txt;*.CSV", true}, {"data.csvx", "*.csv", false},
      {"README", "*.*", true},     {"a1.tet", "a?.tet", true},        {"ab1.tet", "a?.tet", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
  }
}

}  // namespace
}  // namespace torve::forms
