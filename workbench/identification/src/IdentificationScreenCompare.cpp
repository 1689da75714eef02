// The fit comparison on the identification screen: the comparison chart in place of the data
// charts, the comparison view and the first-order parameter view, which hide the screen while
// they are open.

#include <algorithm>

#include "torve/common/FirstOrderParameters.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/identification/CompareChart.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

namespace {

// One list for both locking and unlocking, so that ComparePlot and comparisonChart_PlotActivated
// can't drift apart. The pointers refer to members of the screen.
std::vector<forms::Menu*> CompareLockedMenus(IdentificationScreen& screen) {
  return {&screen.Plot, &screen.Next1, &screen.mnuModels, &screen.mnuTimeUnit};
}

}  // namespace

// Given to both the comparison view and the parameter view as their closing callback. It undoes
// what opening them did: the screen is shown again and the replot timer restarted.
void IdentificationScreen::ReturnFromView() {
  Show();
  Timer_Replot.SetEnabled(true);
  forms::SetHourglass(false);
}

// Compares model and data for the tag plotted on one chart. All checks come before the first
// change to the screen, so each early return leaves charts and menus as they were.
void IdentificationScreen::ComparePlot(int index) {
  // Trimmed and then padded, so that the label takes one uniform form before it is looked up among
  // the stored names.
  const std::string label = common::PadName(common::TrimRight(dataCharts[index].ColumnLabel(1)));
  const common::TagTable& tags = Tables.tags;
  // Searches the outputs alone, so the label of an MV or DV gives 0 and is refused with the
  // message.
  const int cv = common::FindName(tags.OutputNames, 0, tags.NumCV, label);
  if (cv == 0) {
    Tell("Tag Selected Is Not a Quality/Dependent Variable", ui::Icon::Exclamation);
    return;
  }
  const common::Tag& tag = common::TagNamed(tags, tags.OutputNames[static_cast<std::size_t>(cv)]);
  const auto scan = ScanReportFor(workbench_.state.OfflineDir / ControllerName(), ControllerName(),
                                  tag.TagName, tag.TagRampFlag == 'X');
  // Without a report there is nothing to draw, and no message is added here; a report that exists
  // but has no points gets its own message below.
  if (!scan) return;
  if (scan->Points.empty()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    Tell(std::string("NO Identification Data Found For The Variable Selected") + common::CrLf +
             " Please Re-Identify or Select Another Variable",
         ui::Icon::Exclamation);
#pragma GCC diagnostic pop
    return;
  }
  // From here on the screen is in comparison mode until the comparison chart is activated. The
  // locked menus could otherwise page or replot the hidden data charts.
  for (int k = 0; k < ChartsPerPage; ++k) dataCharts[k].SetVisible(false);
  for (forms::Menu* menu : CompareLockedMenus(*this)) menu->SetEnabled(false);
  // Placed at the corner of the first data chart and sized from the inner area: a height of 8000
  // gives 8000 * 0.85 = 6800. It is recomputed on each comparison, so it follows a resized window.
  comparisonChart[0].Move(dataCharts[0].Left(), dataCharts[0].Top(), ScaleWidth() * 0.95,
                          ScaleHeight() * 0.85);
  DrawCompareChart(*scan, tag.TagName, comparisonChart[0]);
  comparisonChart[0].SetVisible(true);
}

// Ends comparison mode whatever buttons or keys were used, showing the same chart indexes and
// enabling the same menus that ComparePlot switched off.
void IdentificationScreen::comparisonChart_PlotActivated(int /*index*/, int /*mouseFlags*/) {
  comparisonChart[0].SetVisible(false);
  for (int k = 0; k < ChartsPerPage; ++k) dataCharts[k].SetVisible(true);
  for (forms::Menu* menu : CompareLockedMenus(*this)) menu->SetEnabled(true);
}

void IdentificationScreen::mnuCompareModel_Click() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  Tell(std::string("To Compare the Raw Data With Model Fit, Press Shift and ") + common::CrLf +
           "Double Click on the Quality/Dependent Variable Plot." + common::CrLf +
           "Or, use the Menu Options Models...Compare" + common::CrLf +
           "To Hide The Comparison Chart Displayed, Double Click On It" + common::CrLf,
       ui::Icon::Information);
#pragma GCC diagnostic pop
}

void IdentificationScreen::mnuCompare_Click() {
  forms::HourglassPointer busy;
  // Stopped before hiding, so no replot runs on the hidden screen; ReturnFromView starts it again.
  Timer_Replot.SetEnabled(false);
  Hide();
  // The screen keeps the view as a member, so it outlives this handler, and a view from an earlier
  // opening is replaced. The callback captures this, so the screen has to exist when the view
  // closes.
  CompareView = std::make_unique<FitComparison>(workbench_.state.ActiveController(), Tables.tags,
                                                workbench_.state.OfflineDir / ControllerName(),
                                                workbench_.state.OfflineDir / "torve.hlp",
                                                [this] { ReturnFromView(); });
  CompareView->Show();
}

void IdentificationScreen::mnuViewParams_Click() {
  common::ModelData& model = workbench_.controller.model;
  // Zeroes every entry from ModelGain to the end for each pair, so values from an earlier read
  // can't appear for pairs that the coming read doesn't fill. Entries before ModelGain are kept.
  for (auto& cv : model.ModelParams) {
    for (auto& pair : cv) std::fill(pair.begin() + common::ModelGain, pair.end(), 0.0f);
  }
  const common::ControllerFiles files{workbench_.state.OfflineDir / ControllerName(),
                                      workbench_.state.ActiveController(), forms::Env().Dialogs(),
                                      forms::Env().Clock()};
  common::FileStamp stamp;
  // Read before the screen is hidden, so a name mismatch can return with nothing to restore except
  // the parameters already zeroed. Any other result goes on to open the table.
  if (common::ReadFirstOrderParameters(files, Tables.tags, model, stamp) ==
      common::ReadResult::NameMismatch) {
    return;  // reported with the file's path; the screen stays
  }
  forms::HourglassPointer busy;
  Timer_Replot.SetEnabled(false);
  Hide();
  ParamsView = std::make_unique<FirstOrderTable>(workbench_.state.ActiveController(), Tables.tags,
                                                 model, workbench_.state.ActiveControllerFolder(),
                                                 workbench_.state.OfflineDir / "torve.hlp",
                                                 [this] { ReturnFromView(); });
  ParamsView->Show();
}

}  // namespace torve::identification
