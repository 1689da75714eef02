#pragma once
// The template screen: pick a template, name the new controller, give each tag a new name and
// description, and save the clone.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/wizard/WizardState.h"

namespace torve::wizard {

class TemplateScreen : public forms::Form {
 public:
  explicit TemplateScreen(WizardState& state);

  forms::Label templatesLabel{*this, "templatesLabel"};
  forms::ListBox templateList{*this, "templateList", -1, forms::ListStyle::Sorted};
  forms::Label controllerNameLabel{*this, "controllerNameLabel"};
  forms::TextBox controllerNameBox{*this, "controllerNameBox"};
  forms::ProgressBar cloneProgress{*this, "cloneProgress"};
  forms::Label cloneStepLabel{*this, "cloneStepLabel"};
  forms::Grid mvGrid{*this, "mvGrid"};
  forms::Grid cvGrid{*this, "cvGrid"};
  forms::Grid dvGrid{*this, "dvGrid"};
  // Shown in the list's place when no template is found: the folder looked in.
  forms::Label templateFolderLabel{*this, "templateFolderLabel"};
  forms::Timer blinkTimer{*this, "blinkTimer", 750, false};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuFileSep{mnuFile, "mnuFileSep", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "&Exit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  const std::string& TemplateName() const { return templateName_; }
  bool UnsavedChanges() const { return unsavedChanges_; }

  void Form_Load();
  void templateList_Click();
  // Return chooses the list's current template when none is chosen, as a click on it does.
  void templateList_KeyPress(int& keyAscii);
  void mvGrid_Click() { EditClickedCell(0); }
  void cvGrid_Click() { EditClickedCell(1); }
  void dvGrid_Click() { EditClickedCell(2); }
  // Return, or a character typed, on a grid opens the box of its current cell.
  void mvGrid_KeyPress(int& keyAscii) { EditCurrentCell(0, keyAscii); }
  void cvGrid_KeyPress(int& keyAscii) { EditCurrentCell(1, keyAscii); }
  void dvGrid_KeyPress(int& keyAscii) { EditCurrentCell(2, keyAscii); }
  void controllerNameBox_LostFocus();
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuHelp_Click();
  void blinkTimer_Timer();

 private:
  forms::Grid& GridOf(int role);
  void Layout();
  void SetUpGrids();
  void FillGrids();
  // The folder the templates are looked for in.
  std::filesystem::path TemplateFolder() const;
  void EditClickedCell(int role);
  void EditCurrentCell(int role, int& keyAscii);
  // Asks the new text of cell (row, col) of the role's grid; a heading, a number or an old name
  // does nothing. A printable `typedKey` (above a space) is the text the box starts with.
  void EditCell(int role, int row, int col, int typedKey = forms::key::Space);
  // Takes the name box's text as the new controller's name, cut to 8 characters.
  void CheckNameBox();
  // Copies the grids' new names and descriptions into the tag table; false, with the cell shown,
  // at the first blank cell or a repeated name.
  bool TakeGrids();
  void Save();

  WizardState& state_;
  std::string templateName_;
  bool unsavedChanges_ = false;
  bool saving_ = false;
  // The tag (index into the table) of each grid row 1.., per grid.
  std::vector<int> rowTags_[3];
};

}  // namespace torve::wizard
