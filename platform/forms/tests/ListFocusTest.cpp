// Qt makes a list's first entry current, without selecting it, when the list takes the keyboard
// focus with no entry current. That is no choice of the user's: the list keeps no entry and fires
// no Click until an entry is chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QMainWindow>
#include <fstream>
#include <utility>

#include "DesktopWidgets.h"
#include "TestFiles.h"
#include "torve/forms/FileList.h"
#include "torve/forms/Form.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

class TwoListsForm : public Form {
 public:
  TwoListsForm() : Form("TwoListsForm") {
    lstTags.OnClick.Bind([this] { ++tagClicks; });
    File1.OnClick.Bind([this] { ++fileClicks; });
    lstTags.Move(120, 120, 3000, 2000);
    File1.Move(3300, 120, 3000, 2000);
  }
  ListBox lstTags{*this, "lstTags"};
  FileList File1{*this, "File1"};
  int tagClicks = 0;
  int fileClicks = 0;
};

TEST(ListFocus, ATabbedInListChoosesNoEntryAndAPressOnAnEntryChoosesIt) {
  testing::TestEnvironment env;
  const fs::testing::TempFolder temp;
  for (const char* name : {"a.csv", "b.csv"}) std::ofstream(temp.path() / name) << "x";
  TwoListsForm form;
  for (const char* tag : {"FIC101", "TI200"}) form.lstTags.AddItem(tag);
  form.File1.SetPath(temp.path());
  form.Show();
  QMainWindow* window = testing::DesktopWindowOf(form);
  ASSERT_NE(window, nullptr);
  const QList<QListWidget*> lists = window->findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 2);

  for (QListWidget* list : lists) {
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &tabbedIn);
    EXPECT_EQ(list->currentRow(), 0);  // what Qt does on its own
  }
  EXPECT_EQ(form.lstTags.ListIndex(), -1);
  EXPECT_EQ(form.File1.ListIndex(), -1);
  EXPECT_EQ(form.tagClicks + form.fileClicks, 0);

  // The entry Qt made current is chosen by a press like any other: the tag list's first entry,
  // then the file list's second (the lists come in the order the form made them).
  const std::pair<QListWidget*, int> presses[] = {{lists[0], 0}, {lists[1], 1}};
  for (const auto& [list, entry] : presses) {
    testing::PressAndRelease(*list->viewport(), list->visualItemRect(list->item(entry)).center());
  }
  EXPECT_EQ(form.lstTags.Text(), "FIC101");
  EXPECT_EQ(form.File1.FileName(), "b.csv");
  EXPECT_EQ(form.tagClicks, 1);
  EXPECT_EQ(form.fileClicks, 1);
}

}  // namespace
}  // namespace torve::forms
