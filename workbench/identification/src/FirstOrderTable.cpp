/*
 * Shows the first order model of each CV and input pair as a table of gain, time constant and
 * delay. The constructor places the controls and binds the events; loading the form fits it to the
 * screen, fills the grid and then sizes grid and title to the contents. The menu commands copy the
 * grid, print or save the screen, open the help and close the form. Closing runs the callback
 * given by the opener.
 */
#include "torve/identification/FirstOrderTable.h"

#include <algorithm>

#include "DialogLayout.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Services.h"
#include "torve/identification/IdentificationPrinting.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/textio/FormatPattern.h"

namespace torve::identification {

namespace {

using forms::Alignment;
using forms::RGB;

// The row limits are compared with grid row numbers, which include the two header rows.
constexpr int kHeaderRows = 2;
constexpr int kVisibleRows = 30;
constexpr int kVisibleRowsSmall = 25;

struct ParamColumn {
  const char* header0;
  const char* header1;
  double width;  // design twips
};
constexpr ParamColumn kColumns[] = {{"QUALITY", "TAGNAME", 1710},
                                    {"SAFETY/DISTURBANCE", "TAGNAME", 1852.5},
                                    {"GAIN", "K", 855},
                                    {"TIME", "CONSTANT", 855},
                                    {"DELAY", "TIME", 855}};
// In the order gain, time constant, delay; FillFirstOrderGrid picks one with `item - 1`, so the
// order must match the model items.
constexpr const char* kParamFormats[] = {"###0.0###", "###0.0#", "###0.0#"};

}  // namespace

FirstOrderTable::FirstOrderTable(const std::string& controllerName, const common::TagTable& tags,
                                 const common::ModelData& model,
                                 std::filesystem::path controllerFolder,
                                 std::filesystem::path helpFile, std::function<void()> onClosed)
    : Form("FirstOrderTable"),
      controllerName_(controllerName),
      tags_(tags),
      model_(model),
      controllerFolder_(std::move(controllerFolder)),
      helpFile_(std::move(helpFile)),
      onClosed_(std::move(onClosed)) {
  SetCaption("IDENTIFICATION - 1st Order Parameters");
  SetFont(DialogFont());
  SetBackColor(RGB(192, 192, 192));
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  controllerLabel.Move(1530, 105, 3000, 255);
  controllerLabel.SetAutoSize(true);
  controllerLabel.SetBackColor(RGB(255, 255, 192));
  controllerLabel.SetForeColor(RGB(192, 0, 0));
  titleLabel.Move(1515, 420, 6030, 255);
  titleLabel.SetCaption("First Order Model Parameters");
  titleLabel.SetAlignment(Alignment::Center);
  titleLabel.SetBackColor(RGB(128, 128, 128));
  titleLabel.SetForeColor(RGB(255, 255, 0));
  parametersGrid.Move(1515, 675, 6030, 4000);
  // The menu is kept hidden and is handed to the pop-up helper when a mouse button is released
  // over the grid.
  mnuEdit.SetVisible(false);
  HelpContextID = kIdentHelpTopic;

  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(parametersGrid, MouseUp);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(PSetup, Click);
  TORVE_BIND(PrintScreen, Click);
  TORVE_BIND(PrintFile, Click);
  TORVE_BIND(mnuHelp, Click);
  TORVE_BIND(mnuReturn, Click);
}

void FirstOrderTable::Form_Load() {
  // The form is fitted before the grid is filled, because the filling also works out the grid's
  // final size.
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  forms::HourglassPointer busy;
  controllerLabel.SetCaption("Controller: " + controllerName_);
  FillFirstOrderGrid();
}

// Builds the table with one row per CV and input: 3 CVs and 4 inputs give 12 rows below the 2
// header rows.
void FirstOrderTable::FillFirstOrderGrid() {
  // The counts are held within the declared maxima, so that the loops below do not run past them
  // when indexing names and parameters.
  const int numCv = std::clamp(tags_.NumCV, 0, common::MaxCV);
  const int numInputs = std::clamp(tags_.NumInputs(), 0, common::MaxInputs);
  // Redrawing is off while the cells are written and comes back once the columns have their
  // widths.
  parametersGrid.SetRedraw(false);
  parametersGrid.SetCols(5);
  parametersGrid.SetRows(numInputs * numCv + kHeaderRows);
  parametersGrid.SetFixedRows(kHeaderRows);
  parametersGrid.SetFixedCols(0);
  for (int col = 0; col < 5; ++col) {
    parametersGrid.SetTextMatrix(0, col, kColumns[col].header0);
    parametersGrid.SetTextMatrix(1, col, kColumns[col].header1);
    for (int row = 0; row < kHeaderRows; ++row) {
      const forms::Color back = col == 0   ? RGB(170, 170, 50)
                                : row == 0 ? RGB(255, 128, 128)
                                           : RGB(128, 128, 255);
      parametersGrid.SetBackColorAt(row, col, back);
      if (col > 0) parametersGrid.SetAlignmentAt(row, col, Alignment::Center);
    }
  }
  const int limit = screens::SmallScreen ? kVisibleRowsSmall : kVisibleRows;
  double height = parametersGrid.RowHeight(0) + parametersGrid.RowHeight(1);
  int row = kHeaderRows;
  for (int cv = 1; cv <= numCv; ++cv) {
    // The CV's name stands in the first row of its group alone; the rows for its other inputs
    // leave the column blank.
    parametersGrid.SetTextMatrix(row, 0, tags_.OutputNames[cv]);
    parametersGrid.SetAlignmentAt(row, 0, Alignment::Left);
    parametersGrid.SetBackColorAt(row, 0, RGB(210, 210, 50));
    for (int input = 1; input <= numInputs; ++input) {
      // MVs come first among the inputs and are red, the inputs after them blue.
      const forms::Color color = input <= tags_.NumMV ? RGB(255, 0, 0) : RGB(0, 0, 255);
      parametersGrid.SetTextMatrix(row, 1, tags_.InputNames[input]);
      parametersGrid.SetAlignmentAt(row, 1, Alignment::Left);
      for (int item = common::ModelGain; item <= common::ModelDelay; ++item) {
        // Gain, the first item, goes to column 2, behind the two name columns.
        parametersGrid.SetTextMatrix(
            row, 1 + item,
            textio::FormatNumber(model_.ModelParams[cv][input][item], kParamFormats[item - 1]));
      }
      for (int col = 1; col < 5; ++col) parametersGrid.SetForeColorAt(row, col, color);
      // Rows beyond the limit add no height, so a long table keeps a bounded size.
      if (row <= limit) height += parametersGrid.RowHeight(row);
      ++row;
    }
  }
  double width = 0;
  for (int col = 0; col < 5; ++col) {
    // Fitting may widen a column, so its width is read back afterwards and not taken from the
    // design value.
    FitColumn(*this, parametersGrid, col, kColumns[col].width);
    width += parametersGrid.ColWidth(col);
  }
  parametersGrid.SetRedraw(true);
  // After the loop `row` is the total number of rows, headers included. The 12 rows of the example
  // above leave it at 14, within either limit, so the grid gets the small margin; a longer table
  // gets the larger one.
  const bool allShown = row <= limit;
  width += 290.7 * screens::ScreenScaleX;
  height += (allShown ? 85.5 : 290.7) * screens::ScreenScaleX;
  parametersGrid.Move(parametersGrid.Left(), parametersGrid.Top(), width, height);
  // The title bar is made as wide as the finished grid beneath it.
  titleLabel.SetWidth(width);
}

void FirstOrderTable::parametersGrid_MouseUp(int button, int /*shift*/, float /*x*/, float /*y*/) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void FirstOrderTable::mnuCopy_Click() {
  screens::CopyGrid(parametersGrid);
  forms::SetHourglass(false);
}

void FirstOrderTable::PSetup_Click() {
  screens::ShowPrinterSetup();
}

void FirstOrderTable::PrintScreen_Click() {
  PrintIdentScreen(*this, {});
}

void FirstOrderTable::PrintFile_Click() {
  screens::SaveScreenImage(*this, controllerFolder_);
}

void FirstOrderTable::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, kIdentHelpTopic, helpFile_);
}

void FirstOrderTable::mnuReturn_Click() {
  Unload();
}

void FirstOrderTable::Form_Unload(int& /*cancel*/) {
  // The callback may be empty, for an opener that need not know of the closing. Return arrives
  // here too, through Unload.
  if (onClosed_) onClosed_();
}

}  // namespace torve::identification
