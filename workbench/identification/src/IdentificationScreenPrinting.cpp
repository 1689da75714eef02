// The print menu of the identification screen and the copy of the chart last clicked with the
// right mouse button.

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/forms/Keys.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

void IdentificationScreen::dataCharts_MouseUp(int index, int button, int /*shift*/, float /*x*/,
                                              float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartIndex = index;
  CopyChartKind = kDataCopyChart;
  PopupMenu(mnuEdit);
}

void IdentificationScreen::comparisonChart_MouseUp(int index, int button, int /*shift*/,
                                                   float /*x*/, float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartKind = kComparisonCopyChart;
  CopyChartIndex = index;
  PopupMenu(mnuEdit);
}

void IdentificationScreen::mnuCopy_Click() {
  CopyClickedChart(CopyChartKind, CopyChartIndex, dataCharts, &comparisonChart);
}

void IdentificationScreen::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void IdentificationScreen::PrintScreen_Click() {
  PrintIdentScreen(*this, PageCharts(dataCharts, ChartsPerPage));
}

void IdentificationScreen::PrintAll_Click() {
  PrintAllPages(*this, dataCharts, SelectedTagCount, ChartsPerPage, [this] { Page.Next(); });
}

void IdentificationScreen::PrintFile_Click() {
  // The caption names the screen to the main menu: the cursor box tells of the save.
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder(),
                           screens::WorkbenchProfile(), [this](const std::string& note) {
                             lblStatusShow.SetCaption(note);
                             lblStatusShow.SetVisible(true);
                           });
}

}  // namespace torve::identification
