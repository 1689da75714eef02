// A menu title's Click runs after the menu bar has handled the opening of the menu, so that a
// handler may open a modal window; a title without items is a command and its menu closes.

#include <gtest/gtest.h>

#include <QMenu>

#include "DesktopWidgets.h"
#include "torve/forms/Form.h"
#include "torve/forms/Menu.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using testing::TestEnvironment;

class TitleForm : public Form {
 public:
  TitleForm() : Form("TitleForm") {
    TORVE_BIND(mnuTables, Click);
    TORVE_BIND(mnuFile, Click);
  }
  Menu mnuTables{*this, "mnuTables", "&Tables"};
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuSep{mnuFile, "mnuSep", "-"};
  Menu mnuExit{mnuFile, "mnuExit", "E&xit"};

  void mnuTables_Click() { ++tablesClicks; }
  void mnuFile_Click() { ++fileClicks; }
  int tablesClicks = 0;
  int fileClicks = 0;
};

TEST(MenuTitle, ClickRunsOnceTheMenuHasOpenedAndACommandTitleClosesItsMenu) {
  TestEnvironment env;
  TitleForm form;
  form.Show();
  QMenu* tables = testing::MenuOfTitle(form, "&Tables");
  QMenu* file = testing::MenuOfTitle(form, "&File");
  ASSERT_NE(tables, nullptr);
  ASSERT_NE(file, nullptr);

  tables->popup(QPoint(0, 0));
  EXPECT_EQ(form.tablesClicks, 0);  // not inside the menu's own opening
  env.Idle();
  EXPECT_EQ(form.tablesClicks, 1);
  EXPECT_FALSE(tables->isVisible());

  file->popup(QPoint(0, 0));
  EXPECT_EQ(form.fileClicks, 0);
  env.Idle();
  EXPECT_EQ(form.fileClicks, 1);
  EXPECT_TRUE(file->isVisible());  // a menu with items stays open for the choice
  file->hide();
}

}  // namespace
}  // namespace torve::forms

namespace torve::forms {
namespace {

TEST(MenuTitle, ASeparatorShowsAsALineWithoutText) {
  testing::TestEnvironment env;
  TitleForm form;
  form.Show();
  QMenu* file = testing::MenuOfTitle(form, "&File");
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isSeparator());
  EXPECT_TRUE(items[0]->text().isEmpty());
  EXPECT_EQ(form.mnuSep.Caption(), "-");
}

}  // namespace
}  // namespace torve::forms
