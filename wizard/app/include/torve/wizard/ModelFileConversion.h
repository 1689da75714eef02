#pragma once
// The DMC conversion screen: choose a DMC model file, name the new controller, and write its tag
// file ("Configuration") and its step-response file ("Models"). The file is read by a double click
// on it, or by Return or Space; a "Models" that fails leaves the notes saying that no model file
// was written and the progress bar empty.

#include <filesystem>

#include "torve/forms/CommandButton.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/TextBox.h"
#include "torve/wizard/DmcConversion.h"
#include "torve/wizard/WizardState.h"

namespace torve::wizard {

class ModelFileConversion : public forms::Form {
 public:
  explicit ModelFileConversion(WizardState& state);

  forms::Label selectFileLabel{*this, "selectFileLabel"};
  forms::FolderPicker folderPicker{*this, "folderPicker"};
  forms::FileList modelFileList{*this, "modelFileList"};
  forms::Frame modelInfoFrame{*this, "modelInfoFrame"};
  forms::Label lblIndep{modelInfoFrame, "lblIndep"};
  forms::Label lblDep{modelInfoFrame, "lblDep"};
  forms::Label lblModel{modelInfoFrame, "lblModel"};
  forms::Label controllerNameLabel{*this, "controllerNameLabel"};
  forms::TextBox txtCntlName{*this, "txtCntlName"};
  forms::CommandButton cmdConfig{*this, "cmdConfig"};
  forms::Label configStepLabel{*this, "configStepLabel"};
  forms::CommandButton CmdModel{*this, "CmdModel"};
  forms::Label modelStepLabel{*this, "modelStepLabel"};
  forms::Label LblNotes{*this, "LblNotes"};
  forms::ProgressBar conversionProgress{*this, "conversionProgress"};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  void Form_Load();
  void folderPicker_Change();
  void modelFileList_DblClick();
  void modelFileList_KeyPress(int& keyAscii);
  void txtCntlName_LostFocus();
  void cmdConfig_Click();
  void CmdModel_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

 private:
  void Layout();
  void SetReady(bool ready);
  // Empties the header labels and disables the name box and the buttons.
  void ClearHeader();
  // The file chosen in the file list, empty when none is.
  std::filesystem::path ChosenFile() const;
  DmcJob Job() const;

  WizardState& state_;
  // Set while a button's work runs: its pauses let window events through.
  bool busy_ = false;
};

}  // namespace torve::wizard
