/*
 * Shows a controller's simulation results in three grids, for the CVs, MVs and DVs, under labels
 * with the controller's name, the date and time of the results and the two times the figures
 * belong to. Loading the form reads the workbench's shared results once and fills all of it. Each
 * grid goes through the same steps in order: SetUpGrid writes the headings from a constant column
 * list, WriteRow adds a row per variable, and SizeGrid fits the widths to the finished content.
 * The Graphics and Exit menus leave a return code in the controller data before unloading.
 */
#include "torve/simulation/SimulationTables.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Font.h"
#include "torve/simulation/ColumnWidths.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::simulation {
namespace {

constexpr int kHelpTopic = 66;
constexpr const char* kValuePattern = "####0.0###";
constexpr const char* kErrorPattern = "###0.0###";

struct Column {
  const char* top;
  const char* bottom;
  double width;  // design twips
};

// Each column list must agree in order and number with the cells FillResultTables passes to
// WriteRow for that grid: 8 for CVs, 10 for MVs, 4 for DVs. The empty second heading under TOTAL
// is filled in there, because it depends on the model horizon.
constexpr Column kCvColumns[] = {
    {"TAGNAME", "VARIABLE", 1710}, {"HIGH", "LIMIT", 855}, {"LOW", "LIMIT", 855},
    {"PROCESS", "VALUE", 855},     {"TOTAL", "", 855},     {"PRED", "ERROR", 855},
    {"GOOD/", "BAD", 570},         {"ON/", "OFF", 570}};
constexpr Column kMvColumns[] = {{"TAGNAME", "VARIABLE", 1710}, {"HIGH", "LIMIT", 855},
                                 {"LOW", "LIMIT", 855},         {"PROCESS", "VALUE", 855},
                                 {"LAST", "MOVE", 855},         {"STEADY", "STATE", 855},
                                 {"GOOD/", "BAD", 855},         {"ON/", "OFF", 570},
                                 {"ANTI-", "WINDUP", 570},      {"LOOP", "MODE", 570}};
constexpr Column kDvColumns[] = {{"TAGNAME", "VARIABLE", 1710},
                                 {"PROCESS", "VALUE", 855},
                                 {"GOOD/", "BAD", 570},
                                 {"ON/", "OFF", 570}};

// How a grid makes room for its vertical scroll bar: beyond `rowsOnView` variables it grows by
// `scrollBar` design twips, otherwise by the factor.
struct ScrollRule {
  // Counts variables only; the two header rows are not included.
  int rowsOnView;
  double scrollBar;
  double factor;
};
constexpr ScrollRule kCvMvScroll{10, 199.5, 1.01};
constexpr ScrollRule kDvScroll{6, 185.25, 1.015};

// Sizes `grid` for `count` variables and writes its two header rows.
void SetUpGrid(forms::Grid& grid, std::span<const Column> columns, int count) {
  // The two extra rows are the headings, so variable 1 belongs in row 2 and variable i in row i +
  // 1.
  grid.SetRows(count + 2);
  grid.SetCols(static_cast<int>(columns.size()));
  for (std::size_t col = 0; col < columns.size(); ++col) {
    grid.SetTextMatrix(0, static_cast<int>(col), columns[col].top);
    grid.SetTextMatrix(1, static_cast<int>(col), columns[col].bottom);
  }
}

// Sets the column widths of a filled grid and its width, with room for a vertical scroll bar
// beyond the rows the grid shows at once.
void SizeGrid(forms::Form& form, forms::Grid& grid, std::span<const Column> columns, int count,
              ScrollRule rule) {
  std::vector<double> widths;
  for (const Column& column : columns) widths.push_back(column.width);
  double width = FitColumns(form, grid, widths);
  // With kCvMvScroll, 10 variables widen the grid by 1 percent, while an 11th adds 199.5 design
  // twips instead, scaled to the screen.
  width = count > rule.rowsOnView ? width + screens::ScreenScaleX * rule.scrollBar
                                  : width * rule.factor;
  // Only the width changes; position and height stay as LayOut set them.
  grid.Move(grid.Left(), grid.Top(), width, grid.Height());
}

// Writes a row: the name left-aligned, then the other cells.
void WriteRow(forms::Grid& grid, int row, const std::vector<std::string>& cells) {
  // The list must hold at least the name, as its first cell is read without a check.
  grid.SetTextMatrix(row, 0, cells[0]);
  grid.SetAlignmentAt(row, 0, forms::Alignment::Left);
  for (std::size_t col = 1; col < cells.size(); ++col) {
    grid.SetTextMatrix(row, static_cast<int>(col), cells[col]);
  }
}

// The value of `table` for `variable` at `point`, or "" for a point outside the table.
template <class Table>
std::string At(const Table& table, int variable, int point) {
  // Tested before the table is read, so a run or horizon reaching past the table's last point
  // leaves a blank cell instead of reading outside it.
  if (!Table::InRange(variable, point)) return "";
  return textio::FormatNumber(table(variable, point), kValuePattern);
}

std::string Number(float value, const char* pattern = kValuePattern) {
  return textio::FormatNumber(value, pattern);
}

std::string Quality(const std::string& word) {
  // Only the exact word counts as good: an empty, padded or unknown word shows as BAD.
  return word == "GOOD" ? "GOOD" : "BAD";
}

std::string AntiWindup(int code) {
  // Every code other than 0 and -1 shows as HI, not just 1.
  return code == 0 ? "OK" : code == -1 ? "LO" : "HI";
}

}  // namespace

SimulationTables::SimulationTables(workbench::Workbench& workbench)
    : Form("SimulationTables"), workbench_(workbench) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuGraphics, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelp, Click);
  SetCaption(ResultsCaption);
  LayOut();
}

void SimulationTables::LayOut() {
  const forms::Font bold{"MS Sans Serif", 8.25, true};
  SetFont(bold);
  SetBackColor(forms::RGB(128, 128, 128));
  controllerCaptionLabel.Move(120, 90, 1500, 255);
  controllerCaptionLabel.SetCaption("Controller Name:");
  controllerCaptionLabel.SetForeColor(forms::RGB(0, 255, 255));
  controllerCaptionLabel.SetBackColor(forms::RGB(128, 128, 128));
  controllerNameLabel.Move(1680, 90, 1200, 255);
  controllerNameLabel.SetForeColor(forms::RGB(255, 0, 0));
  controllerNameLabel.SetBackColor(forms::RGB(128, 128, 128));
  for (auto* label : {&simulationTimeLabel, &steadyStateTimeLabel}) {
    label->SetBorder(true);
    label->SetBackColor(forms::RGB(255, 255, 192));
  }
  simulationTimeLabel.Move(120, 450, 3000, 285);
  simulationTimeLabel.SetCaption("Simulation Time:");
  steadyStateTimeLabel.Move(3240, 450, 3000, 285);
  steadyStateTimeLabel.SetCaption("Steady State Time:");
  for (auto* label : {&resultsDateLabel, &resultsTimeLabel}) {
    label->SetBorder(true);
    label->SetForeColor(forms::RGB(255, 255, 255));
    label->SetBackColor(forms::RGB(0, 0, 192));
  }
  resultsDateLabel.Move(8040, 90, 1260, 285);
  resultsTimeLabel.Move(8040, 450, 1260, 285);
  // The widths here are provisional, since SizeGrid replaces them on load. Tops and heights stay,
  // stacking the grids with gaps of 105: the first ends at 870 + 2115 = 2985 and the second starts
  // at 3090.
  MSGrid1.Move(120, 870, 7755, 2115);
  MSGrid2.Move(120, 3090, 9210, 2160);
  MSGrid3.Move(120, 5355, 3945, 1425);
  MSGrid3.SetAccessibleName("Disturbance variables");
  for (auto* grid : {&MSGrid1, &MSGrid2, &MSGrid3}) {
    // Three rows come first, so that fixing two as headings still leaves an ordinary one.
    grid->SetRows(3);
    grid->SetFixedRows(2);
    grid->SetFixedCols(1);
  }
}

// The labels and grids are filled from the results as they stand at this moment; later changes to
// them do not reach an open form.
void SimulationTables::Form_Load() {
  SetMousePointer(forms::MousePointer::Default);
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  const auto& results = workbench_.controller.results;
  controllerNameLabel.SetCaption(workbench_.state.ActiveController());
  resultsDateLabel.SetCaption(results.stamp.FileDate);
  resultsTimeLabel.SetCaption(results.stamp.FileTime);
  simulationTimeLabel.SetCaption(
      "SIMULATION TIME: " + textio::FormatNumber(results.SimulationTime, "###0") + " units");
  steadyStateTimeLabel.SetCaption(
      "STEADY STATE TIME: " + textio::FormatNumber(results.ModelHorizon, "###0") + " units");
  FillResultTables();
  SetMousePointer(forms::MousePointer::Arrow);
}

void SimulationTables::FillResultTables() {
  const auto& r = workbench_.controller.results;
  // Points count from 1, so a time t is found at point t + 1. With a simulation time of 90 and a
  // horizon of 60, e is 91, the end of the run, and h is 121, the point for time 120 that the
  // tables show as the total or steady state.
  const int e = r.SimulationTime + 1;
  const int h = 2 * r.ModelHorizon + 1;

  SetUpGrid(MSGrid1, kCvColumns, r.NumCV);
  // Must follow SetUpGrid, which writes the empty heading from the column list into this cell.
  MSGrid1.SetTextMatrix(1, 4, "TIME = " + textio::FormatNumber(2 * r.ModelHorizon, "##0"));
  for (int j = 1; j <= r.NumCV; ++j) {
    WriteRow(MSGrid1, j + 1,
             {r.SimVarNames[j], At(r.SimCvHighLimit, j, e), At(r.SimCvLowLimit, j, e),
              At(r.SimCvValue, j, e), At(r.SimCvValue, j, h),
              Number(r.SimCvPredError[j], kErrorPattern), Quality(r.CvQuality[j]), r.CvStatus[j]});
  }
  SizeGrid(*this, MSGrid1, kCvColumns, r.NumCV, kCvMvScroll);

  SetUpGrid(MSGrid2, kMvColumns, r.NumMV);
  for (int k = 1; k <= r.NumMV; ++k) {
    WriteRow(MSGrid2, k + 1,
             {r.SimVarNames[r.NumCV + k], At(r.SimMvHighLimit, k, e), At(r.SimMvLowLimit, k, e),
              At(r.SimMvValue, k, e), Number(r.SimMvLastMove[k]), At(r.SimMvValue, k, h),
              Quality(r.MvQuality[k]), r.MvStatus[k] == "ON  " ? "ON" : "OFF",
              AntiWindup(r.MvAntiWindup[k]), r.MvMode[k]});
  }
  SizeGrid(*this, MSGrid2, kMvColumns, r.NumMV, kCvMvScroll);

  // A controller without DVs hides the third grid and leaves here, so anything meant for every
  // controller has to come before this test.
  if (r.NumDV <= 0) {
    MSGrid3.SetRows(2);
    MSGrid3.SetVisible(false);
    return;
  }
  SetUpGrid(MSGrid3, kDvColumns, r.NumDV);
  for (int d = 1; d <= r.NumDV; ++d) {
    WriteRow(MSGrid3, d + 1,
             {r.SimVarNames[r.NumMV + r.NumCV + d], At(r.SimDvValue, d, e), Quality(r.DvQuality[d]),
              r.DvStatus[d]});
  }
  SizeGrid(*this, MSGrid3, kDvColumns, r.NumDV, kDvScroll);
}

void SimulationTables::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void SimulationTables::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this, {}, 2.0f);
}

void SimulationTables::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void SimulationTables::mnuGraphics_Click() {
  // The code is stored before unloading, so it is in place when the form goes away. It is all that
  // sets this command apart from Exit, which stores 0.
  workbench_.controller.ReportReturnView = 6;
  Unload();
}

void SimulationTables::mnuExit_Click() {
  workbench_.controller.ReportReturnView = 0;
  Unload();
}

void SimulationTables::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, kHelpTopic, workbench_.state.OfflineDir / workbench::HelpFileName);
}

}  // namespace torve::simulation
