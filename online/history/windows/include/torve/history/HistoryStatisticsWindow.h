#pragma once
// What the two statistics windows share: a grid of history columns by five windows (average and
// standard deviation each), "N/A" until a row is filled, filled once 1 s after the window has
// loaded: the figures are computed in short steps, then written row by row with pauses; Copy, Print
// Screen, Print To File, printer set-up and help. Closing the window stops the fill (also while the
// database open is being retried) and closes the database at once.

#include <optional>
#include <string>
#include <vector>

#include "torve/db/Database.h"
#include "torve/forms/Form.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/Timer.h"
#include "torve/history/HistoryStatistics.h"
#include "torve/online/OnlineState.h"

namespace torve::history {

// The design by which the two statistics windows differ.
struct StatisticsWindowDesign {
  const char* name;
  const char* caption;
  const char* title;
  double width, height;         // the form, twips
  double gridLeft, gridTop;     // the grid's place
  double titleLeft, titleTop;   // titleLabel's place
  forms::Color backColor;       // of the form
  forms::Color titleBackColor;  // of titleLabel
  const char* printScreenCaption;
  const char* printSetupCaption;
  const char* printFileCaption;
  const char* pattern;   // of the figures
  bool centredHeadings;  // row 0 centred too
};

class HistoryStatisticsWindow : public forms::Form {
 public:
  HistoryStatisticsWindow(online::OnlineState& state, forms::Form& mainWindow,
                          const StatisticsWindowDesign& design);

  online::OnlineState& state;

  forms::Grid statisticsGrid{*this, "statisticsGrid"};
  forms::Label titleLabel{*this, "titleLabel"};
  forms::PictureBox PictureS{*this, "PictureS"};
  forms::Timer fillTimer{*this, "fillTimer", 1000, false};
  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuPSetup;
  forms::Menu mnuPrintScreen;
  forms::Menu mnuPrintFile;
  forms::Menu Sep1{mnuFile, "Sep1", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "&Exit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // True from the moment both tables are open until the fill ends or the window closes.
  bool HistoryDbOpen = false;
  // Set by the close when it ended a running fill.
  bool FillStopped = false;

  // True while the fill runs: the window cannot be let go then.
  bool Busy() const { return filling_; }

  void Form_Load();
  void Form_Unload(int& cancel);
  void fillTimer_Timer();
  void statisticsGrid_MouseUp(int button, int shift, float x, float y);
  void mnuCopy_Click();
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click();
  void mnuHelp_Click();

 protected:
  // The data rows, in grid order from row 2.
  virtual std::vector<StatisticsRow> Rows() const = 0;
  // Whether the fill pauses after data row r (1-based).
  virtual bool PauseAfterRow(int r) const = 0;
  // Rows that take the label's left alignment: every data row but those that keep the default.
  virtual bool LeftAlignedLabel(int r) const { return r >= 1; }

 private:
  void FillGrid();
  void SizeGrid();
  void CleanUp();

  forms::Form& mainWindow_;
  const StatisticsWindowDesign& design_;
  std::optional<db::Database> historyDb_;
  bool filling_ = false;
  bool closing_ = false;
};

}  // namespace torve::history
