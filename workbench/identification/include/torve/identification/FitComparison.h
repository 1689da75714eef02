#pragma once
// The fit comparison view: the CVs of the controller in a list; clicking one, or Return or Space on
// its COMPARE cell, draws the report's raw, validated, full-model and first-order series of that
// CV.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/forms/Chart.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::identification {

class FitComparison : public forms::Form {
 public:
  // `tags` outlives the view; the report is read from `folder`, the controller's folder, which
  // also takes the screen images. `onClosed` runs when it unloads.
  FitComparison(const std::string& controllerName, const common::TagTable& tags,
                std::filesystem::path folder, std::filesystem::path helpFile,
                std::function<void()> onClosed);

  forms::Frame cvFrame{*this, "cvFrame"};
  forms::Grid cvGrid{cvFrame, "cvGrid"};
  forms::ControlArray<forms::Chart> comparisonChart{*this, "comparisonChart", 1};
  forms::Label clickHintLabel{*this, "clickHintLabel"};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu PSetup{mnuFile, "PSetup", "&Printer Setup..."};
  forms::Menu PrintScreen{mnuFile, "PrintScreen", "Print Sc&reen"};
  forms::Menu PrintFile{mnuFile, "PrintFile", "Print To &File..."};
  forms::Menu mnuFileSep{mnuFile, "mnuFileSep", "-"};
  forms::Menu mnuReturn{mnuFile, "mnuReturn", "&Return"};
  // Not on the menu bar: pops up at a right click on the chart.
  forms::Menu mnuEdit{*this, "mnuEdit", "Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "Copy As Enhanced Metafile"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // -1 for the CV chosen in the list, else 0; indexes 1..NumCV.
  std::vector<std::int16_t> CompareSelected;

  void Form_Load();
  void Form_Unload(int& cancel);
  void cvGrid_Click();
  void cvGrid_KeyPress(int& keyAscii);
  void comparisonChart_MouseUp(int index, int button, int shift, float x, float y);
  void PSetup_Click();
  void PrintScreen_Click();
  void PrintFile_Click();
  void mnuCopy_Click();
  void mnuHelp_Click();
  void mnuReturn_Click();
  void Display_Identc();
  void Display_Pic();

 private:
  int NumCv() const;

  std::string controllerName_;
  const common::TagTable& tags_;
  std::filesystem::path folder_;
  std::filesystem::path helpFile_;
  std::function<void()> onClosed_;
};

}  // namespace torve::identification
