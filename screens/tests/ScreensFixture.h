#pragma once
// The three windowed programs side by side on the headless harness: the online program with its
// tag set-up installed (controllers PU01 and PU02 in its online folder, the tag set-up's
// fixture), a workbench whose active controller is the shipped SHELL in an offline folder of its
// own, and the wizard's state. Every window of the three programs can be made here as its program
// makes it (EveryScreen).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TagSetupFixture.h"
#include "torve/forms/Form.h"
#include "torve/history/HistoryWindows.h"
#include "torve/identification/QuickView.h"
#include "torve/scripting/ScriptRuntime.h"
#include "torve/tags/InputTagsScreen.h"
#include "torve/wizard/TemplateScreen.h"
#include "torve/wizard/WizardState.h"
#include "torve/workbench/Workbench.h"

namespace torve::screens::testing {

class ScreensFixture;

// One window of a program: "<program>/<window>", and how to make it (not yet loaded).
struct ScreenMaker {
  std::string name;
  std::function<std::unique_ptr<forms::Form>(ScreensFixture&)> make;
};
// Test names and failure reports name the window.
inline void PrintTo(const ScreenMaker& maker, std::ostream* out) {
  *out << maker.name;
}

// The test name of a window: its name with every character but letters and digits as '_'.
struct ScreenName {
  std::string operator()(const ::testing::TestParamInfo<ScreenMaker>& info) const {
    std::string name;
    for (const char c : info.param.name) {
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
  }
};

// A row of a table of cases: its name, which names the test, and what it does.
template <typename Action>
struct NamedCase {
  std::string name;
  Action action;
};
template <typename Action>
void PrintTo(const NamedCase<Action>& c, std::ostream* out) {
  *out << c.name;
}
// The test name of a row of cases whose names are identifiers.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

class ScreensFixture : public tags::testing::TagSetupFixture {
 public:
  // Every window of the workbench (with its identification screens and the windows it shows the
  // identification program and its report in), of the online program and of the wizard.
  static std::vector<ScreenMaker> EveryScreen();

  // The scripted dialogs and modal forms of the environment.
  ui::ScriptedDialogs& Dialogs() { return env.dialogs; }
  forms::testing::ScriptedModals& Modals() { return env.modals; }
  // Makes the program's window `name` (as EveryScreen names it) and shows it.
  forms::Form& Shown(const std::string& name);
  // The window manager makes `window` the active window, whose focused control takes the keys.
  static void Activate(forms::Form& window);
  // The workbench's controller tables read from SHELL's files, as its screens find them.
  void ReadShell();
  // SHELL's identification report with the fit table of AI300: 40 points.
  void PutReport();
  // SHELL's simulation results: the reflux flow FIC100 climbs to its high limit 27 and stays there,
  // the feed flow FI500 steps from 0 to 5, the impurity AI300 settles inside its targets.
  void FillSimulationResults();
  // The data viewer with a file of six columns, all plotted: two pages of three charts.
  identification::QuickView& QuickViewOfSixColumns();
  // Plots every column of a file of six columns in `viewer`, whose file panel is open.
  void PlotSixColumns(identification::QuickView& viewer);
  // The online program started on PU01.
  console::OnlineMainWindow& Started();
  // The online program started on PU01, whose Monitoring menu opens the service factors.
  console::OnlineMainWindow& StartedWithServiceFactors();
  // The online program started on PU01 with its input tags screen open.
  tags::InputTagsScreen& InputTags();
  // Prints from here on go through the desktop's printing into a PDF file in a folder that does not
  // exist, which is returned.
  std::filesystem::path PrintIntoMissingFolder();
  // The online program's state and its process link, once Started.
  online::OnlineState& ProgramState() { return S(); }
  processlink::LinkState& Plant() { return plant; }
  // The history windows of the online program on controller PU01 (2 MVs, 2 CVs, 1 DV) after a
  // completed run whose results were read.
  history::HistoryWindows& OnlineHistory();
  // The state the history windows show.
  online::OnlineState& HistoryState() { return state; }
  // The temporary folder of the programs' files.
  const fs::testing::TempFolder& Temp() const { return temp; }
  // Lets `milliseconds` of virtual time pass, as the program's timers see it.
  void Advance(int milliseconds) { env.Advance(ui::Milliseconds(milliseconds)); }

  // The workbench's folder, with SHELL in it, the workbench, and the wizard's state.
  std::filesystem::path offline;
  std::unique_ptr<workbench::Workbench> workbench;
  wizard::WizardState wizardState;

 protected:
  ScreensFixture();
  ~ScreensFixture() override;

  // The main window of the online program: the started one, or one made for windows that need
  // it without the program running.
  console::OnlineMainWindow& MainWindow();
  // The tag set-up over MainWindow.
  tags::TagSetup& TagSetup();
  // An input tags window over TagSetup, made once, which the other tag windows are made from.
  tags::InputTagsScreen& MadeInputTags();

 private:
  std::unique_ptr<console::OnlineMainWindow> madeMainWindow_;
  std::unique_ptr<tags::TagSetup> tagSetup_;
  // What the screens made from here keep for their lives.
  std::unique_ptr<tags::InputTagsScreen> inputTags_;
  std::unique_ptr<wizard::TemplateScreen> templateScreen_;
  std::unique_ptr<scripting::ScriptRuntime> runtime_;
  std::vector<std::unique_ptr<forms::Form>> shown_;
  std::unique_ptr<forms::Form> historyMain_;
  std::unique_ptr<history::HistoryWindows> history_;
  std::unique_ptr<history::HistoryWindows> startedHistory_;
  struct DesktopPrinting;
  std::unique_ptr<DesktopPrinting> printing_;
  bool changedFlag_ = false;
};

}  // namespace torve::screens::testing
