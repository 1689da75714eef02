// The folder picker shows where it is, the path from the root down to the open folder, and opens
// the current entry on Return, on the desktop and through the harness's keys alike.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

namespace stdfs = std::filesystem;

class PickerForm : public Form {
 public:
  PickerForm() : Form("PickerForm") {
    Dir1.Move(120, 120, 3000, 3000);
    Dir1.OnChange.Attach([this] { ++changes; });
  }
  FolderPicker Dir1{*this, "Dir1"};
  int changes = 0;
};

// A folder `A/B` in a fresh temporary folder, with the sub-folders "c2" and "C1" and a file.
class FolderPickerTest : public ::testing::Test {
 protected:
  FolderPickerTest() {
    stdfs::create_directories(open / "c2");
    stdfs::create_directories(open / "C1");
    stdfs::create_directories(temp / "A" / "other");
    std::ofstream(open / "data.csv") << "1";
    form.Dir1.SetPath(open);
    form.Show();
    form.changes = 0;
  }

  QListWidget& ShownList() {
    QMainWindow* window = testing::DesktopWindowOf(form);
    EXPECT_NE(window, nullptr);
    auto* list = window != nullptr ? window->findChild<QListWidget*>() : nullptr;
    EXPECT_NE(list, nullptr);
    return *list;
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < form.Dir1.ListCount(); ++i) entries.push_back(form.Dir1.List(i));
    return entries;
  }

  testing::TestEnvironment env;
  const fs::testing::TempFolder temp;
  const stdfs::path open = stdfs::weakly_canonical(temp / "A" / "B");
  PickerForm form;
};

int LeadingBlanks(const QString& text) {
  int blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  return blanks;
}

TEST_F(FolderPickerTest, ShowsThePathFromTheRootDownThenTheSubFolders) {
  std::vector<std::string> expected;
  for (const stdfs::path& part : open) expected.push_back(part.string());
  expected.insert(expected.end(), {"C1", "c2"});
  ASSERT_EQ(Entries(), expected);
  EXPECT_EQ(form.Dir1.List(0), "/");

  // The open folder is the current entry, each folder of the path indented below the one before
  // and the sub-folders once more below the open one.
  QListWidget& list = ShownList();
  const int openRow = static_cast<int>(expected.size()) - 3;
  EXPECT_EQ(list.currentRow(), openRow);
  for (int row = 1; row <= openRow + 1; ++row) {
    EXPECT_GT(LeadingBlanks(list.item(row)->text()), LeadingBlanks(list.item(row - 1)->text()))
        << list.item(row)->text().toStdString();
  }
  EXPECT_EQ(LeadingBlanks(list.item(openRow + 2)->text()),
            LeadingBlanks(list.item(openRow + 1)->text()));

  // A folder of the path opens like a sub-folder.
  form.Dir1.OpenEntry(openRow - 1);
  EXPECT_EQ(form.Dir1.Path(), open.parent_path());
  EXPECT_EQ(Entries().back(), "other");
  EXPECT_EQ(form.changes, 1);
}

// Keys pressed on the picker the way the desktop delivers them, or through the harness.
using PressKey = std::function<void(PickerForm&, QListWidget&, int key, Qt::Key qtKey)>;

TEST_F(FolderPickerTest, ReturnOpensTheCurrentEntry) {
  const std::pair<const char*, PressKey> drivers[] = {
      {"desktop",
       [](PickerForm&, QListWidget& list, int, Qt::Key qtKey) {
         QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
         QApplication::sendEvent(&list, &press);
       }},
      {"harness", [](PickerForm& f, QListWidget&, int key, Qt::Key) { testing::Key(f, key); }},
  };
  for (const auto& [driver, press] : drivers) {
    form.Dir1.SetPath(open);
    form.Dir1.SetFocus();
    QListWidget& list = ShownList();
    form.changes = 0;
    press(form, list, key::Down, Qt::Key_Down);
    press(form, list, key::Return, Qt::Key_Return);
    EXPECT_EQ(form.Dir1.Path(), open / "C1") << driver;
    // From the sub-folder one entry up is the folder it was opened from.
    press(form, list, key::Up, Qt::Key_Up);
    press(form, list, key::Return, Qt::Key_Return);
    EXPECT_EQ(form.Dir1.Path(), open) << driver;
    EXPECT_EQ(form.changes, 2) << driver;
  }
}

}  // namespace
}  // namespace torve::forms
