#pragma once
// The misc history tags screen: the misc tags whose values the link reads (or writes back) and
// the history database records, and how many days that database keeps.

#include <optional>
#include <string>
#include <vector>

#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"
#include "torve/tags/TagSetup.h"

namespace torve::tags {

class MiscHistoryTagsScreen : public forms::Form {
 public:
  // `inputTags` is shown again when this screen closes.
  MiscHistoryTagsScreen(TagSetup& setup, forms::Form& inputTags);

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  forms::Label lblTitle{*this, "lblTitle"};
  forms::Label lblFormat{*this, "lblFormat"};
  forms::ListBox tagList{*this, "tagList", -1, forms::ListStyle::Sorted};
  forms::Label lblDays{*this, "lblDays"};
  forms::TextBox txtDays{*this, "txtDays"};
  forms::Label lblLogging{*this, "lblLogging"};
  forms::CommandButton cmdAdd{*this, "cmdAdd"};
  forms::CommandButton cmdDelete{*this, "cmdDelete"};
  forms::CommandButton cmdEdit{*this, "cmdEdit"};

  // The list or the days differ from what was saved.
  bool TagDataChanged = false;

  void Form_Load();
  void Form_Unload(int& cancel);
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdEdit_Click();
  void txtDays_LostFocus();
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

  // Save: the list (at most 50 entries) and the days into the configuration and the interface
  // file written. A day box that does not hold 35..125 days is refused. Returns whether saved.
  bool SaveMiscTags();

 private:
  void Layout();
  // Checks `text` as an entry; shows the check's warning. Returns the text to store, if any.
  // The checked entry, or nothing after the warning that refused it: CheckMiscTagEntry's checks,
  // then its column may be none of TakenColumns(replaced).
  std::optional<std::string> CheckedEntry(const std::string& text, int replaced);
  // Asks for an entry in the input box holding `text` until one passes CheckedEntry (a refused
  // entry is offered again as typed, for correction) or the box is cancelled or left empty
  // (nothing).
  std::optional<std::string> AskEntry(std::string text, int replaced);
  // The history columns a misc column may not take: the controller's own in its table and the
  // columns of the list's entries but entry `replaced` (-1 for none).
  std::vector<std::string> TakenColumns(int replaced) const;

  TagSetup& setup_;
  forms::Form& inputTags_;
};

}  // namespace torve::tags
