/*
 * Lists the controlled variables in a grid and draws a comparison chart for the one marked YES. A
 * click or key in the grid changes the COMPARE column and CompareSelected together; Display_Pic
 * then works from CompareSelected to the variable's tag row, its scan report and the chart. Grid
 * rows and tables share one numbering: row 0 is the header and row cv belongs to OutputNames[cv].
 * On loading, the grid must be sized first, because the frame, the hint and the chart are placed
 * from it.
 */
#include "torve/identification/FitComparison.h"

#include <algorithm>

#include "DialogLayout.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/identification/CompareChart.h"
#include "torve/identification/IdentificationPrinting.h"
#include "torve/identification/IdentificationScreen.h"

namespace torve::identification {

namespace {

using forms::RGB;

// The grid grows with the list up to this many variables and scrolls beyond it.
constexpr int kVisibleCvRows = 20;

void Warn(const std::string& text) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, ui::Icon::Exclamation, kIdentTitle);
}

}  // namespace

// CompareSelected gets MaxCV + 1 elements so that a CV number indexes it directly; element 0 stays
// unused. The grid, frame and hint positions set here are starting values, which Display_Identc
// replaces once the number of variables and the column widths are known.
FitComparison::FitComparison(const std::string& controllerName, const common::TagTable& tags,
                             std::filesystem::path folder, std::filesystem::path helpFile,
                             std::function<void()> onClosed)
    : Form("FitComparison"),
      CompareSelected(static_cast<std::size_t>(common::MaxCV + 1), 0),
      controllerName_(controllerName),
      tags_(tags),
      folder_(std::move(folder)),
      helpFile_(std::move(helpFile)),
      onClosed_(std::move(onClosed)) {
  SetCaption("TORVEID - Compare");
  SetFont(DialogFont());
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  cvFrame.Move(270, 975, 2895, 3900);
  cvFrame.SetCaption("Quality/Controlled Variables");
  // A dark caption: the light yellow of the design cannot be read on the frame's grey.
  cvFrame.SetForeColor(RGB(0, 0, 128));
  cvGrid.Move(60, 240, 2775, 3600);
  comparisonChart[0].Move(3450, 1110, 5850, 5595);
  clickHintLabel.Move(270, 4900, 2895, 255);
  clickHintLabel.SetCaption("Click On The Variable to Compare");
  clickHintLabel.SetBackColor(RGB(192, 192, 192));
  clickHintLabel.SetForeColor(RGB(0, 0, 255));
  clickHintLabel.SetAutoSize(true);
  HelpContextID = kIdentHelpTopic;
  // The Edit menu serves only as the chart's popup, opened from comparisonChart_MouseUp.
  mnuEdit.SetVisible(false);

  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(cvGrid, Click);
  TORVE_BIND(cvGrid, KeyPress);
  TORVE_BIND(comparisonChart, MouseUp);
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHelp, Click);
  TORVE_BIND(mnuReturn, Click);
}

// The clamp keeps loops from 1 to NumCv() inside CompareSelected. A negative count in the tag
// table becomes 0 and leaves a grid with just its header row.
int FitComparison::NumCv() const {
  return std::clamp(tags_.NumCV, 0, common::MaxCV);
}

void FitComparison::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  forms::HourglassPointer busy;
  cvFrame.SetCaption(common::TrimRight(controllerName_) + " - Quality/Controlled Variables");
  // This must run before the chart is moved: it sets the width of cvFrame, from which the chart's
  // left edge is computed.
  Display_Identc();
  // The chart takes the window's width right of the list, so that its long title has room.
  const double left = cvFrame.Left() + cvFrame.Width() + 60 * screens::ScreenScaleX;
  // The chart widens but never shrinks. With a ScaleWidth of 12000 and left at 4000 it gets 7940;
  // if the remaining room is less than its present width, it keeps that width.
  comparisonChart[0].Move(left, comparisonChart[0].Top(),
                          std::max(comparisonChart[0].Width(), ScaleWidth() - left - 60),
                          comparisonChart[0].Height());
  // Nothing is selected yet, so the chart stays hidden until Display_Pic has points to draw.
  comparisonChart[0].SetVisible(false);
}

void FitComparison::Display_Identc() {
  cvGrid.SetCols(2);
  cvGrid.SetRows(NumCv() + 1);
  cvGrid.SetFixedRows(1);
  cvGrid.SetFixedCols(0);
  cvGrid.SetTextMatrix(0, 0, "TAG NAME");
  cvGrid.SetTextMatrix(0, 1, "COMPARE");
  for (int cv = 1; cv <= NumCv(); ++cv) {
    cvGrid.SetTextMatrix(cv, 0, tags_.OutputNames[cv]);
    cvGrid.SetAlignmentAt(cv, 0, forms::Alignment::Left);
    cvGrid.SetTextMatrix(cv, 1, "NO");
  }
  FitColumn(*this, cvGrid, 0, 1710);
  FitColumn(*this, cvGrid, 1, 1140);
  double height = 0;
  // Row 0, the header, is part of the sum: 8 variables add up 9 rows, and 30 variables stop at row
  // 20, which makes 21.
  for (int row = 0; row <= std::min(NumCv(), kVisibleCvRows); ++row)
    height += cvGrid.RowHeight(row);
  const double width = cvGrid.ColWidth(0) + cvGrid.ColWidth(1) + 85.5 * screens::ScreenScaleX;
  // A list too long to show whole gets the larger allowance.
  height += (NumCv() <= kVisibleCvRows ? 85.5 : 290.7) * screens::ScreenScaleX;
  cvGrid.Move(cvGrid.Left(), cvGrid.Top(), width, height);
  // Each position builds on the one before: the frame encloses the grid's new size, and the hint
  // goes below the frame's new bottom edge.
  cvFrame.Move(cvFrame.Left(), cvFrame.Top(), width + 85.5 * screens::ScreenScaleX,
               cvGrid.Top() + height + 85.5 * screens::ScreenScaleY);
  clickHintLabel.Move(cvFrame.Left(),
                      cvFrame.Top() + cvFrame.Height() + 0.3 * clickHintLabel.Height(),
                      cvFrame.Width(), clickHintLabel.Height());
}

// Acts as a switch on the current cell. Any text but YES selects the row, so a click on a tag name
// selects its variable too; YES clears the selection and hides the chart.
void FitComparison::cvGrid_Click() {
  const int row = cvGrid.Row();
  if (row < 1 || row > NumCv()) return;
  if (cvGrid.Text() != "YES") {
    {
      // The inner block ends the busy pointer before Display_Pic, which may put up a message box.
      forms::HourglassPointer busy;
      // Clearing every row first keeps at most one variable selected. With row 2 on YES, a click
      // on row 5 sets row 2 to NO and 0, then row 5 to YES and -1.
      for (int cv = 1; cv <= NumCv(); ++cv) {
        cvGrid.SetTextMatrix(cv, 1, "NO");
        CompareSelected[static_cast<std::size_t>(cv)] = 0;
      }
      cvGrid.SetTextMatrix(row, 1, "YES");
      CompareSelected[static_cast<std::size_t>(row)] = -1;
    }
    Display_Pic();
  } else {
    cvGrid.SetTextMatrix(row, 1, "NO");
    CompareSelected[static_cast<std::size_t>(row)] = 0;
    comparisonChart[0].SetVisible(false);
  }
}

// Return or Space on a COMPARE cell does what a click on it does.
void FitComparison::cvGrid_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return && keyAscii != forms::key::Space) return;
  if (cvGrid.Col() == 1) cvGrid_Click();
}

void FitComparison::Display_Pic() {
  int chosen = 0;
  for (int cv = 1; cv <= NumCv(); ++cv) {
    if (CompareSelected[static_cast<std::size_t>(cv)] == -1) chosen = cv;
  }
  int tag = 0;
  // Counting down leaves the lowest matching row in tag: if rows 3 and 7 both carry the name, the
  // result is 3. With nothing chosen the loop does not run and tag stays 0.
  for (int j = tags_.NumTags; chosen > 0 && j >= 1; --j) {
    if (tags_.Tags[static_cast<std::size_t>(j)].TagName == tags_.OutputNames[chosen]) tag = j;
  }
  // Reached both when no variable is selected and when the selected name has no row in the tag
  // table.
  if (tag == 0) {
    Warn("NO Quality Variable Selected For Model Comparison");
    return;
  }
  const common::Tag& row = tags_.Tags[static_cast<std::size_t>(tag)];
  const auto scan = ScanReportFor(folder_, common::TrimRight(controllerName_), row.TagName,
                                  row.TagRampFlag == 'X');
  if (!scan) return;
  if (scan->Points.empty()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    Warn(std::string("NO Identification Data Found - SELECT Another") +
         " Variable or RETURN and re-IDENTIFY");
#pragma GCC diagnostic pop
    cvGrid.SetTextMatrix(chosen, 1, "NO");
    return;
  }
  DrawCompareChart(*scan, row.TagName, comparisonChart[0]);
  comparisonChart[0].SetVisible(true);
  // Built now, at the size it is shown: a chart already shown would otherwise stay as the desktop
  // last painted it, with the previous CV's title, axis and lines.
  comparisonChart[0].Refresh();
}

void FitComparison::comparisonChart_MouseUp(int /*index*/, int button, int /*shift*/, float /*x*/,
                                            float /*y*/) {
  if (button == forms::mouse::Right) PopupMenu(mnuEdit);
}

void FitComparison::mnuCopy_Click() {
  comparisonChart[0].CopyPicture();
}

void FitComparison::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void FitComparison::PrintScreen_Click() {
  PrintIdentScreen(*this, {&comparisonChart[0]});
}

void FitComparison::PrintFile_Click() {
  screens::SaveScreenImage(*this, folder_);
}

void FitComparison::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, kIdentHelpTopic, helpFile_);
}

void FitComparison::mnuReturn_Click() {
  Unload();
}

// Clearing the flags matches the grid, which Display_Identc fills with NO on loading. The callback
// is optional, hence the test, and it runs after the selection has been cleared. The cancel
// argument is left alone, so this handler never holds the window open.
void FitComparison::Form_Unload(int& /*cancel*/) {
  std::fill(CompareSelected.begin(), CompareSelected.end(), 0);
  if (onClosed_) onClosed_();
}

}  // namespace torve::identification
