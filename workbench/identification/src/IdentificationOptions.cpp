/*
 * Edits the identification options in two grids: one sets five options for each controlled
 * variable, the other says which inputs take part. Clicks and keys both end in ChangeOption or
 * ChangeInclusion, which write the new value to choices_ and the new text to the cell together, so
 * closing the window has nothing left to store. The kColumns table ties each options column to its
 * texts, its values and its field, and both filling and editing go through it. A click is worked
 * out from the text in the cell, so the texts written and the texts compared must stay the same.
 */
#include "torve/identification/IdentificationOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "DialogLayout.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Font.h"
#include "torve/forms/Services.h"
#include "torve/identification/IdentificationScreen.h"

namespace torve::identification {

namespace {

using forms::Alignment;
using forms::RGB;

// Rows 0 and 1 are headers, row 2 sets a whole column, row 3 resets it, and the variables follow
// from row 4. CV number cv is therefore in row cv + 3; that 3 is written out where cells are
// filled and changed, so it must follow any change here.
constexpr int kHeaderRows = 2;
constexpr int kSetRow = 2;
constexpr int kResetRow = 3;
constexpr int kFirstCvRow = 4;
constexpr int kVisibleCvRows = 29;
constexpr int kVisibleCvRowsSmall = 20;
constexpr int kVisibleInputRows = 15;
constexpr forms::Color kSetResetBack = RGB(200, 200, 200);

// One option column of the options grid: its headers, width, the texts and values of its Set and
// Reset rows, and what a click on a CV's cell turns its text into.
struct OptionColumn {
  const char* header0;
  const char* header1;
  double width;  // twips, before ScreenScaleX
  const char* setText;
  // Stored for every CV by a click on the Set row. It has to be a value OptionText knows for this
  // column, as the CV cells are rewritten through it.
  std::int16_t setValue;
  const char* resetText;
  std::int16_t resetValue;
  // Says which table of IdentOptions the column edits; it is applied to choices_.Options to reach
  // the values, which are indexed by CV number.
  CvFlags IdentOptions::*table;
};

// Columns 1..5.
const OptionColumn kColumns[] = {
    {"MODEL", "TYPE", 1140, "Set - 1stOrder", 1, "Reset - FullID", 0, &IdentOptions::CvFirstOrder},
    {"DETREND", "DATA", 712.5, "Set - Yes", 1, "Reset - No", 0, &IdentOptions::CvDetrend},
    {"FILTER, 1-5", "AUTO,None", 1140, "Set - None", -1, "Reset - Auto", 0,
     &IdentOptions::CvFilterLevel},
    {"IDENTIFY", "MODEL", 712.5, "Set - Yes", kYes, "Reset - No", kNo, &IdentOptions::CvIdentify},
    {"SAVE", "MODEL", 712.5, "Set - Yes", kYes, "Reset - No", kNo, &IdentOptions::CvSaveModel},
};

// Valid for columns 1 to 5 only, without a check: column 1 is kColumns[0]. Column 0 holds the
// variable names, and ChangeOption turns it away before calling this.
const OptionColumn& ColumnOf(int col) {
  return kColumns[col - 1];
}

std::string YesNo(bool yes) {
  return yes ? "YES" : "NO";
}

// The text a CV's cell shows for `value` in column `col`.
std::string OptionText(int col, std::int16_t value) {
  switch (col) {
    case 1:
      return value != 0 ? "1st Order" : "Full ID";
    case 2:
      return YesNo(value == 1);
    case 3:
      if (value == -1) return "None";
      if (value == 0) return "Auto";
      if (value >= 1 && value <= 5) return std::to_string(value);
      // A level outside -1 to 5 shows as an empty cell, and a click leaves such a cell alone
      // because ClickedValue does not find its text.
      return "";
    default:
      // Columns 4 and 5 store kYes and kNo, while column 2 stores 1 and 0, so the two cannot share
      // a case.
      return YesNo(value == kYes);
  }
}

// What a click on a CV's cell showing `text` in column `col` makes of it; nothing when the text
// stays (a filter cell with a text outside the cycle).
std::optional<std::int16_t> ClickedValue(int col, const std::string& text) {
  switch (col) {
    case 1:
      return text == "Full ID" ? 1 : 0;
    case 2:
      return text == "YES" ? 0 : 1;
    case 3: {
      // The two arrays run in step: kNext[k] is the value that follows the text kCycle[k]. "Auto"
      // leads to -1, shown as None, then come 1 to 5, and "5" leads back to 0, which is Auto.
      static const char* const kCycle[] = {"Auto", "None", "1", "2", "3", "4", "5"};
      static const std::int16_t kNext[] = {-1, 1, 2, 3, 4, 5, 0};
      for (int k = 0; k < 7; ++k) {
        if (text == kCycle[k]) return kNext[k];
      }
      return std::nullopt;
    }
    default:
      return text == "YES" ? kNo : kYes;
  }
}

// A key that acts on the current cell as a click on it does: Return, Space or a typed character.
bool ActsAsClick(int keyAscii) {
  // Return lies below Space in the character codes and needs its own test. Other control
  // characters, such as Tab and Escape, do not act on the cell.
  return keyAscii == forms::key::Return || keyAscii >= forms::key::Space;
}

// Position and size in twips, grouped so that a call to Framed can give them as one braced list.
struct Place {
  double left, top, width, height;
};

// A label with a single-line frame, in its colours.
void Framed(forms::Label& label, Place place, const char* caption, forms::Color back,
            forms::Color fore, Alignment alignment = Alignment::Center) {
  label.Move(place.left, place.top, place.width, place.height);
  label.SetCaption(caption);
  label.SetAlignment(alignment);
  label.SetBorder(true);
  label.SetBackColor(back);
  label.SetForeColor(fore);
}

}  // namespace

// The window works on the choices passed in and offers no way to cancel: each change is stored as
// it is made. The grid sizes set here are provisional, and SizeOptionsGrid and SizeInputsGrid
// replace them when the rows are known.
IdentificationOptions::IdentificationOptions(const std::string& controllerName,
                                             const common::TagTable& tags, IdentChoices& choices,
                                             std::filesystem::path helpFile)
    : Form("IdentificationOptions"),
      controllerName_(controllerName),
      tags_(tags),
      choices_(choices),
      helpFile_(std::move(helpFile)) {
  SetCaption("TORVEID - Identification");
  SetFont(DialogFont());
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);
  controllerLabel.Move(750, 300, 3000, 255);
  controllerLabel.SetAutoSize(true);
  controllerLabel.SetBackColor(RGB(255, 255, 192));
  controllerLabel.SetForeColor(RGB(192, 0, 0));
  Framed(gainLimitNoteLabel, {350, 730, 6225, 270},
         "Note: Identified Model Gains Limited Between -100 and +100", RGB(255, 128, 0),
         RGB(255, 255, 192));
  Framed(clickHintLabel, {350, 1000, 6225, 235}, "Click On Items To Change/Select",
         RGB(255, 255, 128), forms::colors::Black);
  optionsGrid.Move(350, 1235, 6225, 4000);
  Framed(exclusionPromptLabel, {6830, 770, 3195, 465},
         "Select Independent Variables To Be Excluded From Identification Analysis",
         RGB(128, 128, 255), RGB(255, 255, 192));
  exclusionGrid.Move(6830, 1235, 2400, 3000);
  Framed(exclusionNoteLabel, {6830, 4235, 3165, 720},
         "Note: All Independent Variables Excluded From Identification Will Be Assumed To Have "
         "Zero Models",
         forms::colors::Black, RGB(255, 0, 0), Alignment::Left);

  TORVE_BIND(Form, Load);
  TORVE_BIND(optionsGrid, Click);
  TORVE_BIND(optionsGrid, KeyPress);
  TORVE_BIND(exclusionGrid, Click);
  TORVE_BIND(exclusionGrid, KeyPress);
  TORVE_BIND(Okay1, Click);
  TORVE_BIND(Help1, Click);
}

// Limits every loop over the CVs to kMaxDataTags. A negative count becomes 0, which leaves the
// headers and the Set and Reset rows.
int IdentificationOptions::NumCv() const {
  return std::clamp(tags_.NumCV, 0, kMaxDataTags);
}

// The same limit for the inputs, which number the rows of the exclusion grid from 1.
int IdentificationOptions::NumInputs() const {
  return std::clamp(tags_.NumInputs(), 0, kMaxDataTags);
}

void IdentificationOptions::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  forms::HourglassPointer busy;
  controllerLabel.SetCaption("Controller: " + controllerName_);
  // Saving is switched off each time the window loads, while the other options keep their values.
  // It has to happen before the grid is filled, or the SAVE column would show the old state.
  for (int cv = 1; cv <= NumCv(); ++cv) choices_.Options.CvSaveModel[cv] = kNo;
  FillIdentOptionsGrid();
}

void IdentificationOptions::FillIdentOptionsGrid() {
  // Drawing is held back while the cells are filled and comes on again before the grid is sized.
  optionsGrid.SetRedraw(false);
  optionsGrid.SetCols(6);
  optionsGrid.SetRows(NumCv() + kFirstCvRow);
  optionsGrid.SetFixedRows(kHeaderRows);
  optionsGrid.SetFixedCols(1);
  optionsGrid.SetTextMatrix(0, 0, "QUALITY");
  optionsGrid.SetTextMatrix(1, 0, "VARIABLE");
  for (int col = 1; col <= 5; ++col) {
    const OptionColumn& column = ColumnOf(col);
    optionsGrid.SetColAlignment(col, Alignment::Center);
    optionsGrid.SetTextMatrix(0, col, column.header0);
    optionsGrid.SetTextMatrix(1, col, column.header1);
    optionsGrid.SetTextMatrix(kSetRow, col, column.setText);
    optionsGrid.SetTextMatrix(kResetRow, col, column.resetText);
    optionsGrid.SetBackColorAt(kSetRow, col, kSetResetBack);
    optionsGrid.SetBackColorAt(kResetRow, col, kSetResetBack);
    for (int cv = 1; cv <= NumCv(); ++cv) {
      // The value is found through the column's field pointer. For CV 2 with a filter level of -1,
      // row 5 of column 3 shows None.
      optionsGrid.SetTextMatrix(cv + 3, col, OptionText(col, (choices_.Options.*column.table)[cv]));
    }
  }
  for (int cv = 1; cv <= NumCv(); ++cv) {
    optionsGrid.SetTextMatrix(cv + 3, 0, tags_.OutputNames[cv]);
    optionsGrid.SetAlignmentAt(cv + 3, 0, Alignment::Left);
  }
  FitColumn(*this, optionsGrid, 0, 1425);
  for (int col = 1; col <= 5; ++col) FitColumn(*this, optionsGrid, col, ColumnOf(col).width);
  optionsGrid.SetRedraw(true);
  SizeOptionsGrid();

  exclusionGrid.SetRedraw(false);
  exclusionGrid.SetCols(2);
  exclusionGrid.SetRows(NumInputs() + 1);
  exclusionGrid.SetFixedRows(1);
  exclusionGrid.SetFixedCols(1);
  exclusionGrid.SetColAlignment(1, Alignment::Center);
  exclusionGrid.SetTextMatrix(0, 0, "SAFETY/DISTURBANCE");
  exclusionGrid.SetTextMatrix(0, 1, "INCLUDE");
  for (int input = 1; input <= NumInputs(); ++input) {
    exclusionGrid.SetTextMatrix(input, 0, tags_.InputNames[input]);
    exclusionGrid.SetAlignmentAt(input, 0, Alignment::Left);
    // The column is headed INCLUDE but the table stores exclusions, so the sense is reversed: kYes
    // in ExcludedInputs shows as NO.
    exclusionGrid.SetTextMatrix(input, 1, YesNo(choices_.ExcludedInputs[input] != kYes));
  }
  FitColumn(*this, exclusionGrid, 0, 1567.5);
  FitColumn(*this, exclusionGrid, 1, 712.5);
  exclusionGrid.SetRedraw(true);
  SizeInputsGrid();
}

// Sizes are twips throughout (see ScreenScale.h): the grid shows its header, Set and Reset rows
// and up to 29 CV rows (20 on a small screen), scrolling beyond them.
void IdentificationOptions::SizeOptionsGrid() {
  const int visible = screens::SmallScreen ? kVisibleCvRowsSmall : kVisibleCvRows;
  double height = 0;
  // The four fixed-purpose rows come on top of the variables. On a normal screen 10 CVs give 14
  // rows, and 35 CVs stop at 33.
  for (int row = 0; row < kFirstCvRow + std::min(NumCv(), visible); ++row) {
    height += optionsGrid.RowHeight(row);
  }
  double width = 199.5 * screens::ScreenScaleX;
  for (int col = 0; col < 6; ++col) width += optionsGrid.ColWidth(col);
  // A grid that has to scroll gets the larger allowance.
  height += (NumCv() <= visible ? 85.5 : 290.7) * screens::ScreenScaleX;
  optionsGrid.Move(optionsGrid.Left(), optionsGrid.Top(), width, height);
  // The two labels above the grid take its width so that the three form one block.
  clickHintLabel.SetWidth(width);
  gainLimitNoteLabel.SetWidth(width);
}

// Shows the header and up to 15 inputs, so 20 inputs add up 16 rows. The grid is placed directly
// under the prompt and the note directly under the grid, which is why the note moves last.
void IdentificationOptions::SizeInputsGrid() {
  double height = exclusionGrid.RowHeight(0);
  for (int row = 1; row <= std::min(NumInputs(), kVisibleInputRows); ++row) {
    height += exclusionGrid.RowHeight(row);
  }
  const double width =
      85.5 * screens::ScreenScaleX + exclusionGrid.ColWidth(0) + exclusionGrid.ColWidth(1);
  height += 85.5 * screens::ScreenScaleX;
  exclusionGrid.Move(exclusionGrid.Left(),
                     exclusionPromptLabel.Top() + exclusionPromptLabel.Height(), width, height);
  exclusionPromptLabel.SetWidth(width);
  exclusionNoteLabel.Move(exclusionNoteLabel.Left(), exclusionGrid.Top() + exclusionGrid.Height(),
                          width, exclusionNoteLabel.Height());
}

// A click goes by the cell under the mouse, while a key goes by the current cell; from there both
// take the same path.
void IdentificationOptions::optionsGrid_Click() {
  ChangeOption(optionsGrid.MouseRow(), optionsGrid.MouseCol());
}

void IdentificationOptions::optionsGrid_KeyPress(int& keyAscii) {
  if (!ActsAsClick(keyAscii)) return;
  // The key has been dealt with, so it is cleared for whatever handles it after this.
  keyAscii = 0;
  ChangeOption(optionsGrid.Row(), optionsGrid.Col());
}

// Changes one CV's option or, on the Set and Reset rows, the option of all CVs. Each branch writes
// the table and the cell together, since the next click is worked out from the cell's text.
void IdentificationOptions::ChangeOption(int row, int col) {
  // Header rows and the name column do nothing. This also keeps column 0 away from ColumnOf.
  if (row < kHeaderRows || col < 1) return;
  const OptionColumn& column = ColumnOf(col);
  CvFlags& table = choices_.Options.*column.table;
  if (row == kSetRow || row == kResetRow) {
    const bool set = row == kSetRow;
    for (int cv = 1; cv <= NumCv(); ++cv) {
      table[cv] = set ? column.setValue : column.resetValue;
      optionsGrid.SetTextMatrix(cv + 3, col, OptionText(col, table[cv]));
    }
  } else {
    const int cv = row - 3;
    // With no value returned, both the cell and the table stay as they are. Otherwise row 7 in the
    // MODEL column, showing Full ID, sets CvFirstOrder[4] to 1 and then shows 1st Order.
    if (const auto value = ClickedValue(col, optionsGrid.TextMatrix(row, col))) {
      table[cv] = *value;
      optionsGrid.SetTextMatrix(row, col, OptionText(col, *value));
    }
  }
  optionsGrid.SetCellAlignment(Alignment::Center);
}

void IdentificationOptions::exclusionGrid_Click() {
  ChangeInclusion(exclusionGrid.MouseRow(), exclusionGrid.MouseCol());
}

void IdentificationOptions::exclusionGrid_KeyPress(int& keyAscii) {
  if (!ActsAsClick(keyAscii)) return;
  keyAscii = 0;
  ChangeInclusion(exclusionGrid.Row(), exclusionGrid.Col());
}

// Switches one input between included and excluded. Only the INCLUDE column reacts, and at least
// one input has to stay included.
void IdentificationOptions::ChangeInclusion(int row, int col) {
  if (row < 1 || col != 1) return;
  // A cell showing YES means included, so a click on it excludes the input; a click on NO brings
  // it back.
  const bool exclude = exclusionGrid.TextMatrix(row, col) != "NO";
  choices_.ExcludedInputs[row] = exclude ? kYes : kNo;
  exclusionGrid.SetTextMatrix(row, col, YesNo(!exclude));
  // Counts elements 1 to NumInputs() and skips element 0, which belongs to no input.
  const int excluded =
      static_cast<int>(std::count(choices_.ExcludedInputs.begin() + 1,
                                  choices_.ExcludedInputs.begin() + 1 + NumInputs(), kYes));
  // The change is made first and taken back if it was one too many. With 4 inputs and 3 excluded,
  // excluding the last gives a count of 4; after the message the cell returns to YES and the table
  // to kNo.
  if (excluded == NumInputs()) {
    ui::MsgBox(forms::Env().Dialogs(),
               "ALL Independent Tags Cannot Be Excluded From Identification", ui::Buttons::OK,
               ui::Icon::Exclamation, kIdentTitle);
    exclusionGrid.SetTextMatrix(row, col, "YES");
    choices_.ExcludedInputs[row] = kNo;
  }
  exclusionGrid.SetCellAlignment(Alignment::Center);
}

// Just closes the window, as the choices were stored with each click.
void IdentificationOptions::Okay1_Click() {
  Unload();
}

void IdentificationOptions::Help1_Click() {
  screens::ShowHelpTopic(*this, kIdentHelpTopic, helpFile_);
}

}  // namespace torve::identification
