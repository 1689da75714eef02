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
  TORVE_BIND(HScroll1, Change);
  TORVE_BIND(Text1, LostFocus);
  TORVE_BIND(Text2, LostFocus);
  TORVE_BIND(Option1, Click);
  TORVE_BIND(Option2, Click);
  TORVE_BIND(Option3, Click);
  TORVE_BIND(Option4, Click);
  TORVE_BIND(MSHFlexGrid1, Click);
  TORVE_BIND(MSHFlexGrid2, Click);
  TORVE_BIND(MSHFlexGrid3, Click);
  TORVE_BIND(MSHFlexGrid4, Click);
  TORVE_BIND(MSHFlexGrid1, MouseUp);
  TORVE_BIND(MSHFlexGrid2, MouseUp);
  TORVE_BIND(MSHFlexGrid3, MouseUp);
  TORVE_BIND(MSHFlexGrid4, MouseUp);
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
  Label1.Move(120, 30, 2600, 255);
  Label1.SetCaption("Controller:");
  Label2.Move(2800, 30, 3000, 255);
  Label2.SetCaption("Last Tuning Update:");
  Label3.Move(5900, 30, 3400, 255);
  Label3.SetCaption("Last Simulation:");
  Label9.Move(120, 6795, 9200, 240);  // below the DV frame, which would cover it
  Label9.SetForeColor(forms::RGB(255, 0, 0));
  Label9.SetVisible(false);

  PlaceGrid(Frame6, "CONTROLLED VARIABLES", MSHFlexGrid1, txtEdit1, 60, 270, 6240, 2175, 22,
            forms::RGB(255, 255, 128));
  PlaceGrid(Frame9, "TRAJECTORY", MSHFlexGrid4, txtEdit4, 6480, 270, 2760, 2130, 2,
            forms::RGB(192, 192, 0));
  PlaceGrid(Frame7, "MANIPULATED VARIABLES", MSHFlexGrid2, txtEdit2, 60, 2790, 9015, 1980, 19,
            forms::RGB(255, 192, 192));
  PlaceGrid(Frame8, "DISTURBANCE VARIABLES", MSHFlexGrid3, txtEdit3, 60, 5100, 4770, 1380, 10,
            forms::RGB(192, 192, 255));

  // The simulation frame with the move-penalty frame at its right and the interval below that.
  Frame3.SetCaption("TORVE Simulation");
  Frame3.Move(5010, 5100, 2640, 1560);
  cmdSimulRun[0].SetCaption("Start Simulation");
  cmdSimulRun[0].Move(90, 240, 1400, 375);
  cmdSimulRun[1].SetCaption("Continue Simulation");
  cmdSimulRun[1].Move(90, 660, 1400, 375);
  ResetSimul.SetCaption("Reset");
  ResetSimul.Move(90, 1080, 1400, 375);
  Text1.Move(1560, 300, 990, 300);
  Text1.SetText("1");
  HScroll1.Move(1560, 720, 990, 300);
  HScroll1.SetMin(1);
  HScroll1.SetLargeChange(10);
  HScroll1.SetValue(1);

  Frame1.SetCaption("Solution Pass");
  Frame1.Move(7740, 6000, 1560, 600);
  Frame1.SetVisible(false);
  Option1.SetCaption("One Pass Solution");
  Option1.Move(60, 200, 1440, 180);
  Option2.SetCaption("Auto: 1 and 2 Pass");
  Option2.Move(60, 390, 1440, 180);

  Frame2.SetCaption("Move Penalty");
  Frame2.Move(Frame3.Left() + Frame3.Width(), Frame3.Top(), 1560, 900);
  Option3.SetCaption("Small Moves");
  Option3.Move(90, 270, 1400, 255);
  Option4.SetCaption("OverDamped");
  Option4.Move(90, 570, 1400, 255);
  Frame10.SetCaption("Freq");
  Frame10.Move(Frame2.Left() + 1, Frame2.Top() + Frame2.Height() + 1, 1560, 660);
  Text2.Move(120, 270, 600, 300);
  Label10.SetCaption("secs");
  Label10.Move(800, 300, 600, 255);

  mnuEdit.SetVisible(false);
}

}  // namespace torve::simulation
