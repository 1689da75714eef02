/*
 * Shows a controller's tags in a grid and lets the user add, change, delete, number and save them.
 * Edits go straight into controller_.tags, and FillGoalsGrid then sorts that table and writes the
 * grid anew, so tag i always stands in grid row i + 1 below two heading rows. DataChanged marks
 * unsaved work and decides whether closing asks to save. RecordLoadedTags keeps the counts and
 * names as they were read, and SaveTagData compares against them to decide whether the
 * controller's other files must be remapped to a new tag set.
 */
#include "torve/workbench/TagTableEditor.h"

#include <algorithm>

#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/common/ui/GridEditing.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Services.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/RemapControllerFiles.h"
#include "torve/workbench/TagOrder.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

using forms::Alignment;
using screens::ScreenScaleX;

// The two headings go into grid rows 0 and 1; `width` is multiplied by ScreenScaleX before use.
struct Column {
  const char* heading0;
  const char* heading1;
  Alignment alignment;
  double width;
};

// The index is the grid column. FillGoalsGrid lists its cells in the same order, so a column moved
// here must be moved there too.
constexpr Column kColumns[GoalsGridCols] = {
    {"VARIABLE", "NAME", Alignment::Left, 997.5},
    {"VARIABLE", "DESCRIPTION", Alignment::Left, 1596},
    {"ATTR.", "SP", Alignment::Center, 498.75},
    {"ATTR.", "DV", Alignment::Center, 498.75},
    {"ATTR.", "Ramp", Alignment::Center, 498.75},
    {"ATTR.", "Anlyz", Alignment::Center, 498.75},
    {"GOALS", "Safety", Alignment::Center, 498.75},
    {"GOALS", "Qual.", Alignment::Center, 498.75},
    {"GOALS", "Econ.", Alignment::Center, 498.75},
    {"SCALE", "ADD", Alignment::Right, 570},
    {"SCALE", "MULT", Alignment::Right, 570},
    {"", "XFORM", Alignment::Center, 570},
    {"TAG", "UNITS", Alignment::Left, 627},
    {"SORT", "#", Alignment::Center, 484.5},
};

constexpr forms::Color kMvColour = forms::RGB(255, 0, 0);
constexpr forms::Color kCvColour = forms::RGB(150, 150, 0);
constexpr forms::Color kDvColour = forms::RGB(0, 0, 255);
constexpr forms::Color kSortColour = forms::RGB(0, 170, 0);
// Shows at least one decimal and at most three: 1 appears as 1.0 and 0.25 as 0.25.
constexpr const char* kScalePattern = "###0.0##";
constexpr int kMaxShownRows = 18;
constexpr int kMaxShownRowsSmall = 15;

std::string Flag(char flag) {
  return std::string(1, flag);
}

void Warn(const std::string& text, ui::Buttons buttons = ui::Buttons::OK) {
  ui::MsgBox(forms::Env().Dialogs(), text, buttons, ui::Icon::Exclamation, common::WorkbenchTitle);
}

// Shows the faults of `table` under `heading`, one a line, in one box; true when there were any.
bool ReportTagTableFaults(const common::TagTable& table, const char* heading) {
  const auto faults = TagTableFaults(table);
  if (faults.empty()) return false;
  std::string text = heading;
  for (const std::string& fault : faults) text += "\r\n" + fault;
  Warn(text);
  return true;
}

}  // namespace

TagTableEditor::TagTableEditor(Workbench& workbench)
    : Form("TagTableEditor"),
      workbench_(workbench),
      controller_(workbench.controller),
      advanced_([this] {
        // The callback calls Show on this form, which cmdAdv_Click hides before it opens the other
        // editor.
        return std::make_unique<DisturbanceMvEditor>(
            controller_.tags, controller_.DataChanged, [this] { Show(); },
            workbench_.state.ActiveControllerFolder(), workbench_.state.OfflineDir / HelpFileName);
      }) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(cmdVarAdd, Click);
  TORVE_BIND(cmdVarChange, Click);
  TORVE_BIND(cmdVarDel, Click);
  TORVE_BIND(cmdRename, Click);
  TORVE_BIND(cmdAdv, Click);
  TORVE_BIND(CmdSort, Click);
  TORVE_BIND(tagGrid, Click);
  TORVE_BIND(tagGrid, KeyPress);
  TORVE_BIND(tagGrid, KeyDown);
  TORVE_BIND(tagGrid, DblClick);
  TORVE_BIND(tagGrid, GotFocus);
  TORVE_BIND(tagGrid, LeaveCell);
  TORVE_BIND(tagGrid, MouseUp);
  TORVE_BIND(tagGrid, Tab);
  TORVE_BIND(txtEdit, KeyDown);
  TORVE_BIND(txtEdit, Tab);
  TORVE_BIND(txtEdit, KeyPress);
  TORVE_BIND(AddSP, Click);
  TORVE_BIND(AddDV, Click);
  TORVE_BIND(AddIntg, Click);
  TORVE_BIND(AddAnaly, Click);
  TORVE_BIND(AddSafe, Click);
  TORVE_BIND(AddQual, Click);
  TORVE_BIND(AddEcon, Click);
  TORVE_BIND(transformButton, Click);
  TORVE_BIND(AddName, LostFocus);
  TORVE_BIND(scaleAddBox, LostFocus);
  TORVE_BIND(scaleMultBox, LostFocus);
  TORVE_BIND(cmdAddOK, Click);
  TORVE_BIND(cmdAddCancel, Click);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuPSetup, Click);
  TORVE_BIND(mnuPrintScreen, Click);
  TORVE_BIND(mnuPrintFile, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuCopy, Click);
  TORVE_BIND(mnuHelp, Click);
  SetCaption(GoalsCaption);
  LayOut();
}

// Built anew at each call, so it follows the controller that is active at that moment.
common::ControllerFiles TagTableEditor::Files() const {
  const ShellState& state = workbench_.state;
  return {state.ActiveControllerFolder(), state.ActiveController(), forms::Env().Dialogs(),
          forms::Env().Clock()};
}

void TagTableEditor::Form_Load() {
  controller_.DataChanged = false;
  AddInfo.SetVisible(false);
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  lblXform.SetVisible(true);
  transformButton.SetVisible(true);
  controllerNameLabel.SetCaption(common::TrimRight(workbench_.state.ActiveController()));
  SetUpGrid();
  // Must come before FillGoalsGrid, which sorts the table. The record then holds the order in
  // which the tags were read, and a save can tell that sorting has moved them.
  RecordLoadedTags();
  ReportTagTableFaults(controller_.tags, TagFaultsOnOpenText);
  if (controller_.tags.NumTags > 0) FillGoalsGrid();
  SetMousePointer(forms::MousePointer::Arrow);
}

void TagTableEditor::SetUpGrid() {
  const common::TagTable& t = controller_.tags;
  // One row a tag: an empty tag file leaves the counts of the table read before.
  SetTagRows(t.NumTags);
  tagGrid.SetCols(GoalsGridCols);
  tagGrid.SetFixedCols(0);
  for (int col = 0; col < GoalsGridCols; ++col) {
    // Headings, widths and alignments are set once here; FillGoalsGrid later changes only the
    // number of rows, the cells below the headings and their colours.
    const Column& c = kColumns[col];
    tagGrid.SetColWidth(col, c.width * ScreenScaleX);
    tagGrid.SetColAlignment(col, c.alignment);
    for (int row = 0; row < 2; ++row) {
      tagGrid.SetTextMatrix(row, col, row == 0 ? c.heading0 : c.heading1);
      tagGrid.SetAlignmentAt(row, col, col == 0 ? Alignment::Left : Alignment::Center);
    }
  }
  // Comes last because the grid's width is summed from the column widths set above.
  SizeGoalsGrid();
}

// The grid keeps at least one row that is not fixed: without tags the second heading row is one.
void TagTableEditor::SetTagRows(int tags) {
  const int rows = tags + 2;
  // The fixed rows are lowered before the row count, so the grid never has as many fixed rows as
  // rows. Going from 5 tags to none, rows becomes 2 and the fixed rows drop from 2 to 1 first;
  // going back to 5 gives 7 rows, 2 of them fixed.
  if (rows <= tagGrid.FixedRows()) tagGrid.SetFixedRows(rows - 1);
  tagGrid.SetRows(rows);
  tagGrid.SetFixedRows(std::min(2, rows - 1));
}

// Takes the baseline that SaveTagData compares with. Tags count from 1, and the entries past
// NumTags are emptied so that no name of a longer, earlier table remains.
void TagTableEditor::RecordLoadedTags() {
  const common::TagTable& t = controller_.tags;
  LoadedCounts = {t.NumMV, t.NumDV, t.NumCV};
  for (int i = 1; i <= common::MaxTags; ++i) {
    LoadedTagNames[i] = i <= t.NumTags ? t.Tags[i].TagName : std::string();
  }
}

// Every change to the table ends here. The rows depend on the tags standing in the order MV, CV,
// DV, and both the sort number and the colour of a row are worked out from its position in that
// order.
void TagTableEditor::FillGoalsGrid() {
  forms::HourglassPointer hourglass;
  common::TagTable& t = controller_.tags;
  // Comes before all reads below, since they rely on the sorted order and on the role counts.
  SortAndAlignTags(t);
  lastUpdateDateLabel.SetCaption(common::TrimRight(controller_.stamp.FileDate));
  SetTagRows(t.NumTags);
  for (int i = 1; i <= t.NumTags; ++i) {
    const common::Tag& tag = t.Tags[i];
    const int row = i + 1;
    const std::string cells[GoalsGridCols] = {tag.TagName,
                                              tag.TagDesc,
                                              Flag(tag.TagSpFlag),
                                              Flag(tag.TagDvFlag),
                                              Flag(tag.TagRampFlag),
                                              Flag(tag.TagAnalyzerFlag),
                                              Flag(tag.TagSafetyFlag),
                                              Flag(tag.TagQualityFlag),
                                              Flag(tag.TagEconFlag),
                                              textio::FormatNumber(tag.TagScaleAdd, kScalePattern),
                                              textio::FormatNumber(tag.TagScaleMult, kScalePattern),
                                              tag.TagTransform,
                                              tag.TagUnits,
                                              ""};
    for (int col = 0; col < GoalsGridCols; ++col) tagGrid.SetTextMatrix(row, col, cells[col]);
    // The number starts again at 1 in each role group. With 3 MVs and 4 CVs, tag 3 is MV 3, tag 5
    // is CV 5 - 3 = 2, and tag 8 is DV 8 - 3 - 4 = 1.
    const int sortNumber = i <= t.NumMV             ? i
                           : i <= t.NumMV + t.NumCV ? i - t.NumMV
                                                    : i - t.NumMV - t.NumCV;
    tagGrid.SetTextMatrix(row, SortNumberCol, textio::FormatNumber(sortNumber, "#0"));
    tagGrid.SetForeColorAt(row, SortNumberCol, kSortColour);
    tagGrid.SetForeColorAt(row, 0,
                           i <= t.NumMV             ? kMvColour
                           : i <= t.NumMV + t.NumCV ? kCvColour
                                                    : kDvColour);
  }
  mvCountLabel.SetCaption("MVs: " + textio::FormatNumber(t.NumMV, "#0"));
  cvCountLabel.SetCaption("CVs: " + textio::FormatNumber(t.NumCV, "#0"));
  dvCountLabel.SetCaption("DVs: " + textio::FormatNumber(t.NumDV, "#0"));
  SizeGoalsGrid();
}

// Fits the grid to its rows up to a limit of 18, or 15 on a small screen. It needs current role
// counts and column widths, so it runs after both are set.
void TagTableEditor::SizeGoalsGrid() {
  const common::TagTable& t = controller_.tags;
  const int all = t.NumMV + t.NumCV + t.NumDV;
  const int shown = std::min(all, screens::SmallScreen ? kMaxShownRowsSmall : kMaxShownRows);
  const bool allFit = shown >= all;
  double width = 0;
  for (int col = 0; col < GoalsGridCols; ++col) width += tagGrid.ColWidth(col);
  width += (allFit ? 62.7 : 213.75) * ScreenScaleX;
  // Height is counted in rows: 25 tags on a large screen show 18, which gives 21 row heights plus
  // a scaled margin.
  const double height = tagGrid.RowHeight(0) * (shown + 3) + 57 * ScreenScaleX;
  tagGrid.SetWidth(width);
  tagGrid.SetHeight(height);
  tagGrid.SetAllowUserResizing(!allFit);
  // The frame only ever grows in width, but its height follows the grid both ways.
  fraGrid.SetWidth(std::max(fraGrid.Width(), tagGrid.Left() + width + tagGrid.Left()));
  fraGrid.SetHeight(tagGrid.Top() + height + tagGrid.Left());
}

// Deleting needs the current cell in the name column of a tag row. The heading rows and an empty
// table are turned away, because row - 1 must be a tag number from 1 to NumTags.
void TagTableEditor::cmdVarDel_Click() {
  common::TagTable& t = controller_.tags;
  const int row = tagGrid.Row();
  if (tagGrid.Col() != 0 || row < 2 || row - 1 > t.NumTags) {
    Warn("Select TagName/Variable To Delete");
    return;
  }
  const int k = row - 1;
  if (ui::MsgBox(forms::Env().Dialogs(), "Verify - Delete Variable " + t.Tags[k].TagName,
                 ui::Buttons::YesNo, ui::Icon::Question,
                 common::WorkbenchTitle) != ui::Answer::Yes) {
    return;
  }
  // Closes the gap by moving the later tags down one. Deleting tag 2 of 4 moves 3 to 2 and 4 to 3,
  // then empties slot 4 so that no copy of the last tag is left behind.
  for (int i = k; i < t.NumTags; ++i) t.Tags[i] = t.Tags[i + 1];
  t.Tags[t.NumTags] = common::Tag{};
  --t.NumTags;
  FillGoalsGrid();
  controller_.DataChanged = true;
}

void TagTableEditor::tagGrid_Click() {
  forms::HourglassPointer hourglass;
  ClickedRow = tagGrid.MouseRow();
  ClickedCol = tagGrid.MouseCol();
}

// The cell is noted before the editor opens, because the edit may be committed after the grid's
// current cell has changed.
void TagTableEditor::tagGrid_KeyPress(int& keyAscii) {
  editRow_ = tagGrid.Row();
  editCol_ = tagGrid.Col();
  screens::GridEditStart(tagGrid, txtEdit, keyAscii);
}

// Delete opens the editor empty over the cell, for its new value.
void TagTableEditor::tagGrid_KeyDown(int& keyCode, int /*shift*/) {
  if (keyCode != forms::key::Delete || txtEdit.Visible()) return;
  // tagGrid_KeyPress takes its key by reference, so Back is passed in a local variable and the
  // caller's key code stays as it was.
  int empty = forms::key::Back;
  tagGrid_KeyPress(empty);
  txtEdit.SetText("");
}

void TagTableEditor::tagGrid_DblClick() {
  editRow_ = tagGrid.Row();
  editCol_ = tagGrid.Col();
  screens::GridEditStart(tagGrid, txtEdit, forms::key::Space);
}

// Focus coming back to the grid commits an open edit, and so does leaving the cell. Both test that
// the editor is visible, so an edit already committed is not taken twice.
void TagTableEditor::tagGrid_GotFocus() {
  if (txtEdit.Visible()) CommitGridEdit();
}

void TagTableEditor::tagGrid_LeaveCell() {
  if (txtEdit.Visible()) CommitGridEdit();
}

void TagTableEditor::txtEdit_KeyDown(int& keyCode, int /*shift*/) {
  screens::GridEditKeyDown(tagGrid, txtEdit, keyCode);
}

void TagTableEditor::tagGrid_Tab(bool forward, bool& kept) {
  kept = screens::TabToCell(tagGrid, forward);
}

// Tab ends the edit as leaving the editor for the grid does, then moves on from the cell.
void TagTableEditor::txtEdit_Tab(bool forward, bool& kept) {
  tagGrid.SetFocus();
  kept = screens::TabToCell(tagGrid, forward);
}

void TagTableEditor::txtEdit_KeyPress(int& keyAscii) {
  if (keyAscii == forms::key::Return) keyAscii = 0;
}

// Only the sort number column keeps what was typed, and only a number that lies within the tag's
// role group. The cell checked is the one the editor was opened over.
void TagTableEditor::CommitGridEdit() {
  const std::string typed = txtEdit.Text();
  // Hidden before anything else, so that a focus or cell event raised from here on finds no open
  // edit to commit.
  txtEdit.SetVisible(false);
  if (editCol_ != SortNumberCol) return;
  const common::TagTable& t = controller_.tags;
  // Grid rows lie one above tag numbers, hence the + 1. With 3 MVs and 4 CVs, rows 2 to 4 allow up
  // to 3, rows 5 to 8 up to 4, and later rows up to NumDV.
  const int largest = editRow_ <= t.NumMV + 1             ? t.NumMV
                      : editRow_ <= t.NumMV + t.NumCV + 1 ? t.NumCV
                                                          : t.NumDV;
  const auto number = SortNumberOf(typed);
  // Text that is no number is refused together with one out of range; the cell then keeps its old
  // number.
  if (!number || *number < 1 || *number > largest) {
    Warn("Please Enter a Numeric Value Between 1 and " + textio::FormatNumber(largest, "#0"),
         ui::Buttons::OKCancel);
    return;
  }
  // Only the grid takes the number, not the tag table. The next FillGoalsGrid writes numbers by
  // position over it.
  tagGrid.SetTextMatrix(editRow_, editCol_, typed);
  controller_.DataChanged = true;
}

// Writes the tag file first and touches the other controller files only once that has succeeded.
// Each early return leaves DataChanged set, so the work still counts as unsaved.
void TagTableEditor::SaveTagData() {
  const common::ControllerFiles files = Files();
  common::TagTable& t = controller_.tags;
  // A blank name or a tag without a role would be written as a blank CV, a repeated name would
  // make the models of two tags one.
  if (ReportTagTableFaults(t, TagFaultsOnSaveText)) return;
  int result = common::TagFileRefused;
  try {
    result = common::WriteTagFile(files, t, controller_.stamp);
  } catch (const common::FileError& error) {
    common::ShowErrorMessage(files.dialogs, error,
                             std::string("Save Tag Data for Controller ") + files.name);
    return;
  }
  // A refused table or a declined overwrite wrote nothing: the changes stay unsaved and the
  // other files keep the tag set they were written for.
  if (result != common::TagFileWritten) return;
  // The tag set is unchanged only if the three counts agree and each position holds the same name,
  // padding aside. Two tags that have changed places therefore count as a new set, while an edited
  // description or scale does not.
  bool sameTags = LoadedCounts == common::RoleCounts{t.NumMV, t.NumDV, t.NumCV};
  for (int i = 1; i <= t.NumTags && sameTags; ++i) {
    sameTags = common::TrimRight(t.Tags[i].TagName) == common::TrimRight(LoadedTagNames[i]);
  }
  if (!sameTags && RemapControllerFiles(files, controller_, controller_.ModelFileSelected)) {
    // The new set becomes the baseline only after the remapping has succeeded. Otherwise the old
    // one stays, and a later save still sees the difference.
    RecordLoadedTags();
  }
  controller_.DataChanged = false;
}

void TagTableEditor::Form_QueryUnload(int& cancel, int /*mode*/) {
  // While the add/change frame or a rename holds the grid, the window cannot close.
  if (!fraGrid.Enabled()) {
    cancel = 1;
    return;
  }
  if (!controller_.DataChanged) return;
  auto& dialogs = forms::Env().Dialogs();
  if (ui::MsgBox(dialogs, "CONFIRM - SAVE DATA", ui::Buttons::YesNo, ui::Icon::Question,
                 common::WorkbenchTitle) == ui::Answer::Yes) {
    forms::HourglassPointer hourglass;
    SaveTagData();
    return;
  }
  // Edits were made directly in the table, so giving them up means reading the tag file again.
  ui::MsgBox(dialogs, "Ignoring any and all data changes", ui::Buttons::OK, ui::Icon::Information,
             common::WorkbenchTitle);
  controller_.DataChanged = false;
  // A tag file that no longer reads has been reported; the table keeps what it holds.
  (void)OpenControllerFiles(workbench_, ControllerFilesUpTo::TagFile, controller_);
}

// PendingView is cleared before the main menu comes up; while the program is ending, no menu is
// shown.
void TagTableEditor::Form_Unload(int& /*cancel*/) {
  workbench_.state.PendingView = kNoView;
  if (!workbench_.state.Ending) workbench_.ShowMainMenu();
}

void TagTableEditor::cmdAdv_Click() {
  forms::SetHourglass(true);
  Hide();
  advanced_->Show();
}

void TagTableEditor::tagGrid_MouseUp(int button, int /*shift*/, float /*x*/, float /*y*/) {
  screens::PopupGridMenu(*this, mnuEdit, button);
}

void TagTableEditor::mnuCopy_Click() {
  screens::CopyGrid(tagGrid);
}

void TagTableEditor::mnuPSetup_Click() {
  screens::ShowPrinterSetup();
}

void TagTableEditor::mnuPrintScreen_Click() {
  screens::PrintScreenOrReport(*this);
}

void TagTableEditor::mnuPrintFile_Click() {
  screens::SaveScreenImage(*this, workbench_.state.ActiveControllerFolder());
}

void TagTableEditor::mnuHelp_Click() {
  screens::ShowHelpTopic(*this, GoalsHelpTopic, workbench_.state.OfflineDir / HelpFileName);
}

// The tags are read before the form is shown, since Form_Load fills the grid from the table. If
// they cannot be opened, the form stays closed and the user returns to the main menu, as after
// closing it.
void OpenGoals(Workbench& workbench) {
  if (!OpenControllerFiles(workbench, ControllerFilesUpTo::TagFile, workbench.controller)) {
    workbench.state.PendingView = kNoView;
    if (!workbench.state.Ending) workbench.ShowMainMenu();
    return;
  }
  workbench.goals->Show();
}

}  // namespace torve::workbench
