#pragma once
// The result tables of a simulation run: for every CV, MV and DV its limits and value at the
// simulation time, its value at twice the model horizon, and its quality and switch states, read
// from the run's result tables in memory. Left back to the result charts or out to the tuning
// screen (ReportReturnView 6 or 0).

#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"

namespace torve::workbench {
class Workbench;
}

namespace torve::simulation {

inline constexpr const char* ResultsCaption = "TORVE - SIMULATION RESULTS";

class SimulationTables : public forms::Form {
 public:
  explicit SimulationTables(workbench::Workbench& workbench);

  forms::Label controllerCaptionLabel{*this, "controllerCaptionLabel"};
  forms::Label controllerNameLabel{*this, "controllerNameLabel"};
  forms::Label simulationTimeLabel{*this, "simulationTimeLabel"};
  forms::Label steadyStateTimeLabel{*this, "steadyStateTimeLabel"};
  forms::Label resultsDateLabel{*this, "resultsDateLabel"};
  forms::Label resultsTimeLabel{*this, "resultsTimeLabel"};
  forms::Grid MSGrid1{*this, "MSGrid1"};
  forms::Grid MSGrid2{*this, "MSGrid2"};
  forms::Grid MSGrid3{*this, "MSGrid3"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Printer Setup..."};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File..."};
  forms::Menu mnuSep{mnuFile, "mnuSep", "-"};
  forms::Menu mnuGraphics{mnuFile, "mnuGraphics", "&Return To Graphics"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit To Simulation Screen"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // Fills the three grids from the result tables (the DV grid is hidden without DVs).
  void FillResultTables();

  void Form_Load();
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuGraphics_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

 private:
  void LayOut();

  workbench::Workbench& workbench_;
};

}  // namespace torve::simulation
