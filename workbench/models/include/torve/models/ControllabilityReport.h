#pragma once
// The controllability report: the steady-state gain of every input x CV pair with the scale
// factors, the singular values of the scaled gain matrix of the MVs against the CVs, the
// condition number and the severity it gives the control problem.

#include <functional>
#include <string>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/models/ModelResponses.h"

namespace torve::workbench {
class Workbench;
}

namespace torve::models {

inline constexpr const char* GainReportCaption = "TORVE - GAINS & SINGULAR VALUES";
inline constexpr const char* NoConvergenceMessage = "Unable To Converge in Singular Values";

class ControllabilityReport : public forms::Form {
 public:
  // Reports `gains` of the active controller; `closed` runs when the report has been unloaded.
  ControllabilityReport(workbench::Workbench& workbench, const GainMatrix& gains,
                        std::function<void()> closed);

  forms::Frame gainFrame{*this, "gainFrame"};
  forms::Grid gainGrid{gainFrame, "gainGrid"};
  forms::Label singularValuesTitleLabel{*this, "singularValuesTitleLabel"};
  forms::ListBox singularValuesList{*this, "singularValuesList"};
  forms::Label conditionNumberTitleLabel{*this, "conditionNumberTitleLabel"};
  forms::Label conditionNumberLabel{*this, "conditionNumberLabel"};
  forms::Label severityTitleLabel{*this, "severityTitleLabel"};
  forms::Label severityLabel{*this, "severityLabel"};
  forms::Label scalingLabel{*this, "scalingLabel"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPrinterSetup{mnuFile, "mnuPrinterSetup", "&Printer Setup"};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File..."};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // Fills the grid, decomposes the scaled matrix and rates it (the load handler).
  void BuildGainReport();

 private:
  void FillGainGrid();
  void SizeGainGrid();
  void ListSingularValues();

  void Form_Load();
  void Form_Unload(int& cancel);
  void gainGrid_MouseUp(int button, int shift, float x, float y);
  void mnuPrinterSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click();
  void mnuCopy_Click();
  void mnuHelp_Click();

  workbench::Workbench& workbench_;
  const GainMatrix& gains_;
  std::function<void()> closed_;
};

}  // namespace torve::models
