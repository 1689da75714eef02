/*
 * Walks the menu bar of a form's desktop window and the menus under it, either to report
 * access-key faults or to list the items with the keys they show. Both walks recurse through
 * QAction::menu() and take the key from QKeySequence::mnemonic, so they agree on what a mark
 * means. Results gather in one vector passed down by reference.
 */
#include "torve/forms/testing/MenuChecks.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "torve/forms/testing/Harness.h"

namespace torve::forms::testing {
namespace {

// A mark ("&" not doubled) on a character that is not a letter or digit, or at the text's end.
bool MarksNoKey(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (i + 1 == text.size()) return true;
    // A doubled mark stands for a literal ampersand, so both characters are stepped over: "A && B"
    // marks nothing.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (!text[i + 1].isLetterOrNumber()) return true;
  }
  return false;
}

bool HasLetterOrDigit(const QString& text) {
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) return true;
  }
  return false;
}

void AddFaults(const QString& where, const QList<QAction*>& actions,
               std::vector<std::string>& faults) {
  // Keys are gathered for this one menu, so the same letter in two different menus is no clash.
  std::map<QString, QStringList> byKey;
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    const QString text = action->text();
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (MarksNoKey(text)) {
      faults.push_back((where + ": \"" + text + "\" marks no key").toStdString());
    } else if (key.isEmpty() && HasLetterOrDigit(text)) {
      faults.push_back((where + ": \"" + text + "\" shows no key").toStdString());
    }
    if (!key.isEmpty()) byKey[key.toString()].push_back(text);
  }
  for (const auto& [key, texts] : byKey) {
    if (texts.size() > 1) {
      faults.push_back((where + ": " + key + " (" + texts.join(", ") + ")").toStdString());
    }
  }
  // Submenus follow this menu's own faults and are reported under the text of the item that opens
  // them.
  for (const QAction* action : actions) {
    if (action->menu() != nullptr) AddFaults(action->text(), action->menu()->actions(), faults);
  }
}

// The items of `actions` and the menus under them, as ShownItemKeys gives them.
void AddItemKeys(const QList<QAction*>& actions, std::vector<std::pair<std::string, char>>& keys) {
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    if (action->menu() != nullptr) {
      AddItemKeys(action->menu()->actions(), keys);
      continue;
    }
    QString text = action->text();
    // The key is read before the marks are removed, since mnemonic needs them: "Save &As..." is
    // listed as "Save As" with 'A', the last character of "Alt+A".
    const QKeySequence key = QKeySequence::mnemonic(text);
    text.remove('&');
    while (text.endsWith('.')) text.chop(1);
    const QString shown = key.isEmpty() ? QString() : key.toString().right(1);
    keys.emplace_back(text.trimmed().toStdString(),
                      shown.isEmpty() ? '\0' : shown[0].toUpper().toLatin1());
  }
}

}  // namespace

std::vector<std::pair<std::string, char>> ShownItemKeys(const Form& form) {
  std::vector<std::pair<std::string, char>> keys;
  if (QMainWindow* window = DesktopWindowOf(form)) {
    AddItemKeys(window->menuBar()->actions(), keys);
  }
  return keys;
}

std::vector<std::string> AccessKeyFaults(const Form& form) {
  QMainWindow* window = DesktopWindowOf(form);
  // A form without a window is itself a fault here, whereas ShownItemKeys gives an empty list for
  // it.
  if (window == nullptr) return {form.Name() + ": no window on the desktop"};
  std::vector<std::string> faults;
  AddFaults("menu bar", window->menuBar()->actions(), faults);
  return faults;
}

}  // namespace torve::forms::testing
