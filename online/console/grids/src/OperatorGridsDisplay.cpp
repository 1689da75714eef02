// The display refresh: every cell of the four grids, the titles, the banner, the status labels,
// the script frame and the controller list, from the in-memory state.

#include <stdexcept>

#include "torve/common/FileError.h"
#include "torve/common/Limits.h"
#include "torve/common/Text.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/console/grids/CellTexts.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/console/grids/OperatorGrids.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console::grids {
namespace {

// The number a failure without one of its own is shown with.
constexpr int kInvalidCallNumber = 5;
constexpr int kScriptWords = 100;
constexpr double kListPoints = 7;

bool Inactive(const std::string& quality, const std::string& status) {
  // Both codes are compared with their trailing blank, so "BAD" or "OFF" without it does not count
  // as inactive.
  return quality == "BAD " || status == "OFF ";
}

// The text colour of row `row` over its columns: grey for an inactive variable, else black with
// the column `valueCol` red above `high` and blue below `low`.
void ColourRow(forms::Grid& grid, int row, bool inactive, int valueCol = -1, float value = 0,
               float high = 0, float low = 0) {
  // Every column is recoloured first, so a red or blue left by an earlier refresh disappears once
  // the value is back in range.
  for (int c = 0; c < grid.Cols(); ++c) {
    grid.SetForeColorAt(row, c, inactive ? InactiveText : NormalText);
  }
  if (inactive || valueCol < 0) return;
  // A value equal to a limit stays black. With high 50 and low 10, 50 is black, 50.1 red and 9.9
  // blue. The low test comes last, so blue wins if both hold.
  if (value > high) grid.SetForeColorAt(row, valueCol, AboveText);
  if (value < low) grid.SetForeColorAt(row, valueCol, BelowText);
}

void SetName(forms::Grid& grid, int row, const std::string& name) {
  grid.SetTextMatrix(row, 0, name);
  grid.SetAlignmentAt(row, 0, forms::Alignment::Left);
}

// Suspends a grid's drawing while its cells are rewritten; a failing step leaves it suspended
// until a later pass completes it.
class Suspended {
 public:
  explicit Suspended(forms::Grid& grid) : grid_(grid) { grid_.SetRedraw(false); }
  void Resume() { grid_.SetRedraw(true); }

 private:
  forms::Grid& grid_;
};

}  // namespace

// The open edit is read before anything is rewritten and put back as the last step, when the cells
// have their new texts. The steps share one try block: the first one that throws ends the pass,
// the later ones keep what they showed before, and the failure goes to the banner.
void OperatorGrids::UpdateDisplay() {
  try {
    const std::optional<OpenEdit> edit = RememberOpenEdit();
    ShowTitles();
    ShowAlarm();
    ShowLinkState();
    FillCvGrid();
    FillMvGrid();
    FillDvGrid();
    FillTrajectoryGrid();
    ShowOptions();
    ShowScriptFrame();
    FillScriptDebugList();
    online::FindOnlineController(w_.state);
    // When the search for the controller has ended the program, the mode, status and list steps
    // are skipped and the edit is not reopened.
    if (w_.state.Ended) return;
    w_.UpdateControllerModes();
    ShowStatusLabels();
    FillControllerList();
    if (edit) ReopenEdit(*edit);
  } catch (const common::FileError& e) {
    ShowFailure(e.Number(), e.Description());
  } catch (const std::out_of_range& e) {
    // This handler must stand before the one for std::exception, the base class of
    // std::out_of_range, or the subscript number would never be shown.
    ShowFailure(common::ErrSubscript, e.what());
  } catch (const std::exception& e) {
    ShowFailure(kInvalidCallNumber, e.what());
  }
}

// The short refresh, which leaves the grids and any open editor alone. It has no handler of its
// own, so an exception from these steps reaches the caller, unlike in UpdateDisplay.
void OperatorGrids::UpdateStatus() {
  ShowAlarm();
  ShowLinkState();
  ShowStatusLabels();
}

void OperatorGrids::ShowFailure(int number, const std::string& description) {
  // A current alarm has priority over the failure text. A failure that is shown lasts until the
  // next ShowAlarm, which hides the banner or replaces its caption.
  if (!online::BannerText(w_.state).empty()) return;
  alarmBanner.SetCaption(textio::FormatNumber(number, ErrorNumberPattern) + ", " + description);
  alarmBanner.SetVisible(true);
}

std::optional<OperatorGrids::OpenEdit> OperatorGrids::RememberOpenEdit() {
  std::optional<OpenEdit> edit;
  for (int n = 1; n <= 4; ++n) {
    // One EditRow and EditCol pair serves all four editors, so a single edit can be remembered. If
    // more than one editor were visible, the highest number would win.
    if (EditorOf(n).Visible()) edit = OpenEdit{n, EditorOf(n).Text(), w_.EditRow, w_.EditCol};
  }
  return edit;
}

void OperatorGrids::ShowTitles() {
  // Name(0) supplies the titles, apart from the queue entries proper, which FillControllerList
  // counts from 1.
  const std::string name = common::TrimRight(w_.state.Queue.Name(0));
  const std::string title = ApplicationTitlePrefix + name;
  forms::SetApplicationTitle(title);
  w_.SetCaption(name + CaptionSuffix);
  // The title is also the instance the workbench looks for before it starts this controller.
  if (title != claimedTitle_) {
    // The claim on the former title is let go before the new one is tried. Refreshes with an
    // unchanged title skip this block and keep the claim they have.
    claim_.reset();
    claimedTitle_ = title;
    claim_ = forms::Env().Instances().TryClaim(title);
  }
}

// The alarm text with the notes held beside it (a file that cannot be written, ...).
void OperatorGrids::ShowAlarm() {
  const std::string alarm = online::BannerText(w_.state);
  if (alarm.empty()) {
    alarmBanner.SetVisible(false);
    return;
  }
  alarmBanner.SetCaption(alarm);
  alarmBanner.SetVisible(true);
}

void OperatorGrids::ShowLinkState() {
  const int entry = QueueIndex();
  // Entries count from 1; a lower index means the controller has no queue entry, and the link
  // labels then keep their texts.
  if (entry < 1) return;
  const online::OnlineState& state = w_.state;
  // Without a link hook the kind is empty, and the caption then begins with "Link:" in place of an
  // interface name.
  const std::string kind = w_.hooks.Link != nullptr ? w_.hooks.Link->InterfaceKind() : "";
  const LinkState link =
      LinkStateText(state.LinkControl.Switch(entry), state.LinkInput.Status(entry), kind);
  w_.linkStateLabel.SetCaption(link.caption);
  // Without trouble the label takes the colour of its frame, which also clears the warning colour
  // of an earlier refresh.
  w_.linkStateLabel.SetBackColor(link.trouble ? LinkTrouble : w_.statusFrame.BackColor());
  linkPeriodLabel.SetCaption(LinkPeriodPrefix +
                             textio::FormatNumber(state.LinkControl.Period(entry), PercentPattern) +
                             LinkPeriodSuffix);
}

// Variables count from 1 and rows 0 and 1 hold the headings, so variable i goes to row i + 1:
// three variables fill rows 2 to 4. The row count is not set here; LayOutColumns must have sized
// the grid for the displayed controller first.
void OperatorGrids::FillCvGrid() {
  forms::Grid& grid = w_.cvGrid;
  Suspended drawing(grid);
  const online::ControllerContext& c = w_.state.Displayed();
  const common::TagTable& tags = c.Tags;
  for (int i = 1; i <= tags.NumCV; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const common::CvTuning& t = c.Tuning.Cv[k];
    const common::CvProcess& p = c.Process.Cv[k];
    // The flags tested below belong to the tag found by this output's name, not to the tag at
    // position k.
    const common::Tag& tag = common::TagNamed(tags, tags.OutputNames[k]);
    const int row = i + 1;
    SetName(grid, row, tags.OutputNames[k]);
    const struct {
      int col;
      std::string text;
    } cells[] = {
        {1, ValueText(t.CvTargetHigh)},
        {2, ValueText(t.CvTargetLow)},
        {3, ValueText(p.CvProcessValue)},
        {4, ValueText(c.Results.CvModelValue[k])},
        {5, TuningText(c.Results.CvSteadyState[k])},
        {6, ValueText(c.Results.CvPredError[k])},
        {7, TuningText(t.CvPenaltyHigh)},
        {8, TuningText(t.CvPenaltyLow)},
        {9, TuningText(t.CvPenaltyRamp)},
        {10, p.CvStatus},
        {11, UpperLimitText(t.CvTargetHighHigh)},
        {12, LowerLimitText(t.CvTargetLowLow)},
        {13, TuningText(t.CvPenaltyHighHigh)},
        {14, TuningText(t.CvPenaltyLowLow)},
        {15, UpperLimitText(t.CvMaxDevHigh)},
        {16, UpperLimitText(t.CvMaxDevLow)},
        {17, p.CvQuality},
        {18, t.CvCritical},
        {19, UpperLimitText(t.CvValidHigh)},
        {20, LowerLimitText(t.CvValidLow)},
        {21, ValueText(w_.state.LabBiases.Of(k))},
        {22, LabSampleText(w_.state.LabSampleTime[k])},
    };
    for (const auto& cell : cells) grid.SetTextMatrix(row, cell.col, cell.text);
    // These cells are only ever marked here. The refresh does not turn them white again;
    // BlankDataRows does that when the grid is laid out.
    if (tag.TagAnalyzerFlag != 'X') {
      grid.SetBackColorAt(row, 21, NotApplicable);
      grid.SetBackColorAt(row, 22, NotApplicable);
    }
    if (tag.TagRampFlag != 'X') grid.SetBackColorAt(row, 9, NotApplicable);
    // Column 3, the process value, is the one coloured against the high and low targets.
    ColourRow(grid, row, Inactive(p.CvQuality, p.CvStatus), 3, p.CvProcessValue, t.CvTargetHigh,
              t.CvTargetLow);
  }
  drawing.Resume();
}

void OperatorGrids::FillMvGrid() {
  forms::Grid& grid = w_.mvGrid;
  Suspended drawing(grid);
  const online::ControllerContext& c = w_.state.Displayed();
  const common::TagTable& tags = c.Tags;
  // Rest points apply only with more MVs than CVs: with 4 MVs and 3 CVs the cells stay open, with
  // 3 and 3 columns 17 and 18 are marked on every row.
  const bool noRestPoints = tags.NumMV <= tags.NumCV;
  for (int i = 1; i <= tags.NumMV; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const common::MvTuning& t = c.Tuning.Mv[k];
    const common::MvProcess& p = c.Process.Mv[k];
    // The setpoint fills column 3 and is also the value coloured against the move limits at the
    // end of the row.
    const float setpoint = p.MvSetpointInitial;
    const int row = i + 1;
    SetName(grid, row, tags.InputNames[k]);
    const struct {
      int col;
      std::string text;
    } cells[] = {
        {1, ValueText(t.MvLimitHigh)},
        {2, ValueText(t.MvLimitLow)},
        {3, ValueText(setpoint)},
        {4, ValueText(c.Results.MvLastMove[k])},
        {5, ValueText(c.Results.MvSteadyState[k])},
        {6, ValueText(t.MvMoveSize)},
        {7, TuningText(t.MvMoveCost)},
        {8, TuningText(t.MvMovePenalty)},
        {9, p.MvMode},
        {10, AntiWindupText(p.MvAntiWindup)},
        {11, p.MvStatus},
        {12, p.MvQuality},
        {13, t.MvCritical},
        {14, UpperLimitText(t.MvValidHigh)},
        {15, LowerLimitText(t.MvValidLow)},
        {16, ActionText(t.MvAction)},
        {17, t.MvRestPoint},
        {18, TuningText(t.MvRestValue)},
    };
    for (const auto& cell : cells) grid.SetTextMatrix(row, cell.col, cell.text);
    if (noRestPoints) grid.SetBackColorAt(row, 17, NotApplicable);
    // The text is trimmed because it may carry trailing blanks. "NO" marks only the rest value;
    // column 17 stays open so that the choice itself still reads as applicable.
    if (noRestPoints || common::TrimRight(t.MvRestPoint) == "NO") {
      grid.SetBackColorAt(row, 18, NotApplicable);
    }
    ColourRow(grid, row, Inactive(p.MvQuality, p.MvStatus), 3, setpoint, t.MvLimitHigh,
              t.MvLimitLow);
  }
  drawing.Resume();
}

void OperatorGrids::FillDvGrid() {
  const online::ControllerContext& c = w_.state.Displayed();
  const common::TagTable& tags = c.Tags;
  // Without DVs the layout leaves one blank row in a disabled grid; returning before the drawing
  // is suspended leaves it untouched.
  if (tags.NumDV < 1) return;
  forms::Grid& grid = w_.dvGrid;
  Suspended drawing(grid);
  for (int i = 1; i <= tags.NumDV; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const common::DvTuning& t = c.Tuning.Dv[k];
    const common::DvProcess& p = c.Process.Dv[k];
    const int row = i + 1;
    // InputNames lists the MVs first and the DVs after them: with 4 MVs, DV 1 is InputNames[5].
    SetName(grid, row, tags.InputNames[static_cast<std::size_t>(tags.NumMV + i)]);
    grid.SetTextMatrix(row, 1, ValueText(p.DvProcessValue));
    grid.SetTextMatrix(row, 2, p.DvStatus);
    grid.SetTextMatrix(row, 3, p.DvQuality);
    grid.SetTextMatrix(row, 4, t.DvCritical);
    grid.SetTextMatrix(row, 5, UpperLimitText(t.DvValidHigh));
    grid.SetTextMatrix(row, 6, LowerLimitText(t.DvValidLow));
    // No value column is passed, so a DV row is either grey or black throughout, never red or
    // blue.
    ColourRow(grid, row, Inactive(p.DvQuality, p.DvStatus));
  }
  drawing.Resume();
}

void OperatorGrids::FillTrajectoryGrid() {
  forms::Grid& grid = w_.tuningGrid;
  Suspended drawing(grid);
  const common::TuningData& tuning = w_.state.Displayed().Tuning;
  // Point i goes to row i + 1. The layout gives this grid 17 rows, so 15 are free below the two
  // headings; a larger TrajectoryPoints needs more rows there.
  for (int i = 1; i <= common::TrajectoryPoints; ++i) {
    const auto k = static_cast<std::size_t>(i);
    grid.SetTextMatrix(i + 1, 0,
                       textio::FormatNumber(tuning.TrajectoryTime[k], TrajectoryTimePattern));
    grid.SetTextMatrix(i + 1, 1,
                       textio::FormatNumber(tuning.TrajectoryPenalty[k], TrajectoryShownPattern));
  }
  drawing.Resume();
}

void OperatorGrids::ShowOptions() {
  const common::TuningData& tuning = w_.state.Displayed().Tuning;
  // Clears the options that are not chosen before setting the chosen one. With -1 both are
  // cleared, so a tuning value that matches neither option shows no choice.
  const auto choose = [](forms::ControlArray<forms::OptionButton>& options, int chosen) {
    for (int i = 0; i < 2; ++i) {
      if (i != chosen) options[i].SetValue(false);
    }
    if (chosen >= 0) options[chosen].SetValue(true);
  };
  // The stored codes are not the option indexes: SolutionPass 1 selects option 0, 0 selects option
  // 1, and other values select none.
  choose(solutionOptions, tuning.SolutionPass == 1 ? 0 : tuning.SolutionPass == 0 ? 1 : -1);
  // Here -1 selects "Small Moves" and 1 selects "OverDamped"; 0 leaves both clear.
  choose(moveSuppressionOptions, tuning.MoveSuppressionType == -1  ? 0
                                 : tuning.MoveSuppressionType == 1 ? 1
                                                                   : -1);
}

void OperatorGrids::ShowScriptFrame() {
  const auto word = [this](int n) {
    // The hook is optional; without it a default ScriptWord is shown, so the labels are still
    // written.
    return w_.hooks.ScriptWordAt ? w_.hooks.ScriptWordAt(n) : ScriptWord{};
  };
  // C1 and C2 are the counters of words 1 and 2, while F1 and B1 are the flag and the buffer of
  // word 1.
  lblScriptKount[0].SetCaption(textio::FormatNumber(word(1).counter, ScriptCounterPattern));
  lblScriptKount[1].SetCaption(textio::FormatNumber(word(2).counter, ScriptCounterPattern));
  lblScriptFlag[0].SetCaption(word(1).flag ? "True" : "False");
  lblScriptBuf[0].SetCaption(textio::FormatNumber(word(1).buffer, ScriptBufferPattern));
}

void OperatorGrids::FillScriptDebugList() {
  // A hidden list is not refilled, which spares each refresh the reading of 100 words; its old
  // lines stay until a refresh finds it visible.
  if (!lstDebugScript.Visible()) return;
  lstDebugScript.Clear();
  lstDebugScript.AddItem(online::GeneralDate(forms::Env().Clock().Now()));
  lstDebugScript.AddItem(" ");
  lstDebugScript.AddItem(DebugHeading);
  for (int n = 1; n <= kScriptWords; ++n) {
    const ScriptWord word = w_.hooks.ScriptWordAt ? w_.hooks.ScriptWordAt(n) : ScriptWord{};
    lstDebugScript.AddItem(ScriptDebugLine(n, word.flag, word.counter, word.buffer));
  }
}

void OperatorGrids::ShowStatusLabels() {
  ShowEntryLabels(LastRunPrefix);
  ShowClock(false);
}

void OperatorGrids::FillControllerList() {
  const online::OnlineState& state = w_.state;
  forms::ListBox& list = w_.controllerList;
  list.Clear();
  // Without a configured font name the list keeps the font it has.
  if (!state.DisplayFontName.empty()) list.SetFont(state.DisplayFontName, kListPoints, false);
  // Entries are added in queue order from 1, so queue entry e stands at list position e - 1 when
  // counted from 0.
  for (int e = 1; e <= state.Queue.Count(); ++e) {
    const auto k = static_cast<std::size_t>(e);
    list.AddItem(ControllerListEntry(state.Queue.Name(k), state.Queue.StartFlag(k),
                                     state.Queue.Countdown(k), state.Queue.PredictFlag(k)));
  }
}

void OperatorGrids::ReopenEdit(const OpenEdit& edit) {
  forms::Grid& grid = GridOf(edit.grid);
  forms::TextBox& editor = EditorOf(edit.grid);
  // A new layout may have shrunk the grid since the edit was remembered. With 6 rows left, an edit
  // in row 6 has no cell any more, and its text is dropped.
  if (edit.row >= grid.Rows() || edit.col >= grid.Cols()) return;
  // The editor is hidden while the program makes the cell under edit current again, so that this
  // move commits nothing into another cell; then it shows the remembered text over that cell.
  editor.SetVisible(false);
  grid.SetRow(edit.row);
  grid.SetCol(edit.col);
  w_.EditRow = edit.row;
  w_.EditCol = edit.col;
  editor.SetText(edit.text);
  editor.SetVisible(true);
  editor.SetFocus();
}

}  // namespace torve::console::grids
