#pragma once
// The editor of the MVs acting as disturbances: a grid of CVs against MVs in which "X" marks an MV
// whose moves the controller treats as a measured disturbance of that CV.

#include <filesystem>
#include <functional>

#include "torve/common/TagTable.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::workbench {

inline constexpr const char* GoalsAdvancedCaption = "TORVE - Goals/Variables Advanced";

class DisturbanceMvEditor : public forms::Form {
 public:
  // Edits `tags.MvAsDv`; sets `changed` on "&Update And Return"; runs `returnTo` once the window
  // has unloaded. `controllerFolder` receives Print To File's picture; `helpFile` is opened by
  // Help.
  DisturbanceMvEditor(common::TagTable& tags, bool& changed, std::function<void()> returnTo,
                      std::filesystem::path controllerFolder, std::filesystem::path helpFile);

  forms::Frame safetyDvFrame{*this, "safetyDvFrame"};
  forms::Grid safetyDvGrid{safetyDvFrame, "safetyDvGrid"};
  forms::Label instructionLabel{*this, "instructionLabel"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Print Setup..."};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File"};
  forms::Menu mnuFileSep{mnuFile, "mnuFileSep", "-"};
  forms::Menu mnuUpdate{mnuFile, "mnuUpdate", "&Update And Return"};
  forms::Menu mnuCancel{mnuFile, "mnuCancel", "&Cancel And Return"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void safetyDvGrid_Click();
  void safetyDvGrid_MouseUp(int button, int shift, float x, float y);
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuUpdate_Click();
  void mnuCancel_Click() { Unload(); }
  void mnuCopy_Click();
  void mnuHelp_Click();

 private:
  // The MVs and CVs the screen shows: the counts, bounded by the columns and rows of MvAsDv.
  int ShownMvs() const;
  int ShownCvs() const;

  common::TagTable& tags_;
  bool& changed_;
  std::function<void()> returnTo_;
  std::filesystem::path controllerFolder_;
  std::filesystem::path helpFile_;
};

}  // namespace torve::workbench
