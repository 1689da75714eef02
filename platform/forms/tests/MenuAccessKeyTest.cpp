// Every menu item shows an access key of its own: an item whose caption marks none, marks one an
// earlier sibling took, or marks a character that cannot be a key, is shown with a letter of its
// caption that no sibling uses, so Alt, the menu's key and that letter choose it (and no other
// item). The caption the program reads stays as it was set.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <string>
#include <vector>

#include "DesktopWidgets.h"
#include "torve/forms/AccessKeys.h"
#include "torve/forms/Form.h"
#include "torve/forms/Menu.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

class KeyedMenusForm : public Form {
 public:
  KeyedMenusForm() : Form("KeyedMenusForm") {
    for (Menu* item : {&mnuPrintScreen, &mnuSave, &mnuRun, &mnuRestart, &mnuExit}) {
      item->OnClick.Bind([this, item] { chosen.push_back(item->Name()); });
    }
  }
  Menu mnuFile{*this, "mnuFile", "&File"};
  Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print &Screen"};
  Menu mnuSave{mnuFile, "mnuSave", "Save"};
  Menu mnuRun{mnuFile, "mnuRun", "Run"};
  Menu mnuSep{mnuFile, "mnuSep", "-"};
  Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  Menu mnuMisc{*this, "mnuMisc", "Misc"};
  Menu mnuMonitoring{*this, "mnuMonitoring", "&Monitoring"};
  // Added after the item without a key that would otherwise have taken its R.
  Menu mnuRestart{mnuFile, "mnuRestart", "&Restart"};
  std::vector<std::string> chosen;
};

// The access key Qt finds in the shown texts of `actions`, separators left out.
std::vector<QKeySequence> ShownKeys(const QList<QAction*>& actions) {
  std::vector<QKeySequence> keys;
  for (const QAction* action : actions) {
    if (!action->isSeparator()) keys.push_back(QKeySequence::mnemonic(action->text()));
  }
  return keys;
}

void ExpectOwnKeys(const std::vector<QKeySequence>& keys, const char* where) {
  QSet<QKeySequence> distinct;
  for (const QKeySequence& key : keys) {
    EXPECT_FALSE(key.isEmpty()) << where;
    distinct.insert(key);
  }
  EXPECT_EQ(distinct.size(), static_cast<qsizetype>(keys.size())) << where;
}

TEST(MenuAccessKey, EveryItemShowsAKeyOfItsOwnThatChoosesItAndTheCaptionStays) {
  testing::TestEnvironment env;
  KeyedMenusForm form;
  form.Show();
  ExpectOwnKeys(ShownKeys(testing::DesktopWindowOf(form)->menuBar()->actions()), "menu bar");
  QMenu* file = testing::MenuOfTitle(form, "&File");
  ASSERT_NE(file, nullptr);
  ExpectOwnKeys(ShownKeys(file->actions()), "File");

  struct Case {
    Menu* item;
    const char* caption;
  };
  const Case cases[] = {{&form.mnuPrintScreen, "Print &Screen"},
                        {&form.mnuSave, "Save"},
                        {&form.mnuRun, "Run"},
                        {&form.mnuRestart, "&Restart"},
                        {&form.mnuExit, "E&xit"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->Caption(), c.caption);
    QAction* shown = nullptr;
    for (QAction* action : file->actions()) {
      if (action->text().remove('&') == QString(c.caption).remove('&')) shown = action;
    }
    ASSERT_NE(shown, nullptr) << c.caption;
    const QKeySequence key = QKeySequence::mnemonic(shown->text());
    ASSERT_FALSE(key.isEmpty()) << c.caption;
    form.chosen.clear();
    file->popup(QPoint(0, 0));
    env.Idle();
    const QString letter = QKeySequence(key[0].key()).toString().toLower();
    QKeyEvent press(QEvent::KeyPress, key[0].key(), Qt::NoModifier, letter);
    QApplication::sendEvent(file, &press);
    env.Idle();
    EXPECT_EQ(form.chosen, std::vector<std::string>{c.item->Name()}) << c.caption;
    file->hide();
  }
}

TEST(MenuAccessKey, AKeyGivenToAnItemMovesWhenASiblingsCaptionTakesIt) {
  testing::TestEnvironment env;
  KeyedMenusForm form;
  form.Show();
  QMenu* file = testing::MenuOfTitle(form, "&File");
  ASSERT_NE(file, nullptr);
  form.mnuExit.SetCaption("S&ave");
  EXPECT_EQ(form.mnuExit.Caption(), "S&ave");
  ExpectOwnKeys(ShownKeys(file->actions()), "File after a caption changed");
}

TEST(MenuAccessKey, SiblingsShowOneKeyEachAndNoMarkOnACharacterThatIsNoKey) {
  struct Case {
    std::vector<std::string> captions;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // The first caption that marks a key keeps it; a later one takes a free letter of its own.
      {{"&Printer Setup", "Print &Screen", "Print to &File", "&Save", "&Exit"},
       {"&Printer Setup", "Print &Screen", "Print to &File", "S&ave", "&Exit"}},
      {{"&File", "&Edit", "Error_&Find"}, {"&File", "&Edit", "E&rror_Find"}},
      // A mark on a blank, a sign or the end is no key: the caption takes one of its letters.
      {{"Print &All", "Print To & File...", "E&xit"},
       {"Print &All", "&Print To  File...", "E&xit"}},
      {{"Go&", "&+ More", "Stop"}, {"&Go", "+ &More", "&Stop"}},
      // "&&" shows a plain "&"; a caption without a free letter or digit shows none.
      {{"&A && B", "A", "&&"}, {"&A && B", "A", "&&"}},
      {{"-", "Save", "-"}, {"-", "&Save", "-"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithOwnAccessKeys(c.captions), c.shown) << c.captions.front();
  }
}

}  // namespace
}  // namespace torve::forms
