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

  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"};
  forms::Label Label3{*this, "Label3"};
  forms::Label Label9{*this, "Label9"};

  forms::Frame Frame6{*this, "Frame6"};
  forms::Grid MSHFlexGrid1{Frame6, "MSHFlexGrid1"};
  forms::TextBox txtEdit1{Frame6, "txtEdit1"};
  forms::Frame Frame9{*this, "Frame9"};
  forms::Grid MSHFlexGrid4{Frame9, "MSHFlexGrid4"};
  forms::TextBox txtEdit4{Frame9, "txtEdit4"};
  forms::Frame Frame7{*this, "Frame7"};
  forms::Grid MSHFlexGrid2{Frame7, "MSHFlexGrid2"};
  forms::TextBox txtEdit2{Frame7, "txtEdit2"};
  forms::Frame Frame8{*this, "Frame8"};
  forms::Grid MSHFlexGrid3{Frame8, "MSHFlexGrid3"};
  forms::TextBox txtEdit3{Frame8, "txtEdit3"};

  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::CommandButton> cmdSimulRun{Frame3, "cmdSimulRun", 2};
  forms::CommandButton ResetSimul{Frame3, "ResetSimul"};
  forms::TextBox Text1{Frame3, "Text1"};
  forms::ScrollBar HScroll1{Frame3, "HScroll1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::OptionButton Option1{Frame1, "Option1"};
  forms::OptionButton Option2{Frame1, "Option2"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::OptionButton Option3{Frame2, "Option3"};
  forms::OptionButton Option4{Frame2, "Option4"};
  forms::Frame Frame10{*this, "Frame10"};
  forms::TextBox Text2{Frame10, "Text2"};
  forms::Label Label10{Frame10, "Label10"};

  // File opens with Alt+F, as in every window: "Error_Find" takes I.
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Printer Setup"};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print &Screen"};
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
  // Save, an interval typed into Text2 and the close box are ignored.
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
  void HScroll1_Change();
  void Text1_LostFocus();
  void Text2_LostFocus();
  void Option1_Click();
  void Option2_Click();
  void Option3_Click();
  void Option4_Click();
  void MSHFlexGrid1_Click() { ToggleGridCell(TuningGrid::Cv); }
  void MSHFlexGrid2_Click() { ToggleGridCell(TuningGrid::Mv); }
  void MSHFlexGrid3_Click() { ToggleGridCell(TuningGrid::Dv); }
  void MSHFlexGrid4_Click() { ToggleGridCell(TuningGrid::Trajectory); }
  void MSHFlexGrid1_MouseUp(int button, int shift, float x, float y);
  void MSHFlexGrid2_MouseUp(int button, int shift, float x, float y);
  void MSHFlexGrid3_MouseUp(int button, int shift, float x, float y);
  void MSHFlexGrid4_MouseUp(int button, int shift, float x, float y);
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
