// The design state of the main window: its controls' places, captions and starting visibility.

#include "torve/console/ConsoleTexts.h"
#include "torve/console/OnlineMainWindow.h"

namespace torve::console {
namespace {

// Holds a reference, so the loop in Layout sets up the window's own grids and not copies.
struct GridDesign {
  forms::Grid& grid;
  int cols;
};

}  // namespace

// Works in twips. Controls inside a frame are placed from that frame's own corner, so moving a
// frame takes its contents along.
void OnlineMainWindow::Layout() {
  SetCaption(MainCaption);
  Move(0, 0, 9450, 7050);
  mnuEdit.SetVisible(false);
  // These three ticks are only the design state: Form_Load clears the debug tick, and LoadScripts
  // sets the other two from what was loaded.
  mnuLinkDebug.SetChecked(true);
  mnuPreProcessExe.SetChecked(true);
  mnuPostProcessExe.SetChecked(true);

  constexpr double side = 120;
  constexpr double sideWidth = 2040;
  controllersFrame.SetCaption("Controllers");
  controllersFrame.Move(side, 60, sideWidth, 1380);
  // A margin of 120 on each side leaves 2040 - 240 = 1800 for the list.
  controllerList.Move(120, 240, sideWidth - 240, 1020);

  runFrequencyFrame.SetCaption("Run Frequency");
  runFrequencyFrame.Move(side, 1500, sideWidth, 660);
  runFrequencyBox.Move(120, 260, 720, 300);
  secondsLabel.SetCaption("seconds");
  secondsLabel.Move(960, 290, 960, 260);

  modeButtonsFrame.Move(side, 2220, sideWidth, 2220);
  const struct {
    forms::CommandButton& button;
    const char* caption;
  } buttons[] = {
      {cmdStop, "STOP"}, {cmdControl, "CONTROL"}, {cmdPredict, "PREDICT"}, {cmdTune, "TUNING"}};
  // The tops run 240, 720, 1200 and 1680 with gaps of 60, and the last button ends at 2100 in a
  // frame 2220 high. Another button would need a taller frame.
  double top = 240;
  for (const auto& b : buttons) {
    b.button.SetCaption(b.caption);
    b.button.Move(240, top, sideWidth - 480, 420);
    top += 480;
  }

  statusFrame.SetCaption("Status");
  statusFrame.Move(side, 4500, sideWidth, 1920);
  modeLabel.SetCaption(ModePrefix);
  modeLabel.Move(120, 200, sideWidth - 240, 210);
  execLabel.SetCaption("Exec: ");
  execLabel.Move(120, 410, sideWidth - 240, 210);
  lastRunLabel.SetCaption("LastRun: ");
  lastRunLabel.Move(120, 620, sideWidth - 240, 210);
  linkStateLabel.SetCaption("DDE Error");
  linkStateLabel.Move(120, 830, sideWidth - 240, 210);
  delayedLabel.SetCaption("TORVENT DELAYED");
  delayedLabel.Move(side, 6480, sideWidth, 260);

  constexpr double gridLeft = 2280;
  // What the window's width of 9450 leaves after the left column and a right margin of 240: 6930.
  // It must follow if the width in Move changes.
  constexpr double gridWidth = 9450 - gridLeft - 240;
  const GridDesign grids[] = {{cvGrid, 23}, {mvGrid, 19}, {dvGrid, 7}, {tuningGrid, 2}};
  for (const GridDesign& g : grids) {
    g.grid.SetCols(g.cols);
    // Three rows with two fixed leave one row for data until the grids are filled.
    g.grid.SetRows(3);
    g.grid.SetFixedRows(2);
    g.grid.SetFixedCols(1);
  }
  // The three grids are stacked with gaps of 60, ending at 2520, 4440 and 5640. A change in one
  // height shifts the places of those below.
  cvGrid.Move(gridLeft, 120, gridWidth, 2400);
  mvGrid.Move(gridLeft, 2580, gridWidth, 1860);
  dvGrid.Move(gridLeft, 4500, gridWidth, 1140);
  cvGrid.SetAccessibleName("Controlled variables");
  mvGrid.SetAccessibleName("Manipulated variables");
  dvGrid.SetAccessibleName("Disturbance variables");

  tuningFrame.SetCaption("Tuning - Time Penalties");
  tuningFrame.Move(gridLeft + 2400, 1200, 2955, 4755);
  tuningGrid.Move(15, 225, 2880, 4170);
  cmdOkay.SetCaption("OKAY");
  // Only the size, 1200 by 375, lasts. FitTuningFrame works out the position from the grid, so the
  // grid must be placed before that call.
  cmdOkay.Move(840, 4500, 1200, 375);
  FitTuningFrame();
  // From the grid, whose Tab walks its cells, OKAY is one Shift+Tab away; Esc takes OKAY's path
  // too, as the frame has no other way out.
  cmdOkay.SetTabIndex(tuningGrid.TabIndex());
  cmdOkay.SetCancel(true);
  // Hidden until cmdTune_Click shows it, and hidden again by cmdOkay_Click.
  tuningFrame.SetVisible(false);

  frameLink.SetCaption("Link Debug");
  // Over the MV and DV grids, above the panels below them; opaque, as it hides the grids.
  frameLink.Move(gridLeft, 2580, gridWidth, 3060);
  frameLink.SetBackColor(forms::RGB(212, 208, 200));
  chkAlphabetical.SetCaption("Alphabetical Order");
  chkAlphabetical.Move(120, 240, 2400, 300);
  chkTagsNotFound.SetCaption("Tags Not Found");
  chkTagsNotFound.Move(2640, 240, 2400, 300);
  cmdHide2.SetCaption("HIDE");
  cmdHide2.Move(gridWidth - 1080, 180, 960, 375);
  // Two equal columns with 120 at the edges and between them: (6930 - 360) / 2 = 3285. The right
  // one starts at 3525 and ends at 6810.
  constexpr double half = (gridWidth - 360) / 2;
  constexpr double right = 240 + half;
  lblReadTags.SetCaption("READ TAGS");
  lblReadTags.Move(120, 560, half, 240);
  lblWriteTags.SetCaption("WRITE TAGS");
  lblWriteTags.Move(right, 560, half, 240);
  // Each plain list shares its place with its sorted twin, so showing one and hiding the other
  // swaps the order without moving anything.
  for (forms::ListBox* list : {&lstRead, &lstR1}) list->Move(120, 800, half, 1260);
  for (forms::ListBox* list : {&lstWrite, &lstW1}) list->Move(right, 800, half, 1260);
  // The hidden lists that sort the tags for the alphabetical order.
  lstR1.SetVisible(false);
  lstR1.SetAccessibleName("Read tags in alphabetical order");
  lstW1.SetVisible(false);
  lstW1.SetAccessibleName("Write tags in alphabetical order");
  lstLinkMsg.Move(120, 2100, gridWidth - 240, 380);
  lblLastRead.SetCaption("Last Read:");
  lblLastRead.Move(120, 2520, half, 240);
  lblLastWrite.SetCaption("Last Write:");
  lblLastWrite.Move(right, 2520, half, 240);
  ProgressBarRead.Move(120, 2780, half - 960, 200);
  lblCountRead.SetCaption("0/0");
  // The count ends flush with its column: 3285 - 720 = 2565, plus 840 is 3405, the same as 120 +
  // 3285. The bar stops at 2445 and leaves a gap of 120.
  lblCountRead.Move(half - 720, 2790, 840, 240);
  ProgressBarWrite.Move(right, 2780, half - 960, 200);
  lblCountWrite.SetCaption("0/0");
  lblCountWrite.Move(right + half - 840, 2790, 840, 240);
  frameLink.SetVisible(false);

  // Takes the same place as the link debug frame, so it also covers the MV and DV grids, down to
  // 5640.
  debugList.Move(gridLeft, 2580, gridWidth, 3060);
  debugList.SetAccessibleName("Debug messages");
  debugList.SetVisible(false);

  lblDebug.SetCaption("Debug Point:");
  // Ends at 7020, just inside the window's height of 7050.
  lblDebug.Move(gridLeft, 6760, gridWidth, 260);
  lblDebug.SetVisible(false);
  DestListBox.Move(gridLeft, 2900, gridWidth, 2100);
  DestListBox.SetAccessibleName("Destination");
  DestListBox.SetVisible(false);
}

}  // namespace torve::console
