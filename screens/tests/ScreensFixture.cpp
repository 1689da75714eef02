/*
 * Builds the surroundings in which tests run the windows of three programs, and makes those
 * windows on request. The constructor lays out a temporary offline folder with the SHELL files and
 * points the workbench and the wizard at it; the online side comes from the base fixture.
 * EveryScreen is a table of names and makers, and Shown looks a name up there, makes the window
 * and keeps it until the fixture ends. Other methods put data in place first, such as a report,
 * simulation results or a finished online run, and must be called before the window that reads
 * them. Objects that several windows share are made on first use and owned by the fixture, so
 * teardown order matters.
 */
#include "ScreensFixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QPrinter>
#include <cstdio>

#include "torve/forms/ConsoleWindow.h"
#include "torve/forms/DesktopServices.h"
#include "torve/forms/TextViewer.h"
#include "torve/forms/testing/Harness.h"
#include "torve/fs/Files.h"
#include "torve/history/PredictionErrorWindow.h"
#include "torve/history/PredictionWindow.h"
#include "torve/history/ServiceFactorWindow.h"
#include "torve/history/TrendWindow.h"
#include "torve/identification/FirstOrderTable.h"
#include "torve/identification/FitComparison.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/identification/ProgramConsole.h"
#include "torve/identification/QuickView.h"
#include "torve/models/ControllabilityReport.h"
#include "torve/models/ModelEditor.h"
#include "torve/models/ModelView.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/OnlineSplash.h"
#include "torve/online/Results.h"
#include "torve/online/TagModelFiles.h"
#include "torve/scripting/ScriptEditor.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/simulation/SimulationTables.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/wizard/ModelFileConversion.h"
#include "torve/wizard/WizardOptions.h"
#include "torve/wizard/WizardSplash.h"
#include "torve/workbench/ControllersList.h"
#include "torve/workbench/DisturbanceMvEditor.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OnlineMenu.h"
#include "torve/workbench/OpenController.h"
#include "torve/workbench/StartSplash.h"
#include "torve/workbench/TagTableEditor.h"
#include "torve/workbench/TitleScreen.h"

namespace torve::screens::testing {

namespace {

// Serves both as the folder name under the offline folder and as the stem of the files in it.
constexpr const char* kController = "SHELL";

// Turns a maker of one window type into the common form that returns a forms::Form, so that all
// rows fit one vector. Screen must be written out at the call, because it cannot be deduced from a
// lambda.
template <typename Screen, typename... Args>
ScreenMaker Maker(std::string name, std::function<std::unique_ptr<Screen>(ScreensFixture&)> make) {
  // The maker is captured by copy, as the row is used long after this call has returned.
  return {std::move(name),
          [make](ScreensFixture& f) -> std::unique_ptr<forms::Form> { return make(f); }};
}

}  // namespace

ScreensFixture::ScreensFixture() {
  offline = temp / "torve";
  const std::filesystem::path folder = offline / kController;
  // copy_file does not create folders, so the controller's folder has to exist before the loop.
  std::filesystem::create_directories(folder);
  // Copies SHELL.T1V to SHELL.tv1 and so on up to 4. Tests change the copies and leave the shipped
  // files alone; a shipped file that cannot be copied throws and fails the test at once.
  for (int n = 1; n <= 4; ++n) {
    std::filesystem::copy_file(
        std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V"),
        folder / (std::string(kController) + ".tv" + std::to_string(n)));
  }
  // The name is padded with blanks to eight characters, the same form as the entry set in
  // ControllerNames below; the two have to agree.
  temp.Put("torve/torvedbs.tvx", "0\r\n'SHELL   '\r\n'SHELL   '\r\n");
  workbench = std::make_unique<workbench::Workbench>();
  workbench->state.OfflineDir = offline;
  workbench->state.Database.ControllerNames[0] = "SHELL   ";
  wizardState.OfflineDir = offline;
  wizardState.ProgramDir = offline;
}

// The desktop's printing installed over the environment's for the fixture's life.
struct ScreensFixture::DesktopPrinting {
  // Starts from a copy of the services in force and replaces only the printing, so dialogs, clock
  // and the rest stay those of the test environment.
  explicit DesktopPrinting(const std::filesystem::path& file) {
    forms::PrintToPdf(printer, file);
    forms::Services services = forms::Env();
    services.printing = &printing;
    scope = std::make_unique<forms::ScopedServices>(services);
  }
  // The order of these members matters. The printing is built on the printer, so the printer comes
  // first; the scope comes last, so it is destroyed first, while the printing its services point
  // to still exists.
  QPrinter printer;
  forms::QtPrinting printing{printer};
  std::unique_ptr<forms::ScopedServices> scope;
};

// Takes the windows down by hand before the members go. Members are destroyed in reverse order of
// declaration, so without this the printing installed by PrintIntoMissingFolder would go before
// the windows. The shared objects the windows were made from, such as the script runtime and the
// template screen, are also still there at this point.
ScreensFixture::~ScreensFixture() {
  shown_.clear();
  history_.reset();
  startedHistory_.reset();
}

// Each call makes a new window, even for a name shown before. The fixture owns it, and the
// reference stays good when more windows are shown, since the vector holds pointers and moves only
// those.
forms::Form& ScreensFixture::Shown(const std::string& name) {
  for (ScreenMaker& maker : EveryScreen()) {
    if (maker.name != name) continue;
    shown_.push_back(maker.make(*this));
    shown_.back()->Show();
    return *shown_.back();
  }
  // A misspelt name ends the test here with the name in the message, as there is no window to
  // return.
  throw std::logic_error("no window " + name);
}

void ScreensFixture::Activate(forms::Form& window) {
  QMainWindow* desktop = forms::testing::DesktopWindowOf(window);
  // ASSERT_NE leaves only this function; the calling test goes on with the failure recorded.
  ASSERT_NE(desktop, nullptr) << window.Name();
  desktop->activateWindow();
  // Activation arrives through Qt's event queue, so the queue is worked off here; otherwise keys
  // sent right afterwards could come before the focus has moved.
  QApplication::processEvents();
}

// The constructor only copies the files; this reads them into workbench->controller. Windows made
// earlier were given the tables in their unread state, so call this before showing a window that
// needs SHELL's tags or model.
void ScreensFixture::ReadShell() {
  ASSERT_TRUE(workbench::OpenControllerFiles(
      *workbench, workbench::ControllerFilesUpTo::ProcessDataFile, workbench->controller));
}

void ScreensFixture::PutReport() {
  std::string text = "\"        SHELL   \"\r\n\"2026/12/13\"\r\n\"19: 0: 0\"\r\n";
  text += "  FULLID: CHI-SQ =  0.12250000E+02     R-SQUARE =   0.953\r\n";
  text += "  1stORD: CHI-SQ =  0.50000000E+00     R-SQUARE =   1.000\r\n";
  text += "  AI300              SEGMENT NUMBER =     1\r\n";
  // The values cycle with periods 7, 5, 5 and 4, which gives curves that differ from one another.
  // Point 8 reads 51.0, 53.0, 53.5 and 50.2.
  for (int p = 1; p <= 40; ++p) {
    char line[100];
    // A line takes 76 characters: 5 for the number, four times 15 for the values, three gaps of 3
    // and the line end. The buffer of 100 holds that with its closing null.
    std::snprintf(line, sizeof line, "%5d%15.5E   %15.5E   %15.5E   %15.5E\r\n", p, 50.0 + p % 7,
                  50.0 + p % 5, 50.5 + p % 5, 50.2 + p % 4);
    text += line;
  }
  // Replaces any report already there, so a repeated call leaves one report and not two.
  ASSERT_TRUE(fs::ReplaceFile(offline / "SHELL" / "SHELL.tdd", text));
}

identification::QuickView& ScreensFixture::QuickViewOfSixColumns() {
  auto& viewer = dynamic_cast<identification::QuickView&>(Shown("identification/QuickView"));
  PlotSixColumns(viewer);
  return viewer;
}

void ScreensFixture::PlotSixColumns(identification::QuickView& viewer) {
  // A row of column names and two rows of text come before the numbers.
  std::string csv = "A1,A2,A3,A4,A5,A6\r\nx,a,b,c,d,e\r\nx,a,b,c,d,e\r\n";
  for (int r = 0; r < 50; ++r) {
    // Column c holds c * 10 plus a sawtooth from 0 to 6: column 3 starts at 30, reaches 36 in the
    // seventh row and falls back to 30. The columns' ranges do not overlap, so a curve can be told
    // by its values. The sixth value ends the line instead of adding a comma.
    for (int c = 1; c <= 6; ++c) csv += std::to_string(c * 10 + r % 7) + (c < 6 ? "," : "\r\n");
  }
  temp.Put("torve/plant.csv", csv);
  viewer.dataFolderList.SetPath(offline);
  viewer.dataFileList.Refresh();  // the file may be newer than the panel's list
  // The file is looked up by name, since its place in the list depends on what else is in the
  // folder.
  for (int i = 0; i < viewer.dataFileList.ListCount(); ++i) {
    if (viewer.dataFileList.List(i) == "plant.csv")
      forms::testing::ChooseFile(viewer.dataFileList, i);
  }
  // The message comes up while the click is handled, so it is scripted first. Its 6 is the number
  // of columns written above and must change with it.
  Dialogs().ExpectMessageText("File Has 6 Fields");
  forms::testing::Click(viewer.cmdOK);
  // Plotting comes last, once the click has read the file.
  forms::testing::ChooseMenu(viewer.PlotAll);
}

void ScreensFixture::FillSimulationResults() {
  auto& r = workbench->controller.results;
  // One variable of each kind, so index 1 is the only one filled in each table below. These tables
  // and the names count from 1.
  r.NumMV = 1;
  r.NumCV = 1;
  r.NumDV = 1;
  r.ModelHorizon = 30;
  r.SimulationTime = 20;
  // The names run through the kinds in one list: the CV first, then the MV, then the DV. With more
  // variables of a kind, the later names would move up.
  r.SimVarNames[1] = "AI300";
  r.SimVarNames[2] = "FIC100";
  r.SimVarNames[3] = "FI500";
  for (int k = 1; k <= 61; ++k) {
    // Rises by 0.5 a step from 25 at k = 1 to 26.5 at k = 4, then sits at 27 from k = 5 on,
    // exactly the high limit set on the next line.
    r.SimMvValue(1, k) = k < 5 ? 25.0f + 0.5f * static_cast<float>(k - 1) : 27.0f;
    r.SimMvHighLimit(1, k) = 27;
    r.SimMvLowLimit(1, k) = 20;
    // Starts at 0.5, on the low limit, is 1.0 at k = 2 and nears 1.5 without reaching it, so it
    // stays below the high limit of 2 throughout.
    r.SimCvValue(1, k) = 1.5f - 1.0f / static_cast<float>(k);
    r.SimCvHighLimit(1, k) = 2;
    r.SimCvLowLimit(1, k) = 0.5f;
    r.SimCvOpenLoop(1, k) = 1.8f;
    // The step falls between k = 9 and k = 10, inside the plotted span, so that both levels can be
    // seen.
    r.SimDvValue(1, k) = k < 10 ? 0.0f : 5.0f;
  }
  workbench->controller.PlotSpanFlag = -1;
}

console::OnlineMainWindow& ScreensFixture::Started() {
  // The empty function leaves the tag configuration as StartWith prepares it.
  StartWith("PU01", [](processlink::DcsTagConfig&) {});
  return W();
}

console::OnlineMainWindow& ScreensFixture::StartedWithServiceFactors() {
  console::OnlineMainWindow& main = Started();
  // The hook replaces whatever was set for service factors. It captures the fixture, so it may run
  // only while the fixture lives.
  main.hooks.ShowServiceFactors = [this](console::OnlineMainWindow& w) {
    // The history windows are made the first time the menu asks and used again after that, so
    // opening the service factors twice does not build a second set. They belong to the fixture,
    // apart from those of OnlineHistory.
    if (!startedHistory_) startedHistory_ = std::make_unique<history::HistoryWindows>(w.state, w);
    startedHistory_->ShowServiceFactors();
  };
  return main;
}

tags::InputTagsScreen& ScreensFixture::InputTags() {
  // The program must be running before its input tags screen can be opened from it.
  Started();
  return OpenInputTags();
}

// Builds the state in the order a real run would: tags, tag file, history database, results. It
// works on the fixture's own `state` and starts no main window, so a test that uses it looks at
// HistoryState and not at ProgramState.
history::HistoryWindows& ScreensFixture::OnlineHistory() {
  context = online::MakeContext(state.StartUp().OnlineDir, "PU01", 1);
  SetTags(2, 2, 1);
  state.Display.Load(context);
  int written = 0;
  // The tag file is written from the displayed controller, so the context must have been loaded
  // into Display before.
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    online::WriteTagFile(state, shown, written);
  });
  EXPECT_EQ(written, 0);
  online::SetupHistoryDatabase(state, 1);
  PutRunResults();
  // Starting from -1 makes the check below fail if the read never sets the code, where a start of
  // 0 would hide that.
  int code = -1;
  online::ReadDisplayedResults(state, code);
  EXPECT_EQ(code, 0);
  // The horizon is set after the results are read, so the read cannot put another value in its
  // place.
  online::testing::EditDisplayed(state,
                                 [](online::ControllerContext& shown) { shown.ModelHorizon = 30; });
  state.RunSettings.ChooseRunFrequency(60);
  // A bare form takes the main window's part as the owner of the history windows. It is declared
  // before history_ in the class, so it outlives them.
  historyMain_ = std::make_unique<forms::Form>("OnlineMainWindow");
  history_ = std::make_unique<history::HistoryWindows>(state, *historyMain_);
  return *history_;
}

std::filesystem::path ScreensFixture::PrintIntoMissingFolder() {
  // The folder is deliberately never created, so that a print into it has nowhere to go.
  const std::filesystem::path file = temp / "no such folder" / "print.pdf";
  // Stays in force until the fixture ends, for every window that prints after this call.
  printing_ = std::make_unique<DesktopPrinting>(file);
  return file;
}

// The started program's window comes first. Otherwise one is made over the same state and hooks
// and kept, so repeated calls return the same window and the tag and history windows made here
// share it.
console::OnlineMainWindow& ScreensFixture::MainWindow() {
  if (window) return *window;
  if (!madeMainWindow_) {
    madeMainWindow_ = std::make_unique<console::OnlineMainWindow>(program.state, hooks, nullptr);
  }
  return *madeMainWindow_;
}

tags::TagSetup& ScreensFixture::TagSetup() {
  // Bound for good to the main window that MainWindow gives at the first call; a program started
  // later does not change it. It is made with new because make_unique cannot pass on the empty
  // braces.
  if (!tagSetup_) tagSetup_.reset(new tags::TagSetup{MainWindow(), plant, {}});
  return *tagSetup_;
}

tags::InputTagsScreen& ScreensFixture::MadeInputTags() {
  // The tag attributes and misc tags windows both take this screen by reference, so it is kept in
  // the fixture and not handed out to a caller who might drop it first.
  if (!inputTags_) inputTags_ = std::make_unique<tags::InputTagsScreen>(TagSetup());
  return *inputTags_;
}

// The rows hold only names and functions: nothing is built until a row's maker is called with a
// fixture. That lets the table be static and be used to list test parameters before any fixture
// exists. Names must be unique, as Shown takes the first that matches.
std::vector<ScreenMaker> ScreensFixture::EveryScreen() {
  using F = ScreensFixture;
  // The two helpers work out their paths from the fixture given at the time of making. Rows
  // capture them by value, since these locals are gone once the table is returned.
  const auto help = [](F& f) { return f.offline / "torve.hlp"; };
  const auto controllerFolder = [](F& f) { return f.offline / kController; };
  return {
      // The workbench's shell and controller screens.
      Maker<workbench::MainMenuScreen>(
          "workbench/MainMenuScreen",
          [](F& f) { return std::make_unique<workbench::MainMenuScreen>(*f.workbench); }),
      Maker<workbench::StartSplash>("workbench/StartSplash",
                                    [](F&) { return std::make_unique<workbench::StartSplash>(); }),
      Maker<workbench::IdentificationSplash>(
          "workbench/IdentificationSplash",
          [](F& f) { return std::make_unique<workbench::IdentificationSplash>(f.offline); }),
      Maker<workbench::TitleScreen>(
          "workbench/TitleScreen",
          [](F& f) { return std::make_unique<workbench::TitleScreen>(*f.workbench); }),
      Maker<workbench::ControllersList>(
          "workbench/ControllersList",
          [](F& f) { return std::make_unique<workbench::ControllersList>(*f.workbench); }),
      Maker<workbench::TagTableEditor>(
          "workbench/TagTableEditor",
          [](F& f) { return std::make_unique<workbench::TagTableEditor>(*f.workbench); }),
      Maker<workbench::DisturbanceMvEditor>(
          "workbench/DisturbanceMvEditor",
          [help, controllerFolder](F& f) {
            return std::make_unique<workbench::DisturbanceMvEditor>(
                f.workbench->controller.tags, f.changedFlag_, [] {}, controllerFolder(f), help(f));
          }),
      Maker<workbench::OnlineMenu>(
          "workbench/OnlineMenu",
          [](F& f) { return std::make_unique<workbench::OnlineMenu>(*f.workbench); }),
      // Models and tuning.
      Maker<models::ModelEditor>(
          "workbench/ModelEditor",
          [](F& f) { return std::make_unique<models::ModelEditor>(*f.workbench); }),
      Maker<models::ModelView>(
          "workbench/ModelView",
          [](F& f) { return std::make_unique<models::ModelView>(*f.workbench); }),
      Maker<models::ControllabilityReport>("workbench/ControllabilityReport",
                                           [](F& f) {
                                             // Static, so that it lasts longer than any report
                                             // made from it, whichever fixture made the report.
                                             static const models::GainMatrix gains{};
                                             return std::make_unique<models::ControllabilityReport>(
                                                 *f.workbench, gains, [] {});
                                           }),
      Maker<simulation::TuningScreen>(
          "workbench/TuningScreen",
          [](F& f) { return std::make_unique<simulation::TuningScreen>(*f.workbench); }),
      Maker<simulation::SimulationCharts>(
          "workbench/SimulationCharts",
          [](F& f) { return std::make_unique<simulation::SimulationCharts>(*f.workbench); }),
      Maker<simulation::SimulationTables>(
          "workbench/SimulationTables",
          [](F& f) { return std::make_unique<simulation::SimulationTables>(*f.workbench); }),
      Maker<simulation::SimulationSummary>("workbench/SimulationSummary",
                                           [](F& f) {
                                             return std::make_unique<simulation::SimulationSummary>(
                                                 f.workbench->controller);
                                           }),
      // The identification screens, and the windows of the identification program and its report.
      Maker<identification::IdentificationScreen>(
          "identification/IdentificationScreen",
          [](F& f) {
            return std::make_unique<identification::IdentificationScreen>(*f.workbench);
          }),
      Maker<identification::QuickView>(
          "identification/QuickView",
          [](F& f) { return std::make_unique<identification::QuickView>(*f.workbench); }),
      Maker<identification::IdentificationOptions>(
          "identification/IdentificationOptions",
          [help](F& f) {
            // The tags and choices are the workbench's own as they stand when the window is made;
            // ReadShell has to run first if SHELL's tags are to be seen.
            return std::make_unique<identification::IdentificationOptions>(
                kController, f.workbench->controller.tags, f.workbench->identChoices, help(f));
          }),
      Maker<identification::FitComparison>("identification/FitComparison",
                                           [help, controllerFolder](F& f) {
                                             return std::make_unique<identification::FitComparison>(
                                                 kController, f.workbench->controller.tags,
                                                 controllerFolder(f), help(f), [] {});
                                           }),
      Maker<identification::FirstOrderTable>(
          "identification/FirstOrderTable",
          [help, controllerFolder](F& f) {
            return std::make_unique<identification::FirstOrderTable>(
                kController, f.workbench->controller.tags, f.workbench->controller.model,
                controllerFolder(f), help(f), [] {});
          }),
      Maker<identification::ProgramConsole>(
          "identification/ProgramConsole",
          [](F&) { return std::make_unique<identification::ProgramConsole>("TORVEID"); }),
      Maker<forms::TextViewer>("identification/report viewer",
                               [](F& f) {
                                 // The viewer gets the path of the report in SHELL's folder; the
                                 // constructor puts no report there, PutReport does.
                                 return std::make_unique<forms::TextViewer>(
                                     (f.offline / kController / "SHELL.TDD").string());
                               }),
      Maker<forms::ConsoleWindow>(
          "identification/console",
          [](F&) { return std::make_unique<forms::ConsoleWindow>("torveid"); }),
      // The online program.
      Maker<console::OnlineMainWindow>("online/OnlineMainWindow",
                                       [](F& f) {
                                         // This window belongs to whoever calls the maker. It is
                                         // separate from the one MainWindow returns, though both
                                         // work on the same program state and hooks.
                                         return std::make_unique<console::OnlineMainWindow>(
                                             f.program.state, f.hooks, nullptr);
                                       }),
      Maker<online::OnlineSplash>(
          "online/OnlineSplash",
          [](F& f) { return std::make_unique<online::OnlineSplash>(f.offline / "laser.wav"); }),
      Maker<history::TrendWindow>("online/TrendWindow",
                                  [](F& f) {
                                    // Making this window also makes a main window when the program
                                    // has not been started, and the fixture keeps that one.
                                    return std::make_unique<history::TrendWindow>(f.program.state,
                                                                                  f.MainWindow());
                                  }),
      Maker<history::PredictionWindow>("online/PredictionWindow",
                                       [](F& f) {
                                         return std::make_unique<history::PredictionWindow>(
                                             f.program.state, f.MainWindow());
                                       }),
      Maker<history::ServiceFactorWindow>("online/ServiceFactorWindow",
                                          [](F& f) {
                                            return std::make_unique<history::ServiceFactorWindow>(
                                                f.program.state, f.MainWindow());
                                          }),
      Maker<history::PredictionErrorWindow>(
          "online/PredictionErrorWindow",
          [](F& f) {
            return std::make_unique<history::PredictionErrorWindow>(f.program.state,
                                                                    f.MainWindow());
          }),
      Maker<scripting::PreProcessScriptEditor>(
          "online/PreProcessScriptEditor",
          [](F& f) {
            // Both script editors share one runtime, which is made by whichever editor comes first
            // and kept by the fixture because the editors are given a reference to it.
            if (!f.runtime_) {
              f.runtime_ = std::make_unique<scripting::ScriptRuntime>(f.program.state);
            }
            return std::make_unique<scripting::PreProcessScriptEditor>(*f.runtime_,
                                                                       scripting::EditorHost{});
          }),
      Maker<scripting::PostProcessScriptEditor>(
          "online/PostProcessScriptEditor",
          [](F& f) {
            // The same check as for the other editor is needed, as a test may make this one alone.
            if (!f.runtime_) {
              f.runtime_ = std::make_unique<scripting::ScriptRuntime>(f.program.state);
            }
            return std::make_unique<scripting::PostProcessScriptEditor>(*f.runtime_,
                                                                        scripting::EditorHost{});
          }),
      Maker<tags::InputTagsScreen>(
          "online/InputTagsScreen",
          [](F& f) { return std::make_unique<tags::InputTagsScreen>(f.TagSetup()); }),
      Maker<tags::TagAttributesScreen>("online/TagAttributesScreen",
                                       [](F& f) {
                                         // The order in which the two arguments are worked out
                                         // does not matter: MadeInputTags calls TagSetup itself,
                                         // and the set-up is made just once.
                                         return std::make_unique<tags::TagAttributesScreen>(
                                             f.TagSetup(), f.MadeInputTags());
                                       }),
      Maker<tags::MiscHistoryTagsScreen>("online/MiscHistoryTagsScreen",
                                         [](F& f) {
                                           return std::make_unique<tags::MiscHistoryTagsScreen>(
                                               f.TagSetup(), f.MadeInputTags());
                                         }),
      // The wizard.
      Maker<wizard::WizardSplash>(
          "wizard/WizardSplash",
          [](F& f) { return std::make_unique<wizard::WizardSplash>(f.wizardState); }),
      Maker<wizard::TemplateScreen>(
          "wizard/TemplateScreen",
          [](F& f) { return std::make_unique<wizard::TemplateScreen>(f.wizardState); }),
      Maker<wizard::ModelFileConversion>(
          "wizard/ModelFileConversion",
          [](F& f) { return std::make_unique<wizard::ModelFileConversion>(f.wizardState); }),
      Maker<wizard::WizardOptions>(
          "wizard/WizardOptions",
          [](F& f) {
            // The options window is made from a template screen, so one is kept in the fixture for
            // it. It is not the window the wizard/TemplateScreen row makes, but both share
            // wizardState.
            if (!f.templateScreen_) {
              f.templateScreen_ = std::make_unique<wizard::TemplateScreen>(f.wizardState);
            }
            return std::make_unique<wizard::WizardOptions>(f.wizardState, *f.templateScreen_);
          }),
  };
}

}  // namespace torve::screens::testing
