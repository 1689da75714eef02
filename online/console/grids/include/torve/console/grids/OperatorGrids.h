#pragma once
// The four operator grids of the main window OnlineMainWindow (CV, MV, DV and trajectory time
// penalties) with their in-cell editors, and the labels, script frame and option buttons the
// display refresh writes: the layout for the displayed controller (InitGrids), the refresh of every
// cell and label (UpdateDisplay), the toggles, the editing with its checks, and the copy.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ui/CellEditSession.h"
#include "torve/console/ConsoleServices.h"
#include "torve/console/grids/GridColumns.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/Services.h"
#include "torve/forms/TextBox.h"

namespace torve::console {

class OnlineMainWindow;

namespace grids {

class OperatorGrids {
 public:
  // Adds the editors and labels to `window`, which must have built its grids and frames.
  explicit OperatorGrids(OnlineMainWindow& window);
  ~OperatorGrids();
  OperatorGrids(const OperatorGrids&) = delete;
  OperatorGrids& operator=(const OperatorGrids&) = delete;

  forms::TextBox txtEdit1;
  forms::TextBox txtEdit2;
  forms::TextBox txtEdit3;
  forms::TextBox txtEdit4;
  forms::Label dateLabel;
  forms::Label timeLabel;
  forms::Label lblSF;  // service factor
  forms::Label linkPeriodLabel;
  forms::Label alarmBanner;
  forms::Frame scriptFrame;  // "Script"
  forms::ControlArray<forms::Label> scriptCountNames;
  forms::ControlArray<forms::Label> lblScriptKount;
  forms::ControlArray<forms::Label> lblScriptFlag;
  forms::ControlArray<forms::Label> lblScriptBuf;
  forms::Frame fraSolution;
  forms::ControlArray<forms::OptionButton> solutionOptions;
  forms::Frame fraMoves;
  forms::ControlArray<forms::OptionButton> moveSuppressionOptions;
  forms::ListBox lstDebugScript;

  // Lays the grids out for the displayed controller, sets the status labels and refreshes.
  void InitGrids();
  // Brings every grid cell and label up to date; a step that fails ends the pass and, without an
  // alarm showing, puts its error into the banner.
  void UpdateDisplay();
  // Brings the status labels up to date (the banner, the link state, the mode, last-run and
  // service-factor labels, the date and time), no grid.
  void UpdateStatus();
  // Grid n (1..4) as text on the clipboard; nothing for a disabled grid.
  void CopyGridToClipboard(int n);

  forms::Grid& GridOf(int n);
  forms::TextBox& EditorOf(int n);

 private:
  struct OpenEdit {
    int grid;
    std::string text;
    int row;
    int col;
  };

  void Design();
  void AttachGrid(int n);
  void ToggleGridCell(int n);
  // Flips the rest point of the MV on `row` in the grid, within the number of rest points allowed;
  // returns the word its tuning row takes.
  std::string FlipRestPoint(int row);
  bool MayOpen(int n, int row, int col);
  bool CheckCommit(int n, int row, int col, std::string& text);
  int QueueIndex() const;

  void SetLayoutLabels();
  // The mode, last-run and service-factor labels of the displayed controller's queue entry (kept
  // as they are without an entry), and the date and time labels.
  void ShowEntryLabels(const char* lastRunPrefix);
  void ShowClock(bool shortYear);
  void LayOutColumns(OperatorGrid grid, int rows);
  void SizeTrajectoryFrame();
  void AlignScriptLabels();

  std::optional<OpenEdit> RememberOpenEdit();
  void ShowTitles();
  void ShowAlarm();
  void ShowLinkState();
  void FillCvGrid();
  void FillMvGrid();
  void FillDvGrid();
  void FillTrajectoryGrid();
  void ShowOptions();
  void ShowScriptFrame();
  void FillScriptDebugList();
  void ShowStatusLabels();
  void FillControllerList();
  void ReopenEdit(const OpenEdit& edit);
  void ShowFailure(int number, const std::string& description);

  OnlineMainWindow& w_;
  std::vector<std::unique_ptr<screens::CellEditSession>> sessions_;
  std::vector<std::function<void()>> detach_;
  bool doubleClick_ = false;
  std::string claimedTitle_;
  std::unique_ptr<forms::InstanceLocks::Claim> claim_;
};

// Fills the main window's grid seams: InitGrids, UpdateDisplay and CopyGrid act on the window's
// operator grids.
void InstallOperatorGrids(ConsoleHooks& hooks);

}  // namespace grids
}  // namespace torve::console
