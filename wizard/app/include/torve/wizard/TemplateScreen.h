#pragma once
// The template screen: pick a template, name the new controller, give each tag a new name and
// description, and save the clone.

#include <string>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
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

  forms::Label Label1{*this, "Label1"};
  forms::ListBox List1{*this, "List1", -1, forms::ListStyle::Sorted};
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text1{*this, "Text1"};
  forms::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  forms::Label Label3{*this, "Label3"};
  forms::Grid MSHFlexGrid1{*this, "MSHFlexGrid1"};
  forms::Grid MSHFlexGrid2{*this, "MSHFlexGrid2"};
  forms::Grid MSHFlexGrid3{*this, "MSHFlexGrid3"};
  forms::Timer Timer1{*this, "Timer1", 750, false};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuFileSep{mnuFile, "mnuFileSep", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "&Exit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  const std::string& TemplateName() const { return templateName_; }
  bool UnsavedChanges() const { return unsavedChanges_; }

  void Form_Load();
  void List1_Click();
  void MSHFlexGrid1_Click() { EditCell(0); }
  void MSHFlexGrid2_Click() { EditCell(1); }
  void MSHFlexGrid3_Click() { EditCell(2); }
  void Text1_LostFocus();
  void mnuSave_Click();
  void mnuExit_Click();
  void mnuHelp_Click();
  void Timer1_Timer();

 private:
  forms::Grid& GridOf(int role);
  void Layout();
  void SetUpGrids();
  void FillGrids();
  void EditCell(int role);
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
