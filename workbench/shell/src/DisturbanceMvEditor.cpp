#include "torve/workbench/DisturbanceMvEditor.h"

#include <algorithm>
#include <utility>

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/workbench/TagTableEditor.h"

namespace torve::workbench {
namespace {

using forms::Alignment;
using screens::ScreenScaleX;
using screens::ScreenScaleY;

constexpr const char* kMark = "X";
constexpr int kShownMvs = 7;
constexpr int kShownCvs = 20;
constexpr double kScrollAllowance = 290.7;
constexpr double kPlainAllowance = 85.5;
constexpr double kGridLeft = 42.75;
constexpr double kGridTop = 199.5;

}  // namespace

DisturbanceMvEditor::DisturbanceMvEditor(common::TagTable& tags, bool& changed,
                                         std::function<void()> returnTo,
                                         std::filesystem::path controllerFolder,
                                         std::filesystem::path helpFile)
    : Form("DisturbanceMvEditor"),
      tags_(tags),
      changed_(changed),
      returnTo_(std::move(returnTo)),
      controllerFolder_(std::move(controllerFolder)),
      helpFile_(std::move(helpFile)) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(safetyDvGrid, Click);
  TORVE_BIND(safetyDvGrid, MouseUp);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuUpdate, Click);
  TORVE_BIND(mnuCancel, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHelp, Click);
  SetCaption(GoalsAdvancedCaption);
  mnuEdit.SetVisible(false);
  safetyDvFrame.SetCaption("Safety/Manipulated Variable As a Disturbance Variable");
  safetyDvFrame.Move(240, 240, 8900, 5600);
  safetyDvGrid.Move(kGridLeft, kGridTop, 8800, 5300);
  instructionLabel.SetCaption(
      "Please Enter a  X in the Cell Where The Safety Variable Should Be Used As a Disturbance "
      "Variable");
  instructionLabel.Move(240, 6000, 8900, 450);
}

void DisturbanceMvEditor::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  const int numMV = ShownMvs();
  const int numCV = ShownCvs();
  safetyDvGrid.SetRows(numCV + 1);
  safetyDvGrid.SetCols(numMV + 1);
  safetyDvGrid.SetFixedRows(1);
  safetyDvGrid.SetFixedCols(1);
  safetyDvGrid.SetColWidth(0, 1140 * ScreenScaleX);
  for (int j = 1; j <= numMV; ++j) {
    safetyDvGrid.SetColWidth(j, 936 * ScreenScaleX);
    safetyDvGrid.SetTextMatrix(0, j, common::TrimRight(tags_.InputNames[j]));
    safetyDvGrid.SetAlignmentAt(0, j, Alignment::Center);
    safetyDvGrid.SetBackColorAt(0, j, forms::RGB(255, 128, 128));
    safetyDvGrid.SetColAlignment(j, Alignment::Center);
  }
  for (int i = 1; i <= numCV; ++i) {
    safetyDvGrid.SetTextMatrix(i, 0, tags_.OutputNames[i]);
    safetyDvGrid.SetAlignmentAt(i, 0, Alignment::Left);
  }

  double width = safetyDvGrid.ColWidth(0);
  for (int j = 1; j <= std::min(numMV, kShownMvs); ++j) width += safetyDvGrid.ColWidth(j);
  width += (numMV > kShownMvs ? kScrollAllowance : kPlainAllowance) * ScreenScaleX;
  double height = safetyDvGrid.RowHeight(0);
  for (int i = 1; i <= std::min(numCV, kShownCvs); ++i) height += safetyDvGrid.RowHeight(i);
  height += (numCV > kShownCvs ? kScrollAllowance : kPlainAllowance) * ScreenScaleY;
  safetyDvGrid.Move(kGridLeft * ScreenScaleX, kGridTop * ScreenScaleY, width, height);
  safetyDvFrame.SetWidth(width + kPlainAllowance * ScreenScaleX);
  safetyDvFrame.SetHeight(height + kGridTop * ScreenScaleY);
  instructionLabel.SetWidth(width);

  for (int i = 1; i <= numCV; ++i) {
    int k = 0;
    for (int row = 1; row <= numCV && k == 0; ++row) {
      if (tags_.MvAsDv[row][0] == tags_.OutputNames[i]) k = row;
    }
    if (k == 0) continue;
    for (int j = 1; j <= numMV; ++j) {
      const auto& row = tags_.MvAsDv[k];
      if (std::find(row.begin() + 1, row.begin() + 1 + numMV, tags_.InputNames[j]) !=
          row.begin() + 1 + numMV) {
        safetyDvGrid.SetTextMatrix(i, j, kMark);
      }
    }
  }
  forms::SetHourglass(false);
}

int DisturbanceMvEditor::ShownMvs() const {
  return std::min(tags_.NumMV, common::MaxMvAsDvColumns);
}

int DisturbanceMvEditor::ShownCvs() const {
  return std::min(tags_.NumCV, common::MaxCV);
}

void DisturbanceMvEditor::Form_Resize() {
  safetyDvFrame.SetWidth(safetyDvGrid.Width() + kPlainAllowance * ScreenScaleX);
  safetyDvFrame.SetHeight(safetyDvGrid.Height() + 285 * ScreenScaleY);
  instructionLabel.SetTop(safetyDvFrame.Top() + safetyDvFrame.Height() +
                          0.3 * instructionLabel.Height());
}

void DisturbanceMvEditor::Form_Unload(int& /*cancel*/) {
  forms::SetHourglass(false);
  if (returnTo_) forms::RunWhenIdle(*this, returnTo_);
}

void DisturbanceMvEditor::safetyDvGrid_Click() {
  const int row = safetyDvGrid.MouseRow();
  const int col = safetyDvGrid.MouseCol();
  if (row < 1 || col < 1) return;
  safetyDvGrid.SetTextMatrix(row, col, safetyDvGrid.TextMatrix(row, col).empty() ? kMark : "");
}

void DisturbanceMvEditor::safetyDvGrid_MouseUp(int button, int /*shift*/, float /*x*/,
                                               float /*y*/) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void DisturbanceMvEditor::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void DisturbanceMvEditor::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this);
}

void DisturbanceMvEditor::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, controllerFolder_);
}

void DisturbanceMvEditor::mnuUpdate_Click() {
  const std::string blank(common::TagNameWidth, ' ');
  for (int i = 1; i <= ShownCvs(); ++i) {
    tags_.MvAsDv[i][0] = safetyDvGrid.TextMatrix(i, 0);
    for (int j = 1; j <= ShownMvs(); ++j) {
      tags_.MvAsDv[i][j] = safetyDvGrid.TextMatrix(i, j) == kMark
                               ? common::PadName(safetyDvGrid.TextMatrix(0, j))
                               : blank;
    }
  }
  changed_ = true;
  Unload();
}

void DisturbanceMvEditor::mnuCopy_Click() {
  screens::CopyGrid(safetyDvGrid);
}

void DisturbanceMvEditor::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, GoalsHelpTopic, helpFile_);
}

}  // namespace torve::workbench
