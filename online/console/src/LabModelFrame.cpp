/*
 * Shows the lab values, sample times, model values and biases of the displayed controller's lab
 * CVs in a frame over the main window, with usage notes below. The constructor builds the frame
 * hidden, with provisional places for its controls. ShowDetails picks the lab CVs, fills a grid
 * column for each, then fits the other controls and the frame to the size of the grid. The HIDE
 * button only hides the frame, and the next ShowDetails reads the state afresh.
 */
#include "torve/console/LabModelFrame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "torve/common/Text.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/grids/CellTexts.h"
#include "torve/online/Messages.h"
#include "torve/textio/FormatPattern.h"
#include "torve/ui/Dialogs.h"

namespace torve::console {
namespace {

// One row for each entry of kRowTitles. A further row needs its title there and its own line in
// the fill loop of ShowDetails.
constexpr int kRows = 5;
constexpr double kColWidth = 2000;
// Limits the grid only. The labels, the notes and the frame take their widths from the grid, so
// they are limited with it.
constexpr double kMaxGridWidth = 10200;
constexpr double kGridLeft = 240;
constexpr double kGridTop = 1080;
constexpr double kLabLabelHeight = 240;
constexpr double kLabelWidth = 1500;
constexpr double kNotesHeight = 2250;
constexpr double kNotesTop = kGridTop + 1300;
// Below the notes, the margin that ShowDetails leaves: the frame holds all it contains even before
// ShowDetails fits it to the lab CVs.
constexpr double kFrameBottomMargin = 0.7 * kGridTop;
constexpr double kButtonWidth = 1000;
constexpr double kButtonHeight = 360;
constexpr const char* kNotesFont = "Tahoma";
constexpr double kNotesPoints = 6.5;
constexpr const char* kValuePattern = "####0.00##";

const char* const kRowTitles[kRows] = {"Property", "Lab Value", "Lab Time", "TORVE Value",
                                       "TORVE Bias"};

// The usage notes, one line each.
const char* const kNotes[] = {
    "Notes  (Assuming DCS TagNames for Lab Values/Times exist in the OPC/API Interface):",
    "",
    " 1) Lab Bias Calc Requires both DCS Lab Switch and the TORVE Lab Model Status"
    " To Be Set to 1 (Yes)",
    "    And Status To Be Set to 'CALC'",
    " 2) If the DCS Lab Switch is Not Set (0), the PV for the Lab Variables will not be"
    " Changed even if New Values",
    "     are entered in the DCS",
    " 3) The TORVE Lab Model Status Must be OFF for the Lab Based Variables to be treated"
    " Similar to an",
    "      Analyzer Variable",
    " 4) TORVE monitors Lab Date/Time Entries to know when new values have been entered",
    " 5) To Reset Lab Biases, Set the TORVE Lab Model Status (menu item) to OFF, then set it"
    " Back to ON.",
    "     Using the Reset Prediction Options Will Also Reset Lab Biases in Addition"
    " to Deleting All Future Predictions",
    " 6) To Avoid Incorrect and Cumulative Lab Bias Corrections, New Lab Data Sample Time Should be"
    " More Recent",
    "     Than the Time the Previous Lab Sample Data was Entered in the DCS"};

std::string NotesText(const std::string& lineBreak) {
  std::string text;
  for (const char* line : kNotes) {
    // Puts the break in front of each line but the first, so none follows the last. The blank
    // second note keeps its own break, because the text is no longer empty by then.
    if (!text.empty() || line != kNotes[0]) text += lineBreak;
    text += line;
  }
  return text;
}

// The displayed controller's lab CVs in order: the analyzer flag "X" on the tag of the CV's own
// name, wherever its line is in the tag file, and a lab year tag.
std::vector<int> LabCvs(const online::OnlineState& state) {
  const common::TagTable& tags = state.Displayed().Tags;
  std::vector<int> cvs;
  // CV numbers start at 1, and the clamp keeps a count outside the table from running the loop
  // past its end.
  for (int j = 1; j <= std::clamp(tags.NumCV, 0, common::MaxCV); ++j) {
    if (common::TagNamed(tags, tags.OutputNames[j]).TagAnalyzerFlag == 'X' &&
        !common::TrimRight(state.CvLabYearTag[j]).empty()) {
      cvs.push_back(j);
    }
  }
  return cvs;
}

}  // namespace

// The controls are built with biasFrame as their parent, so the frame has to exist before them.
// The places set here serve until ShowDetails moves things to suit the number of lab CVs.
LabModelFrame::LabModelFrame(OnlineMainWindow& window)
    : biasFrame(window, "biasFrame"),
      cmdHide(biasFrame, "cmdHide"),
      biasGrid(biasFrame, "biasGrid"),
      lblDCSLab(biasFrame, "lblDCSLab"),
      lblTORVELab(biasFrame, "lblTORVELab"),
      notesLabel(biasFrame, "notesLabel"),
      lblLabModelErr(biasFrame, "lblLabModelErr"),
      w_(window) {
  biasFrame.SetCaption("Lab Model Bias Results");
  biasFrame.SetBackColor(forms::colors::ButtonFace);
  // Comes to 4600 by 5386: two columns of 2000 and 2.5 margins of 240 across, and 2380 + 2250 +
  // 756 down.
  biasFrame.Move(120, 0, 2 * kColWidth + 2.5 * kGridLeft,
                 kNotesTop + kNotesHeight + kFrameBottomMargin);
  biasFrame.SetVisible(false);
  cmdHide.SetCaption("HIDE");
  // Lies over the grid's corner for now. ShowDetails moves it below the notes, to the right edge
  // of the grid.
  cmdHide.Move(kGridLeft, kGridTop, kButtonWidth, kButtonHeight);
  biasGrid.SetRows(kRows);
  biasGrid.SetCols(2);
  biasGrid.SetFixedRows(1);
  biasGrid.SetFixedCols(1);
  biasGrid.Move(kGridLeft, kGridTop, 2 * kColWidth, 1200);
  // Both labels start at the same place. ShowDetails leaves this one at the left and moves the
  // other to the right edge of the grid.
  lblDCSLab.Move(kGridLeft, kGridTop - kLabLabelHeight, kLabelWidth, kLabLabelHeight);
  lblTORVELab.Move(kGridLeft, kGridTop - kLabLabelHeight, kLabelWidth, kLabLabelHeight);
  lblTORVELab.SetAlignment(forms::Alignment::Right);
  // The notes' longest line fits a grid of three lab CVs in this font.
  notesLabel.SetFont(kNotesFont, kNotesPoints, false);
  notesLabel.Move(kGridLeft, kNotesTop, 2 * kColWidth, kNotesHeight);
  lblLabModelErr.SetForeColor(forms::colors::Red);
  lblLabModelErr.Move(kGridLeft, 240, 2 * kColWidth, 2 * kLabLabelHeight);
  lblLabModelErr.SetVisible(false);
  // The handler keeps a pointer to this object, which must therefore stay where it is for as long
  // as the button can be clicked.
  cmdHide.OnClick.Attach([this] { cmdHide_Click(); });
}

void LabModelFrame::cmdHide_Click() {
  biasFrame.SetVisible(false);
}

// Works in a fixed order: the grid gets its columns and size first, as the places of everything
// else are computed from them, and the frame is made visible last, when its contents are complete.
void LabModelFrame::ShowDetails() {
  online::OnlineState& state = w_.state;
  const std::vector<int> cvs = LabCvs(state);
  // Returns before anything is changed, so a frame that is already open keeps what it showed.
  if (cvs.empty()) {
    ui::MsgBox(forms::Env().Dialogs(), NoLabCvsText, ui::Buttons::OK, ui::Icon::Exclamation,
               online::OnlineTitle);
    return;
  }
  forms::Grid& grid = biasGrid;
  // One column more than there are lab CVs, as column 0 holds the row titles.
  const int cols = static_cast<int>(cvs.size()) + 1;
  grid.SetCols(cols);
  for (int r = 0; r < kRows; ++r) grid.SetTextMatrix(r, 0, kRowTitles[r]);
  double widths = 0;
  for (int c = 0; c < cols; ++c) {
    grid.SetColWidth(c, kColWidth);
    widths += grid.ColWidth(c);
    grid.SetAlignmentAt(0, c, forms::Alignment::Center);
    grid.SetAlignmentAt(2, c, c == 0 ? forms::Alignment::Left : forms::Alignment::Right);
  }
  double heights = 0;
  for (int r = 0; r < kRows; ++r) heights += grid.RowHeight(r);
  // With columns of 2000, three lab CVs make 4 columns and a width of 8160. Four reach the limit
  // of 10200 exactly, and five would need 12240 and are cut to it.
  const double gridWidth = std::min(1.02 * widths, kMaxGridWidth);
  // From four lab CVs on, which is five columns, the grid gets 1.28 times the height of its rows
  // in place of 1.1.
  const double gridHeight = (cols > 4 ? 1.28 : 1.1) * heights;
  grid.SetWidth(gridWidth);
  grid.SetHeight(gridHeight);

  const common::TagTable& tags = state.Displayed().Tags;
  for (int t = 1; t < cols; ++t) {
    // The tables below are indexed by CV number and not by column: with lab CVs 2 and 5, column 2
    // shows CV 5.
    const int j = cvs[static_cast<std::size_t>(t - 1)];
    grid.SetTextMatrix(0, t, common::TrimRight(tags.OutputNames[j]));
    grid.SetTextMatrix(
        1, t, textio::FormatNumber(state.Displayed().Process.Cv[j].CvProcessValue, kValuePattern));
    grid.SetTextMatrix(2, t, grids::LabSampleText(state.LabSampleTime[j]));
    grid.SetTextMatrix(3, t, textio::FormatNumber(state.LabModelValue[j], kValuePattern));
    grid.SetTextMatrix(4, t, textio::FormatNumber(state.LabBiases.Of(j), kValuePattern));
  }

  lblLabModelErr.SetCaption(state.LabBiasError);
  // An error text of blanks alone counts as no error and leaves the red line hidden.
  lblLabModelErr.SetVisible(!common::TrimRight(state.LabBiasError).empty());
  lblDCSLab.SetCaption("DCS Lab: " + textio::FormatNumber(state.LabUpdateSwitch, "0"));
  // Without a link attached the option reads as OFF.
  const bool option = state.Hooks.Link != nullptr && state.Hooks.Link->LabModelOption();
  lblTORVELab.SetCaption(std::string("TORVE Lab: ") + (option ? "ON" : "OFF"));
  notesLabel.SetCaption(NotesText(state.CrLf));

  // The places are taken from the grid itself, so moving the grid in the constructor moves the
  // labels, notes and button with it.
  const double left = grid.Left();
  const double top = grid.Top();
  lblDCSLab.Move(left, top - lblDCSLab.Height(), lblDCSLab.Width(), lblDCSLab.Height());
  lblTORVELab.Move(left + gridWidth - lblTORVELab.Width(), top - lblTORVELab.Height(),
                   lblTORVELab.Width(), lblTORVELab.Height());
  lblLabModelErr.SetWidth(gridWidth);
  notesLabel.Move(left, top + 1.05 * gridHeight, gridWidth, notesLabel.Height());
  biasFrame.SetWidth(gridWidth + 2.5 * left);
  // The notes end at top + 1.05 grid heights + their own height, which leaves 0.7 of top less 0.05
  // of the grid height below them. With top 1080 and a grid of 1200 that is 696, enough for the
  // button of 360.
  biasFrame.SetHeight(gridHeight + 1.7 * top + notesLabel.Height());
  cmdHide.Move(left + gridWidth - cmdHide.Width(), top + 1.05 * gridHeight + notesLabel.Height(),
               cmdHide.Width(), cmdHide.Height());
  // Brings the frame in front of the window's other controls before it is shown.
  biasFrame.ZOrder(0);
  biasFrame.SetVisible(true);
}

}  // namespace torve::console
