#pragma once
// The tuning screen: the active controller's CV, MV, DV and trajectory grids, edited in place and
// checked cell by cell, the iteration counter and control interval of a simulation run, the two
// solver options, the base-case copies <NAME>.TB3 and <NAME>.TB4 of the tuning and process-data
// files (made on opening, restored by Reset and by "No" on closing, deleted on closing), and the
// limit and data error report. The run itself hangs on RunSimulation.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ui/CellEditSession.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/ScrollBar.h"
#include "torve/forms/TextBox.h"
#include "torve/simulation/ValueChecks.h"

namespace torve::workbench {
class Workbench;
struct ControllerData;
}  // namespace torve::workbench

namespace torve::simulation {

inline constexpr const char* TuningCaption = "Tuning/Simulation";
inline constexpr int TuningHelpTopic = 65;
inline constexpr int SimulationHelpTopic = 66;
inline constexpr const char* InvalidVariablesText =
    "INVALID GOALS/VARIABLES DATA, UNABLE TO PROCEED";
inline constexpr const char* InvalidModelText = "INVALID MODEL FILE, UNABLE TO PROCEED";
inline constexpr const char* OldBaseCaseText =
    "Previous Simulation Base Case Files Exist - Use Them?";
inline constexpr const char* SaveBaseCaseText = "Save This Data For Future Base Case Also?";
inline constexpr const char* CloseQuestionText = "PLEASE CONFIRM - SAVE PRESENT DATA AS BASE CASE?";
inline constexpr const char* IntervalRangeText =
    "TORVE Frequency Should Be Between 10 and 240 Seconds";
inline constexpr const char* RestPointLimitText = "Maximum Number of Rest Points Cannot Exceed:  ";

class TuningScreen : public forms::Form {
 public:
  explicit TuningScreen(workbench::Workbench& workbench);
  ~TuningScreen() override;

  forms::Label controllerLabel{*this, "controllerLabel"};
  forms::Label lastTuningLabel{*this, "lastTuningLabel"};
  forms::Label lastSimulationLabel{*this, "lastSimulationLabel"};
  forms::Label solverErrorLabel{*this, "solverErrorLabel"};

  forms::Frame cvFrame{*this, "cvFrame"};
  forms::Grid cvGrid{cvFrame, "cvGrid"};
  forms::TextBox cvCellEdit{cvFrame, "cvCellEdit"};
  forms::Frame trajectoryFrame{*this, "trajectoryFrame"};
  forms::Grid trajectoryGrid{trajectoryFrame, "trajectoryGrid"};
  forms::TextBox trajectoryCellEdit{trajectoryFrame, "trajectoryCellEdit"};
  forms::Frame mvFrame{*this, "mvFrame"};
  forms::Grid mvGrid{mvFrame, "mvGrid"};
  forms::TextBox mvCellEdit{mvFrame, "mvCellEdit"};
  forms::Frame dvFrame{*this, "dvFrame"};
  forms::Grid dvGrid{dvFrame, "dvGrid"};
  forms::TextBox dvCellEdit{dvFrame, "dvCellEdit"};

  forms::Frame simulationFrame{*this, "simulationFrame"};
  forms::ControlArray<forms::CommandButton> cmdSimulRun{simulationFrame, "cmdSimulRun", 2};
  forms::CommandButton ResetSimul{simulationFrame, "ResetSimul"};
  forms::TextBox iterationsBox{simulationFrame, "iterationsBox"};
  forms::ScrollBar iterationsScroll{simulationFrame, "iterationsScroll"};
  forms::Frame solutionPassFrame{*this, "solutionPassFrame"};
  forms::OptionButton onePassOption{solutionPassFrame, "onePassOption"};
  forms::OptionButton autoPassOption{solutionPassFrame, "autoPassOption"};
  forms::Frame movePenaltyFrame{*this, "movePenaltyFrame"};
  forms::OptionButton smallMovesOption{movePenaltyFrame, "smallMovesOption"};
  forms::OptionButton overDampedOption{movePenaltyFrame, "overDampedOption"};
  forms::Frame intervalFrame{*this, "intervalFrame"};
  forms::TextBox intervalBox{intervalFrame, "intervalBox"};
  forms::Label intervalUnitLabel{intervalFrame, "intervalUnitLabel"};

  // File opens with Alt+F, as in every window: "Error_Find" takes I.
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Printer Setup"};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print to &File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "&Exit"};
  forms::Menu mnuResults{*this, "mnuResults", "Summary &Results"};
  forms::Menu mnuErrorFind{*this, "mnuErrorFind", "Error_F&ind"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu mnuHelpTuning{mnuHelp, "mnuHelpTuning", "Help &Tuning"};
  forms::Menu mnuHelpSimulation{mnuHelp, "mnuHelpSimulation", "Help &Simulation"};

  // The simulation run behind Start (index 0) and Continue (index 1), and the summary behind
  // "Summary &Results" (SimulationRun.h; a test may put its own in their place).
  std::function<void(TuningScreen&, int index)> RunSimulation;
  std::function<void(TuningScreen&)> ShowSummaryResults;
  // Set while a run is under way: its waits let events run, and a second press, Reset, File >
  // Save, an interval typed into intervalBox and the close box are ignored.
  bool SimulationRunning = false;

  // The control interval in seconds (10..240) that a run uses; the controller's, so that the result
  // charts show it too.
  int& ControlInterval;
  // The solver's error line of the last run, shown in red by Display_Update ("" hides it).
  std::string SolverErrorLine;
  // Editing state of the four grids: the grid last clicked, typed into or committed into (copied
  // by "&Copy"), the cell last clicked, and whether the CV grid's last check refused its text.
  int ActiveGrid = 0;
  int EditRow = 0;
  int EditCol = 0;
  bool EditRejected = false;
  // False after the invalid-data messages of the load: no command works on the empty tables.
  bool HasData() const { return hasData_; }

  forms::Grid& GridOf(TuningGrid grid);
  // The workbench and its active controller, and the controller's files.
  workbench::Workbench& Owner() { return workbench_; }
  workbench::ControllerData& Controller() { return controller_; }
  common::ControllerFiles Files() const;

  // The routines a run shares with the screen.
  void SetupTuningGrids();
  void Display_Update();
  // "Last Simulation: " with the date and time of the last simulation the controller's data holds.
  void ShowLastSimulation();
  // Writes the grids and options into the tables and the tuning and process-data files; false
  // (after its message) when a cell does not read or a file cannot be written.
  bool SaveTuningData();
  void SaveBaseCase();
  void RestoreBaseCase();
  void ResetSimulation();
  void FindLimitErrors();
  // Enables Start, and Continue with Reset.
  void SetRunButtons(bool start, bool more);

  // Handlers.
  void Form_Load();
  void Form_Unload(int& cancel);
  void cmdSimulRun_Click(int index);
  void ResetSimul_Click() { ResetSimulation(); }
  void iterationsScroll_Change();
  void iterationsBox_LostFocus();
  void intervalBox_LostFocus();
  void onePassOption_Click();
  void autoPassOption_Click();
  void smallMovesOption_Click();
  void overDampedOption_Click();
  void cvGrid_Click() { ToggleGridCell(TuningGrid::Cv); }
  void mvGrid_Click() { ToggleGridCell(TuningGrid::Mv); }
  void dvGrid_Click() { ToggleGridCell(TuningGrid::Dv); }
  void trajectoryGrid_Click() { ToggleGridCell(TuningGrid::Trajectory); }
  void cvGrid_MouseUp(int button, int shift, float x, float y);
  void mvGrid_MouseUp(int button, int shift, float x, float y);
  void dvGrid_MouseUp(int button, int shift, float x, float y);
  void trajectoryGrid_MouseUp(int button, int shift, float x, float y);
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuSave_Click();
  void mnuExit_Click() { Unload(); }
  void mnuResults_Click();
  void mnuErrorFind_Click() { FindLimitErrors(); }
  void mnuCopy_Click();
  void mnuHelpTuning_Click();
  void mnuHelpSimulation_Click();

 private:
  void LayOut();
  void BindHandlers();
  void StartEditing();
  bool LoadControllerData();
  bool ReadTuningAndProcessData();
  void FillCvRow(int i);
  void FillMvRow(int i);
  void FillDvRow(int i);
  void FillTrajectory();
  void ShowOptions();
  void WhitenRunStateCells(bool cvProcessValues);
  void ToggleGridCell(TuningGrid grid);
  void ToggleRestPoint(int row);
  bool CheckEdit(TuningGrid grid, int row, int col, std::string& text);
  void StoreCell(TuningGrid grid, int row, int col, float value);
  void GridMouseUp(TuningGrid grid, int button);
  void SetScrollMaximum(int maximum);
  std::filesystem::path BaseCasePath(const char* extension) const;

  workbench::Workbench& workbench_;
  workbench::ControllerData& controller_;
  std::array<std::unique_ptr<screens::CellEditSession>, 4> sessions_;
  bool hasData_ = false;
};

// Registers the tuning screen as views 3 and 5 of the workbench's main menu, and the result charts
// as view 6.
void RegisterTuningScreen(workbench::Workbench& workbench);

}  // namespace torve::simulation
