// The print menu of the identification screen and the copy of the chart last clicked with the
// right mouse button.

#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/forms/Keys.h"
#include "torve/identification/IDENT1.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

void IDENT1::MSChart1_MouseUp(int index, int button, int /*shift*/, float /*x*/, float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartIndex = index;
  CopyChartKind = kDataCopyChart;
  PopupMenu(mnuEdit);
}

void IDENT1::MSChart2_MouseUp(int index, int button, int /*shift*/, float /*x*/, float /*y*/) {
  if (button != forms::mouse::Right) return;
  CopyChartKind = kComparisonCopyChart;
  CopyChartIndex = index;
  PopupMenu(mnuEdit);
}

void IDENT1::mnuCopy_Click() {
  CopyClickedChart(CopyChartKind, CopyChartIndex, MSChart1, &MSChart2);
}

void IDENT1::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void IDENT1::PrintScreen_Click() {
  PrintIdentScreen(*this, PageCharts(MSChart1, ChartsPerPage));
}

void IDENT1::PrintAll_Click() {
  PrintAllPages(*this, MSChart1, SelectedTagCount, ChartsPerPage, [this] { Page.Next(); });
}

void IDENT1::PrintFile_Click() {
  // The caption names the screen to the main menu: the cursor box tells of the save.
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder(),
                           screens::WorkbenchProfile(), [this](const std::string& note) {
                             lblStatusShow.SetCaption(note);
                             lblStatusShow.SetVisible(true);
                           });
}

}  // namespace torve::identification
