#include "torve/forms/Font.h"
#include "torve/simulation/SimulationRun.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {

TuningScreen::TuningScreen(workbench::Workbench& workbench)
    : Form("TuningScreen"),
      ControlInterval(workbench.controller.ControlInterval),
      workbench_(workbench),
      controller_(workbench.controller) {
  BindHandlers();
  SetCaption(TuningCaption);
  LayOut();
  StartEditing();
  RunSimulation = [](TuningScreen& screen, int index) {
    simulation::RunSimulation(screen, index, common::InstalledComputationLibrary());
  };
  ShowSummaryResults = [](TuningScreen& screen) { simulation::ShowSummaryResults(screen); };
}

TuningScreen::~TuningScreen() = default;

void TuningScreen::BindHandlers() {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(cmdSimulRun, Click);
  TORVE_BIND(ResetSimul, Click);
  TORVE_BIND(iterationsScroll, Change);
  TORVE_BIND(iterationsBox, LostFocus);
  TORVE_BIND(intervalBox, LostFocus);
  TORVE_BIND(onePassOption, Click);
  TORVE_BIND(autoPassOption, Click);
  TORVE_BIND(smallMovesOption, Click);
  TORVE_BIND(overDampedOption, Click);
  TORVE_BIND(cvGrid, Click);
  TORVE_BIND(mvGrid, Click);
  TORVE_BIND(dvGrid, Click);
  TORVE_BIND(trajectoryGrid, Click);
  TORVE_BIND(cvGrid, MouseUp);
  TORVE_BIND(mvGrid, MouseUp);
  TORVE_BIND(dvGrid, MouseUp);
  TORVE_BIND(trajectoryGrid, MouseUp);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuResults, Click);
  TORVE_BIND(mnuErrorFind, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHelpTuning, Click);
  TORVE_BIND(mnuHelpSimulation, Click);
}

namespace {

const forms::Font kGridFont{"Tahoma", 8.25, true};

void PlaceGrid(forms::Frame& frame, const char* caption, forms::Grid& grid, forms::TextBox& editor,
               double left, double top, double gridWidth, double gridHeight, int cols,
               forms::Color fixed) {
  frame.SetCaption(caption);
  frame.Move(left, top, gridWidth + 120, gridHeight + 300);
  grid.Move(60, 240, gridWidth, gridHeight);
  grid.SetFont(kGridFont);
  grid.SetCols(cols);
  grid.SetRows(3);
  grid.SetFixedRows(2);
  grid.SetFixedCols(1);
  grid.SetBackColorFixed(fixed);
  editor.SetFont(kGridFont);
  editor.SetBorder(false);
  editor.SetVisible(false);
}

}  // namespace

void TuningScreen::LayOut() {
  controllerLabel.Move(120, 30, 2600, 240);
  controllerLabel.SetCaption("Controller:");
  lastTuningLabel.Move(2800, 30, 3000, 240);
  lastTuningLabel.SetCaption("Last Tuning Update:");
  lastSimulationLabel.Move(5900, 30, 3400, 240);
  lastSimulationLabel.SetCaption("Last Simulation:");
  solverErrorLabel.Move(120, 6795, 9200, 240);  // below the DV frame, which would cover it
  solverErrorLabel.SetForeColor(forms::RGB(255, 0, 0));
  solverErrorLabel.SetVisible(false);

  PlaceGrid(cvFrame, "CONTROLLED VARIABLES", cvGrid, cvCellEdit, 60, 270, 6240, 2175, 22,
            forms::RGB(255, 255, 128));
  PlaceGrid(trajectoryFrame, "TRAJECTORY", trajectoryGrid, trajectoryCellEdit, 6480, 270, 2760,
            2130, 2, forms::RGB(192, 192, 0));
  PlaceGrid(mvFrame, "MANIPULATED VARIABLES", mvGrid, mvCellEdit, 60, 2790, 9015, 1980, 19,
            forms::RGB(255, 192, 192));
  PlaceGrid(dvFrame, "DISTURBANCE VARIABLES", dvGrid, dvCellEdit, 60, 5100, 4770, 1380, 10,
            forms::RGB(192, 192, 255));

  // The simulation frame with the move-penalty frame at its right and the interval below that.
  simulationFrame.SetCaption("TORVE Simulation");
  simulationFrame.Move(5010, 5100, 2640, 1560);
  cmdSimulRun[0].SetCaption("Start Simulation");
  cmdSimulRun[0].Move(90, 240, 1400, 375);
  cmdSimulRun[1].SetCaption("Continue Simulation");
  cmdSimulRun[1].Move(90, 660, 1400, 375);
  ResetSimul.SetCaption("Reset");
  ResetSimul.Move(90, 1080, 1400, 375);
  iterationsBox.Move(1560, 300, 990, 300);
  iterationsBox.SetText("1");
  iterationsScroll.Move(1560, 720, 990, 300);
  iterationsBox.SetAccessibleName("Iterations to simulate");
  iterationsScroll.SetAccessibleName("Iterations to simulate, step");
  iterationsScroll.SetMin(1);
  iterationsScroll.SetLargeChange(10);
  iterationsScroll.SetValue(1);

  solutionPassFrame.SetCaption("Solution Pass");
  solutionPassFrame.Move(7740, 6000, 1560, 600);
  solutionPassFrame.SetVisible(false);
  onePassOption.SetCaption("One Pass Solution");
  onePassOption.Move(60, 200, 1440, 180);
  autoPassOption.SetCaption("Auto: 1 and 2 Pass");
  autoPassOption.Move(60, 390, 1440, 180);

  movePenaltyFrame.SetCaption("Move Penalty");
  movePenaltyFrame.Move(simulationFrame.Left() + simulationFrame.Width(), simulationFrame.Top(),
                        1560, 900);
  smallMovesOption.SetCaption("Small Moves");
  smallMovesOption.Move(90, 270, 1400, 255);
  overDampedOption.SetCaption("OverDamped");
  overDampedOption.Move(90, 570, 1400, 255);
  intervalFrame.SetCaption("Freq");
  intervalFrame.Move(movePenaltyFrame.Left() + 1,
                     movePenaltyFrame.Top() + movePenaltyFrame.Height() + 1, 1560, 660);
  intervalBox.Move(120, 270, 600, 300);
  intervalUnitLabel.SetCaption("secs");
  intervalUnitLabel.Move(800, 300, 600, 255);

  mnuEdit.SetVisible(false);
}

}  // namespace torve::simulation
