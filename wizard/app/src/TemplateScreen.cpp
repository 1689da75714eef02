/*
 * Lists the template folders, loads the chosen template's tags into three grids, lets the user
 * edit new names and descriptions there, and clones the controller from the result. The grids are
 * the working copy: FillGrids writes them from the shared tag table, EditCell changes only them,
 * and TakeGrids copies them back when saving. rowTags_ links each grid row to its tag in both
 * directions of that trip. Roles 0, 1 and 2 stand for the MV, CV and DV grids throughout. saving_
 * blocks choosing, editing and a second save while the clone's pauses let events through.
 */
#include "torve/wizard/TemplateScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "torve/common/ControllerName.h"
#include "torve/common/Limits.h"
#include "torve/common/TagNameRules.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/wizard/CloneController.h"
#include "torve/wizard/Cloning.h"

namespace torve::wizard {
namespace {

using forms::RGB;

constexpr forms::Color kLightYellow = RGB(255, 255, 192);
constexpr forms::Color kRed = RGB(255, 0, 0);
constexpr forms::Color kWhite = RGB(255, 255, 255);
constexpr forms::Color kYellow = RGB(255, 255, 0);
// Widths before scaling, in column order. They add up to 5985, which leaves 270 of the 6255 wide
// grids free.
constexpr double kColumnTwips[4] = {570, 1425, 2565, 1425};
constexpr const char* kDescriptionHeadings[3] = {
    "Safety - Tag Description", "Quality - Tag Description", "Disturbance - Tag Description"};
// The two editable columns are the last ones, and EditCell depends on it: it turns away every
// column below kDescColumn, that is the row number and the old name.
constexpr int kNameColumn = 3;
// A grid keeps one row below its headings even without tags (the heading row is fixed); the row
// is blank and not editable.
constexpr int kEmptyGridRows = 2;
constexpr int kDescColumn = 2;

void Tell(const std::string& text) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, ui::Icon::None, kWizardTitle);
}

// A role other than 0 or 1 is taken as the disturbance role, so callers pass 0 to 2 only.
bool InRole(const WizardTag& tag, int role) {
  return role == 0 ? tag.IsMv() : role == 1 ? tag.IsCv() : tag.IsDv();
}

}  // namespace

TemplateScreen::TemplateScreen(WizardState& state) : Form("TemplateScreen"), state_(state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(templateList, Click);
  TORVE_BIND(templateList, KeyPress);
  TORVE_BIND(mvGrid, Click);
  TORVE_BIND(cvGrid, Click);
  TORVE_BIND(dvGrid, Click);
  TORVE_BIND(mvGrid, KeyPress);
  TORVE_BIND(cvGrid, KeyPress);
  TORVE_BIND(dvGrid, KeyPress);
  TORVE_BIND(controllerNameBox, LostFocus);
  TORVE_BIND(mnuSave, Click);
  TORVE_BIND(mnuExit, Click);
  TORVE_BIND(mnuHelp, Click);
  TORVE_BIND(blinkTimer, Timer);
  // The three grids' headings read alike: each is named for the tags it holds.
  mvGrid.SetAccessibleName("Manipulated variables");
  cvGrid.SetAccessibleName("Controlled variables");
  dvGrid.SetAccessibleName("Disturbance variables");
  Layout();
}

// The order here has to match kDescriptionHeadings, InRole, the counts in FillGrids and the
// numbers the header's grid handlers pass. The index is not checked.
forms::Grid& TemplateScreen::GridOf(int role) {
  forms::Grid* grids[3] = {&mvGrid, &cvGrid, &dvGrid};
  return *grids[role];
}

void TemplateScreen::Layout() {
  SetCaption("TORVEWIZ - Controller Template");
  Move(0, 0, 10320, 6600);
  const forms::Font bold{"MS Sans Serif", 9.75, true};
  templatesLabel.Move(240, 150, 3765, 315);
  templatesLabel.SetCaption("TORVE Configuration Templates");
  // Caption, colour and visibility are set back here because a load that found no templates turns
  // the label red, changes its text and lets the timer blink it, perhaps leaving it hidden.
  templatesLabel.SetBackColor(BackColor());
  templatesLabel.SetVisible(true);
  templateList.Move(240, 465, 3525, 1020);
  templateList.SetVisible(true);
  // Takes exactly the list's place; Form_Load shows one or the other.
  templateFolderLabel.Move(240, 465, 3525, 1020);
  templateFolderLabel.SetVisible(false);
  controllerNameLabel.Move(4470, 150, 2370, 300);
  controllerNameLabel.SetCaption("Enter Controller Name");
  controllerNameBox.Move(4485, 450, 2370, 345);
  for (forms::Control* control : std::initializer_list<forms::Control*>{
           &templatesLabel, &templateList, &controllerNameLabel, &controllerNameBox}) {
    control->SetFont(bold);
  }
  for (forms::Control* control :
       std::initializer_list<forms::Control*>{&templateList, &controllerNameBox}) {
    control->SetBackColor(kLightYellow);
    control->SetForeColor(kRed);
  }
  cloneProgress.Move(4485, 870, 3030, 315);
  // The range ends at the last clone step's progress, so the bar is full when that step is
  // reported.
  cloneProgress.SetRange(0, static_cast<int>(kCloneSteps.back().progress));
  cloneStepLabel.Move(4485, 1260, 3045, 300);
  cloneStepLabel.SetBackColor(kWhite);
  cloneStepLabel.SetForeColor(kRed);
  cloneStepLabel.SetBorder(true);
  mvGrid.Move(240, 1620, 6255, 1680);
  cvGrid.Move(240, 3405, 6255, 1755);
  dvGrid.Move(240, 5265, 6255, 1215);
}

void TemplateScreen::Form_Load() {
  Layout();  // every opening stretches the design afresh, not the last opening's sizes
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  unsavedChanges_ = false;
  cloneProgress.SetValue(0);
  cloneProgress.SetVisible(false);
  cloneStepLabel.SetVisible(false);
  // The name box and grids stay hidden until a template is chosen; templateList_Click and
  // FillGrids show them.
  for (forms::Control* control : std::initializer_list<forms::Control*>{
           &controllerNameLabel, &controllerNameBox, &mvGrid, &cvGrid, &dvGrid}) {
    control->SetVisible(false);
  }
  // The form outlives its unloading: the last opening's controller name goes with it.
  controllerNameBox.SetText("");
  templateList.Clear();
  blinkTimer.SetEnabled(false);
  std::error_code error;
  if (const auto folder = fs::FindFolder(TemplateFolder())) {
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing, so it ends in the "No Templates" branch below like a missing one. Plain files are
    // passed over, since each template is a folder.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
      if (entry.is_directory(error)) templateList.AddItem(entry.path().filename().string());
    }
  }
  if (templateList.ListCount() == 0) {
    templatesLabel.SetCaption("No TORVE Configuration Templates Found - Please Exit");
    templatesLabel.SetBackColor(kRed);
    templateList.SetVisible(false);
    templateFolderLabel.SetCaption("Templates are looked for in the folder " +
                                   TemplateFolder().string());
    templateFolderLabel.SetVisible(true);
    blinkTimer.SetEnabled(true);
  }
  SetUpGrids();
  // The name is shared with the DMC screen, so one entered there must not carry over into this
  // opening.
  state_.NewControllerName.clear();
}

// Leaves each grid with its headings and one blank row. It runs on loading and again from
// FillGrids, so nothing of the template shown before remains.
void TemplateScreen::SetUpGrids() {
  for (int role = 0; role < 3; ++role) {
    forms::Grid& grid = GridOf(role);
    grid.Clear();
    grid.SetCols(4);
    grid.SetRows(kEmptyGridRows);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    for (int col = 0; col < 4; ++col) {
      // Rounded to a whole number: at a scale of 1.5, a 1425 column becomes 2137.5 and is set to
      // 2138.
      grid.SetColWidth(col, std::round(screens::ScreenScaleX * kColumnTwips[col]));
    }
    grid.SetTextMatrix(0, 0, "No.");
    grid.SetTextMatrix(0, 1, "Tag Name");
    grid.SetTextMatrix(0, kDescColumn, kDescriptionHeadings[role]);
    grid.SetTextMatrix(0, kNameColumn, "New Tag Name");
  }
}

std::filesystem::path TemplateScreen::TemplateFolder() const {
  return state_.OfflineDir / "template";
}

void TemplateScreen::templateList_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return) return;
  keyAscii = 0;
  templateList.ChooseCurrentEntry();
}

void TemplateScreen::templateList_Click() {
  if (saving_ || templateList.ListIndex() < 0) return;
  templateName_ = templateList.List(templateList.ListIndex());
  // Choosing a template already counts as a change, so leaving by the Exit menu asks first even
  // when no cell was edited.
  unsavedChanges_ = true;
  // The folder and the tag file share the template's name: for "ABC" this is template/ABC/ABC.tv1
  // under OfflineDir.
  const auto tagFile = TemplateFolder() / templateName_ / (templateName_ + ".tv1");
  auto problem = ReadTemplateTagFile(fs::NameForWriting(tagFile), state_.Table);
  if (!problem) problem = TemplateProblem(state_.Table);
  if (problem) {
    // A failed read or check may leave tags in the table; emptying it makes the FillGrids call
    // below show blank grids instead of an unusable template.
    state_.Table = WizardTagTable{};
    Tell("Template " + templateName_ + " Cannot Be Used: " + *problem);
  }
  controllerNameLabel.SetVisible(true);
  controllerNameBox.SetVisible(true);
  FillGrids();
}

void TemplateScreen::FillGrids() {
  const int counts[3] = {state_.Table.NumMV, state_.Table.NumCV, state_.Table.NumDV};
  SetUpGrids();
  for (int role = 0; role < 3; ++role) {
    forms::Grid& grid = GridOf(role);
    rowTags_[role].clear();
    // One row more than the tags, for the heading: 5 tags give 6 rows, and no tags give max(1, 2)
    // = 2. The rows are sized from the table's counts but filled below by each tag's role, so the
    // two have to agree.
    grid.SetRows(std::max(counts[role] + 1, kEmptyGridRows));
    // Only the disturbance grid is hidden when it has no tags; the other two are always shown.
    grid.SetVisible(role != 2 || counts[role] > 0);
  }
  for (int i = 0; i < static_cast<int>(state_.Table.Tags.size()); ++i) {
    const WizardTag& tag = state_.Table.Tags[i];
    for (int role = 0; role < 3; ++role) {
      if (!InRole(tag, role)) continue;
      forms::Grid& grid = GridOf(role);
      rowTags_[role].push_back(i);
      // Taken after the push, so row r belongs to rowTags_[role][r - 1]. With tags MV, CV, MV in
      // the table, mvGrid's rows 1 and 2 stand for tags 0 and 2, and cvGrid's row 1 for tag 1.
      const int row = static_cast<int>(rowTags_[role].size());
      grid.SetTextMatrix(row, 0, std::to_string(row));
      grid.SetTextMatrix(row, 1, tag.TagName);
      grid.SetTextMatrix(row, kDescColumn, tag.TagDesc);
      // The new name starts as the old one, so a tag left unedited keeps its name.
      grid.SetTextMatrix(row, kNameColumn, tag.TagName);
      grid.SetBackColorAt(row, kDescColumn, kWhite);
      grid.SetBackColorAt(row, kNameColumn, kWhite);
    }
  }
}

void TemplateScreen::EditClickedCell(int role) {
  // Uses the cell under the mouse, not the grid's current cell, so that a click on a heading is
  // seen as one and dropped by EditCell.
  forms::Grid& grid = GridOf(role);
  EditCell(role, grid.MouseRow(), grid.MouseCol());
}

void TemplateScreen::EditCurrentCell(int role, int& keyAscii) {
  // Control keys other than Return, such as Tab (9) and Escape (27), are left in keyAscii for the
  // grid. The key is copied before it is zeroed because keyAscii is a reference.
  if (keyAscii != forms::key::Return && keyAscii < forms::key::Space) return;
  const int typed = keyAscii;
  keyAscii = 0;
  forms::Grid& grid = GridOf(role);
  EditCell(role, grid.Row(), grid.Col(), typed);
}

void TemplateScreen::EditCell(int role, int row, int col, int typedKey) {
  forms::Grid& grid = GridOf(role);
  // Compared with rowTags_ and not with the grid's row count, because a grid without tags still
  // has one blank row that stands for no tag.
  if (saving_ || row < 1 || row > static_cast<int>(rowTags_[role].size()) || col < kDescColumn) {
    return;
  }
  grid.SetRow(row);
  grid.SetCol(col);
  const bool isName = col == kNameColumn;
  std::string proposed = grid.TextMatrix(row, col);
  // A blank new name falls back to the old name in column 1, so the box offers something usable.
  if (isName && common::TrimRight(proposed).empty()) proposed = grid.TextMatrix(row, 1);
  // A character typed on the cell is the first of the new text, the keys after it add to it;
  // Return, a space or a click shows the proposed text. A blank answer or Cancel keeps that.
  const std::string prompt = isName ? "Enter New Tag Name" : "Enter Revised Tag Description";
  auto& dialogs = forms::Env().Dialogs();
  const auto answer =
      typedKey > forms::key::Space
          ? dialogs.AskTypedText(prompt, kWizardTitle,
                                 std::string(1, static_cast<char>(typedKey & 0xFF)))
          : dialogs.AskText(prompt, kWizardTitle, proposed);
  // Cancel and a blank answer both end up as the proposed text, which then passes the same checks
  // as a typed one. A description with nothing to propose leaves the cell untouched.
  std::string text = answer.value_or("");
  if (common::TrimRight(text).empty()) text = proposed;
  if (!isName && common::TrimRight(text).empty()) return;
  const std::string trimmed = common::TrimRight(text);
  if (isName) {
    // Every problem found is told, one message each, before the edit is dropped; the cell keeps
    // its former text.
    const auto problems = common::TagNameCharacterProblems(trimmed);
    for (const std::string& message : problems) Tell(message);
    if (!problems.empty()) return;
  } else if (common::DescriptionHasQuote(trimmed)) {
    Tell(common::DescriptionQuoteText);
    return;
  }
  // Cut only after the checks, so a forbidden character beyond the width is still reported. A
  // shorter text is kept whole.
  text = text.substr(0, isName ? common::TagNameWidth : common::TagDescWidth);
  grid.SetTextMatrix(row, col, text);
  grid.SetBackColorAt(row, col, common::TrimRight(text).empty() ? kYellow : kWhite);
  unsavedChanges_ = true;
}

void TemplateScreen::CheckNameBox() {
  // Stored before the blank test on purpose of order: a blank box leaves a blank shared name, and
  // Save relies on that to stop.
  state_.NewControllerName = controllerNameBox.Text();
  if (common::TrimRight(state_.NewControllerName).empty()) {
    Tell("Controller Name Cannot Be Blank");
    return;
  }
  state_.NewControllerName = common::TakeControllerName(state_.NewControllerName);
  controllerNameBox.SetText(state_.NewControllerName);
  unsavedChanges_ = true;
}

void TemplateScreen::controllerNameBox_LostFocus() {
  // Save calls CheckNameBox itself, so a loss of focus during saving must not check the box and
  // change the name a second time.
  if (!saving_) CheckNameBox();
}

bool TemplateScreen::TakeGrids() {
  for (int role = 0; role < 3; ++role) {
    forms::Grid& grid = GridOf(role);
    for (int row = 1; row <= static_cast<int>(rowTags_[role].size()); ++row) {
      // Rows start at 1 below the heading and rowTags_ at 0, hence row - 1.
      WizardTag& tag = state_.Table.Tags[rowTags_[role][row - 1]];
      for (const int col : {kDescColumn, kNameColumn}) {
        const std::string text = grid.TextMatrix(row, col);
        if (common::TrimRight(text).empty()) {
          // Makes the blank cell current and yellow so the user finds it. Tags before it have
          // already been copied by then; the next save copies all rows again from the start.
          grid.SetRow(row);
          grid.SetCol(col);
          grid.SetBackColorAt(row, col, kYellow);
          Tell("Date Cell is Empty - Please Reenter");
          return false;
        }
        (col == kDescColumn ? tag.NewTagDesc : tag.NewTagName) = common::FixedWidth(
            text, col == kDescColumn ? common::TagDescWidth : common::TagNameWidth);
      }
    }
  }
  // Has to follow the loops: it compares the new names in the table, which are complete only once
  // all three grids are copied.
  if (NewNamesRepeat(state_.Table)) {
    Tell(common::DuplicateTagNameText);
    return false;
  }
  return true;
}

void TemplateScreen::mnuSave_Click() {
  // Without a chosen template there is nothing to clone. The saving_ test keeps an event let
  // through by a pause from starting a second save.
  if (saving_ || templateName_.empty()) return;
  // The screen takes no input while Save runs: its pauses let window events through.
  saving_ = true;
  SetEnabled(false);
  Save();
  SetEnabled(true);
  saving_ = false;
}

// Checks the name box, then the grids, then that a name is really there, and only then starts the
// clone. TakeGrids has to succeed first because CloneController gets its new names and
// descriptions through the table.
void TemplateScreen::Save() {
  CheckNameBox();
  cloneProgress.SetValue(0);
  cloneProgress.SetVisible(true);
  cloneStepLabel.SetCaption("");
  cloneStepLabel.SetVisible(true);
  if (!TakeGrids()) return;
  const std::string name = common::TrimRight(state_.NewControllerName);
  if (name.empty()) {
    Tell("Controller Name Cannot Be Blank - Please Reenter");
    return;
  }
  const CloneOutcome outcome = CloneController(state_.OfflineDir, templateName_, name, state_.Table,
                                               forms::Env().Clock().Now(), forms::Env().Dialogs(),
                                               [this](int progress, const std::string& status) {
                                                 cloneProgress.SetValue(progress);
                                                 cloneStepLabel.SetCaption(status);
                                                 // Pauses after each reported step so its text can be
                                                 // read; window events run meanwhile, which is why
                                                 // mnuSave_Click disables the screen first.
                                                 screens::Wait(0.5f);
                                               });
  // Completed clears the flag, so Exit no longer asks. Failed sets it and takes the bar away. Any
  // other outcome leaves the flag and the bar as they are.
  if (outcome == CloneOutcome::Completed) {
    unsavedChanges_ = false;
  } else if (outcome == CloneOutcome::Failed) {
    unsavedChanges_ = true;
    cloneProgress.SetValue(0);
    cloneProgress.SetVisible(false);
  }
}

void TemplateScreen::mnuExit_Click() {
  if (unsavedChanges_ &&
      ui::MsgBox(forms::Env().Dialogs(), "Changes Will Not Be Saved - Exit?", ui::Buttons::OKCancel,
                 ui::Icon::None, kWizardTitle) != ui::Answer::OK) {
    return;
  }
  Unload();
}

void TemplateScreen::mnuHelp_Click() {
  ShowWizardHelp(state_);
}

void TemplateScreen::blinkTimer_Timer() {
  // Runs only after a load that found no templates; the next Form_Load stops the timer and Layout
  // makes the label visible again.
  templatesLabel.SetVisible(!templatesLabel.Visible());
}

}  // namespace torve::wizard
