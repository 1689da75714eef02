// The data viewer's print menu and the copy of the chart last clicked with the right mouse
// button, through the identification screens' print unit.

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/forms/Keys.h"
#include "torve/identification/QuickView.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

void QuickView::dataCharts_MouseUp(int index, int button, int /*shift*/, float /*x*/, float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartIndex = index;
  CopyChartKind = kDataCopyChart;
  PopupMenu(mnuEdit);
}

void QuickView::mnuCopy_Click() {
  CopyClickedChart(CopyChartKind, CopyChartIndex, dataCharts);
}

void QuickView::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void QuickView::PrintScreen_Click() {
  PrintIdentScreen(*this, PageCharts(dataCharts, ChartsPerPage));
}

void QuickView::PrintAll_Click() {
  // Each page is followed by the viewer's whole "&Next", its cursor box emptied too.
  PrintAllPages(*this, dataCharts, SelectedTagCount, ChartsPerPage,
                [this] { Next1.OnClick.Fire(); });
}

void QuickView::PrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

}  // namespace torve::identification
