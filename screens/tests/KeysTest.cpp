// Tab and Return as a keyboard user expects them, through the keys the desktop delivers: in a grid
// edited in place, Tab (Shift+Tab) commits the cell being edited and moves to the next (previous)
// cell, and leaves the grid only from its last (first) cell, and Delete clears the current cell;
// Return on a push button that has the focus presses it. Every grid edited in place and every
// window's buttons, window by window. Return and Space on a cell of the fit comparison's list
// compare its CV as a click does; Return, Space and typing on a cell of the identification
// options act as a click does. The online TUNING frame opens with the focus in its grid, its
// OKAY is one Shift+Tab away, and Esc closes it as OKAY does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <map>

#include "DesktopInput.h"
#include "ScreensFixture.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/testing/Harness.h"
#include "torve/fs/Resolve.h"
#include "torve/history/HistoryWindows.h"
#include "torve/identification/FitComparison.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/QuickView.h"
#include "torve/models/ModelEditor.h"
#include "torve/online/StartUp.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/OpenController.h"
#include "torve/workbench/TagTableEditor.h"

namespace torve::screens::testing {
namespace {

using tags::testing::ClickCellOnDesktop;
using tags::testing::PressOnDesktop;
using tags::testing::TypeOnDesktop;

// A grid of the window edited in place: a data cell, what is typed into it and what it then shows.
struct EditedGrid {
  std::function<forms::Grid&(forms::Form&)> grid;
  int row;
  int col;
  std::string typed;
  std::string shown;
};

struct KeysCase {
  std::string name;
  // Opens the window, shown.
  std::function<forms::Form&(ScreensFixture&)> open;
  std::vector<EditedGrid> grids;
};

void PrintTo(const KeysCase& c, std::ostream* out) {
  *out << c.name;
}

class TabAndReturn : public ScreensFixture, public ::testing::WithParamInterface<KeysCase> {
 protected:
  void CheckGrid(forms::Form& window, const EditedGrid& edited) {
    forms::Grid& grid = edited.grid(window);
    const std::string where = window.Name() + "." + grid.Name();
    const bool lastCol = edited.col == grid.Cols() - 1;
    const bool lastCell = lastCol && edited.row == grid.Rows() - 1;
    ClickCellOnDesktop(window, grid, edited.row, edited.col);
    TypeOnDesktop(edited.typed);
    PressOnDesktop(Qt::Key_Tab);
    EXPECT_EQ(grid.TextMatrix(edited.row, edited.col), edited.shown) << where;
    if (lastCell) {
      EXPECT_FALSE(grid.HasFocus()) << where << ": Tab stayed in the last cell";
    } else {
      EXPECT_TRUE(grid.HasFocus()) << where << ": Tab left the grid";
      EXPECT_EQ(grid.Row(), lastCol ? edited.row + 1 : edited.row) << where;
      EXPECT_EQ(grid.Col(), lastCol ? grid.FixedCols() : edited.col + 1) << where;
      PressOnDesktop(Qt::Key_Backtab);
      EXPECT_TRUE(grid.HasFocus()) << where << ": Shift+Tab left the grid";
      EXPECT_EQ(grid.Row(), edited.row) << where;
      EXPECT_EQ(grid.Col(), edited.col) << where;
      // Only the last cell's Tab goes on to the other controls.
      grid.SetRow(grid.Rows() - 1);
      grid.SetCol(grid.Cols() - 1);
      PressOnDesktop(Qt::Key_Tab);
      EXPECT_FALSE(grid.HasFocus()) << where << ": Tab stayed in the last cell";
    }
    // And only the first cell's Shift+Tab.
    grid.SetFocus();
    grid.SetRow(grid.FixedRows());
    grid.SetCol(grid.FixedCols());
    PressOnDesktop(Qt::Key_Backtab);
    EXPECT_FALSE(grid.HasFocus()) << where << ": Shift+Tab stayed in the first cell";
    CheckDelete(window, grid, edited, where);
  }

  // Delete on the cell empties it: at once, or in its editor, opened empty for the new value
  // (Esc then leaves the cell as it was).
  static void CheckDelete(forms::Form& window, forms::Grid& grid, const EditedGrid& edited,
                          const std::string& where) {
    grid.SetFocus();
    grid.SetRow(edited.row);
    grid.SetCol(edited.col);
    PressOnDesktop(Qt::Key_Delete, "\x7f");
    const auto* editor = dynamic_cast<const forms::TextBox*>(window.ActiveControl());
    const bool emptyEditor = editor != nullptr && editor->Visible() && editor->Text().empty();
    EXPECT_TRUE(grid.TextMatrix(edited.row, edited.col).empty() || emptyEditor)
        << where << ": Delete left \"" << grid.TextMatrix(edited.row, edited.col) << "\"";
    if (emptyEditor) PressOnDesktop(Qt::Key_Escape, "\x1b");
  }

  // Return on each push button the user can reach presses it (and only it): command buttons and
  // check boxes drawn as buttons.
  void CheckButtons(forms::Form& window) {
    for (forms::Control* control : window.Controls()) {
      auto* check = dynamic_cast<forms::CheckBox*>(control);
      const bool pushButton = dynamic_cast<forms::CommandButton*>(control) != nullptr ||
                              (check != nullptr && check->Style() == forms::CheckStyle::Graphical);
      if (!pushButton || !control->IsReachable()) continue;
      const std::string name = control->DesktopName();
      control->OnClick.Bind([this, name] { ++clicks_[name]; });
      control->SetFocus();
      PressOnDesktop(Qt::Key_Return, "\r");
      EXPECT_EQ(clicks_[name], 1) << window.Name() << "." << name;
    }
  }

 private:
  std::map<std::string, int> clicks_;
};

TEST_P(TabAndReturn, AsAKeyboardUserExpects) {
  forms::Form& window = GetParam().open(*this);
  Activate(window);
  for (const EditedGrid& edited : GetParam().grids) CheckGrid(window, edited);
  CheckButtons(window);
}

template <typename Screen>
std::function<forms::Grid&(forms::Form&)> GridOf(forms::Grid Screen::*grid) {
  return
      [grid](forms::Form& window) -> forms::Grid& { return dynamic_cast<Screen&>(window).*grid; };
}

using simulation::TuningScreen;
using tags::InputTagsScreen;
using tags::TagAttributesScreen;

const KeysCase kKeysCases[] = {
    {"workbench_tuning",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/TuningScreen"); },
     {{GridOf(&TuningScreen::cvGrid), 2, 6, "7", "7.0"},
      {GridOf(&TuningScreen::mvGrid), 2, 6, "3", "3.0"},
      {GridOf(&TuningScreen::dvGrid), 2, 1, "2", "2.0"},
      {GridOf(&TuningScreen::trajectoryGrid), 2, 1, "5", "5.0"}}},
    {"workbench_model_editor",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/ModelEditor"); },
     {{GridOf(&models::ModelEditor::modelGrid), 1, 2, "1.5", "1.5"}}},
    {"workbench_goals",
     [](ScreensFixture& f) -> forms::Form& {
       f.ReadShell();
       return f.Shown("workbench/TagTableEditor");
     },
     {{GridOf(&workbench::TagTableEditor::tagGrid), 2, workbench::SortNumberCol, "1", "1"}}},
    {"workbench_main_menu",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/MainMenuScreen"); },
     {}},
    {"workbench_online_menu",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/OnlineMenu"); },
     {}},
    {"workbench_controllers_list",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/ControllersList"); },
     {}},
    {"workbench_summary_results",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("workbench/SimulationSummary"); },
     {}},
    {"workbench_mvs_as_disturbances",
     [](ScreensFixture& f) -> forms::Form& {
       f.ReadShell();
       return f.Shown("workbench/DisturbanceMvEditor");
     },
     {}},
    {"identification_options",
     [](ScreensFixture& f) -> forms::Form& {
       f.ReadShell();
       return f.Shown("identification/IdentificationOptions");
     },
     {}},
    {"identification_quick_view",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("identification/QuickView"); },
     {}},
    {"online_main_window",
     [](ScreensFixture& f) -> forms::Form& {
       // The tuning frame with the time penalties shown.
       console::OnlineMainWindow& window = f.Started();
       forms::testing::Click(window.cmdTune);
       return window;
     },
     {{GridOf(&console::OnlineMainWindow::cvGrid), 2, 7, "7", "7.0"},
      {GridOf(&console::OnlineMainWindow::mvGrid), 2, 6, "3", "3.0"},
      {GridOf(&console::OnlineMainWindow::dvGrid), 2, 5, "100", "100.0"},
      {GridOf(&console::OnlineMainWindow::tuningGrid), 2, 1, "5", "5.0"}}},
    {"online_input_tags",
     [](ScreensFixture& f) -> forms::Form& { return f.InputTags(); },
     {{GridOf(&InputTagsScreen::cvGrid), 2, 1, "FI100", "FI100"},
      {GridOf(&InputTagsScreen::mvGrid), 2, 1, "FIC1", "FIC1"},
      {GridOf(&InputTagsScreen::dvGrid), 2, 1, "TI5", "TI5"},
      {GridOf(&InputTagsScreen::switchGrid), 1, 1, "MASTER", "MASTER"}}},
    {"online_tag_attributes",
     [](ScreensFixture& f) -> forms::Form& {
       InputTagsScreen& inputTags = f.InputTags();
       forms::testing::ChooseMenu(inputTags.mnuAttributes);
       return inputTags.Attributes();
     },
     {{GridOf(&TagAttributesScreen::attributesGrid), 1, 1, ".SP", ".SP"},
      {GridOf(&TagAttributesScreen::predictionsGrid), 1, 1, "01X", "01X"},
      {GridOf(&TagAttributesScreen::linkDetailsGrid), 0, 1, "DCS", "DCS"},
      {GridOf(&TagAttributesScreen::codesGrid), 1, 0, "5", "5"},
      {GridOf(&TagAttributesScreen::versionGrid), 0, 1, "VER", "VER"}}},
    {"online_misc_tags",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("online/MiscHistoryTagsScreen"); },
     {}},
    {"online_script_editor",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("online/PreProcessScriptEditor"); },
     {}},
    {"wizard_options",
     [](ScreensFixture& f) -> forms::Form& { return f.Shown("wizard/WizardOptions"); },
     {}},
};

INSTANTIATE_TEST_SUITE_P(EveryGridAndButton, TabAndReturn, ::testing::ValuesIn(kKeysCases),
                         CaseName());

// A key pressed on the COMPARE cell of a CV that is not compared yet.
struct CompareKey {
  std::string name;
  Qt::Key key;
  QString text;
};
void PrintTo(const CompareKey& c, std::ostream* out) {
  *out << c.name;
}

class CompareByKey : public ScreensFixture, public ::testing::WithParamInterface<CompareKey> {};

TEST_P(CompareByKey, ComparesTheCvOfTheCurrentCell) {
  PutReport();
  ReadShell();
  auto& view = dynamic_cast<identification::FitComparison&>(Shown("identification/FitComparison"));
  Activate(view);
  view.cvGrid.SetFocus();
  view.cvGrid.SetRow(1);
  view.cvGrid.SetCol(1);
  PressOnDesktop(GetParam().key, GetParam().text);
  EXPECT_EQ(view.cvGrid.TextMatrix(1, 1), "YES");
  EXPECT_EQ(view.CompareSelected[1], -1);
  EXPECT_TRUE(view.comparisonChart[0].Visible());
  // The same key again takes the comparison back, as a second click does.
  PressOnDesktop(GetParam().key, GetParam().text);
  EXPECT_EQ(view.cvGrid.TextMatrix(1, 1), "NO");
  EXPECT_FALSE(view.comparisonChart[0].Visible());
}

INSTANTIATE_TEST_SUITE_P(ReturnAndSpace, CompareByKey,
                         ::testing::Values(CompareKey{"Return", Qt::Key_Return, "\r"},
                                           CompareKey{"Space", Qt::Key_Space, " "}),
                         CaseName());

// A key that acts on a cell of the identification options as a click on it does.
struct OptionKey {
  std::string name;
  Qt::Key key;
  QString text;
};
void PrintTo(const OptionKey& c, std::ostream* out) {
  *out << c.name;
}

class IdentOptionsByKey : public ScreensFixture, public ::testing::WithParamInterface<OptionKey> {
 protected:
  void Press(forms::Grid& grid, int row, int col) {
    grid.SetFocus();
    grid.SetRow(row);
    grid.SetCol(col);
    PressOnDesktop(GetParam().key, GetParam().text);
  }
};

TEST_P(IdentOptionsByKey, ActsAsAClickOnTheCurrentCell) {
  ReadShell();
  auto& options = dynamic_cast<identification::IdentificationOptions&>(
      Shown("identification/IdentificationOptions"));
  Activate(options);
  const identification::IdentChoices& choices = workbench->identChoices;
  constexpr int kIdentifyCol = 4;
  constexpr int kSetRow = 2;
  constexpr int kFirstCvRow = 4;
  const int cvs = options.optionsGrid.Rows() - kFirstCvRow;
  ASSERT_GT(cvs, 1);
  // IDENTIFY starts at NO for every CV once the identification screen has cleared the choices.
  for (int cv = 1; cv <= cvs; ++cv)
    EXPECT_EQ(options.optionsGrid.TextMatrix(cv + 3, kIdentifyCol), "NO");

  Press(options.optionsGrid, kSetRow, kIdentifyCol);  // "Set - Yes"
  for (int cv = 1; cv <= cvs; ++cv) {
    EXPECT_EQ(options.optionsGrid.TextMatrix(cv + 3, kIdentifyCol), "YES") << cv;
    EXPECT_EQ(choices.Options.CvIdentify[static_cast<std::size_t>(cv)], identification::kYes);
  }
  Press(options.optionsGrid, kFirstCvRow, kIdentifyCol);  // the first CV's own cell turns back
  EXPECT_EQ(options.optionsGrid.TextMatrix(kFirstCvRow, kIdentifyCol), "NO");
  EXPECT_EQ(choices.Options.CvIdentify[1], identification::kNo);
  EXPECT_EQ(options.optionsGrid.TextMatrix(kFirstCvRow + 1, kIdentifyCol), "YES");

  Press(options.exclusionGrid, 1, 1);  // INCLUDE of the first input
  EXPECT_EQ(options.exclusionGrid.TextMatrix(1, 1), "NO");
  EXPECT_EQ(choices.ExcludedInputs[1], identification::kYes);
}

INSTANTIATE_TEST_SUITE_P(ReturnSpaceAndTyping, IdentOptionsByKey,
                         ::testing::Values(OptionKey{"Return", Qt::Key_Return, "\r"},
                                           OptionKey{"Space", Qt::Key_Space, " "},
                                           OptionKey{"TypedLetter", Qt::Key_Y, "y"}),
                         CaseName());

// How the TUNING frame of the online main window is closed from the keyboard.
struct TuningFrameClose {
  std::string name;
  std::function<void(console::OnlineMainWindow&)> keys;
};
void PrintTo(const TuningFrameClose& c, std::ostream* out) {
  *out << c.name;
}

class TuningFrameByKeys : public ScreensFixture,
                          public ::testing::WithParamInterface<TuningFrameClose> {};

TEST_P(TuningFrameByKeys, OpensWithTheFocusInItAndClosesAsOkayDoes) {
  console::OnlineMainWindow& window = Started();
  Activate(window);
  window.cmdTune.SetFocus();
  PressOnDesktop(Qt::Key_Return, "\r");
  ASSERT_TRUE(window.tuningFrame.Visible());
  EXPECT_TRUE(window.tuningGrid.HasFocus());
  // A second Return stays in the frame: it does not press TUNING again.
  EXPECT_FALSE(window.cmdTune.HasFocus());
  const std::filesystem::path tuningFile = ProgramState().StartUp().OnlineDir / "PU01" / "PU01.tv3";
  std::filesystem::remove(fs::FindFile(tuningFile).value_or(tuningFile));
  GetParam().keys(window);
  EXPECT_FALSE(window.tuningFrame.Visible());
  EXPECT_TRUE(window.cmdTune.HasFocus()) << "the focus returns to the button that opened it";
  // OKAY's path: the tuning is written.
  EXPECT_TRUE(fs::FindFile(tuningFile).has_value());
}

INSTANTIATE_TEST_SUITE_P(OkayAndEsc, TuningFrameByKeys,
                         ::testing::Values(TuningFrameClose{"ShiftTabToOkayThenReturn",
                                                            [](console::OnlineMainWindow& window) {
                                                              PressOnDesktop(Qt::Key_Backtab);
                                                              EXPECT_TRUE(
                                                                  window.cmdOkay.HasFocus());
                                                              PressOnDesktop(Qt::Key_Return, "\r");
                                                            }},
                                           TuningFrameClose{"Esc",
                                                            [](console::OnlineMainWindow&) {
                                                              PressOnDesktop(Qt::Key_Escape,
                                                                             "\x1b");
                                                            }}),
                         CaseName());

// The read-only views close with Esc, wherever the focus is in them.
struct ReadOnlyView {
  std::string name;
  std::function<forms::Form&(ScreensFixture&)> open;
};
void PrintTo(const ReadOnlyView& c, std::ostream* out) {
  *out << c.name;
}

class EscOnReadOnlyView : public ScreensFixture,
                          public ::testing::WithParamInterface<ReadOnlyView> {};

TEST_P(EscOnReadOnlyView, ClosesIt) {
  ReadShell();
  forms::Form& view = GetParam().open(*this);
  ASSERT_TRUE(view.IsLoaded());
  Activate(view);
  // Esc goes to the focused widget, or to the window itself when no control has the focus.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = forms::testing::DesktopWindowOf(view);
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  QApplication::sendEvent(target, &press);
  EXPECT_FALSE(view.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    EveryReadOnlyView, EscOnReadOnlyView,
    ::testing::Values(ReadOnlyView{"SimulationSummary",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     return f.Shown("workbench/SimulationSummary");
                                   }},
                      ReadOnlyView{"Trends",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     history::HistoryWindows& windows = f.OnlineHistory();
                                     windows.ShowTrends();
                                     return *windows.Trends();
                                   }},
                      ReadOnlyView{"Predictions",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     history::HistoryWindows& windows = f.OnlineHistory();
                                     windows.ShowPredictions();
                                     return *windows.Predictions();
                                   }},
                      ReadOnlyView{"ServiceFactors",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     history::HistoryWindows& windows = f.OnlineHistory();
                                     windows.ShowServiceFactors();
                                     return *windows.ServiceFactors();
                                   }},
                      ReadOnlyView{"SimulationResults",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     f.FillSimulationResults();
                                     return f.Shown("workbench/SimulationCharts");
                                   }},
                      ReadOnlyView{"ModelPlot",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     return f.Shown("workbench/ModelView");
                                   }},
                      ReadOnlyView{"QuickViewWithPlots",
                                   [](ScreensFixture& f) -> forms::Form& {
                                     return f.QuickViewOfSixColumns();
                                   }}),
    CaseName());

// A read-only view opened from its window by keys: Esc closes it and the window it was opened from
// has the focus back on the control the user was on, in the layer's record and on the desktop.
struct ViewFromItsOpener {
  std::string name;
  // Shows the window the view opens from, with the focus on the control the user is on.
  std::function<forms::Form&(ScreensFixture&)> showOpener;
  // Opens the view from that window by keys.
  std::function<forms::Form&(ScreensFixture&)> openView;
};
void PrintTo(const ViewFromItsOpener& c, std::ostream* out) {
  *out << c.name;
}

class EscOnAViewFromItsOpener : public ScreensFixture,
                                public ::testing::WithParamInterface<ViewFromItsOpener> {};

// Alt and the menu's access key open it; the item's access key chooses the item.
void ChooseMenuOnDesktop(Qt::Key menuKey, Qt::Key itemKey) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, menuKey, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << "Alt did not open the menu";
  QTest::keyClick(popup, itemKey);
  QApplication::processEvents();
}

// The loaded window of type View, which its program keeps out of reach.
template <typename View>
View& LoadedWindow() {
  for (forms::Form* form : forms::LoadedForms()) {
    if (auto* view = dynamic_cast<View*>(form)) return *view;
  }
  throw std::logic_error("no such window is loaded");
}

// An X server gives the focus back to the window a menu was chosen in once the menu has closed, and
// that can arrive after the command hid the window. Qt then finds the window's focused widget
// hidden and gives the focus to the next one in its focus chain that takes Tab, as done here.
void FocusHiddenWindowAsXDoes(forms::Form& window) {
  QMainWindow* desktop = forms::testing::DesktopWindowOf(window);
  QWidget* start = desktop->focusWidget() != nullptr ? desktop->focusWidget() : desktop;
  QWidget* next = start->nextInFocusChain();
  while (next != start && !((next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() &&
                            next->isVisibleTo(desktop) && desktop->isAncestorOf(next))) {
    next = next->nextInFocusChain();
  }
  ASSERT_NE(next, start) << "nothing in the window takes the focus";
  next->setFocus(Qt::ActiveWindowFocusReason);
  QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(next, &in);
}

TEST_P(EscOnAViewFromItsOpener, GivesTheFocusBackToTheControlTheUserWasOn) {
  ReadShell();
  forms::Form& opener = GetParam().showOpener(*this);
  Activate(opener);
  forms::Control* userWasOn = opener.ActiveControl();
  ASSERT_NE(userWasOn, nullptr);
  forms::Form& view = GetParam().openView(*this);
  ASSERT_TRUE(view.IsLoaded());
  if (!opener.Visible()) FocusHiddenWindowAsXDoes(opener);
  Activate(view);
  PressOnDesktop(Qt::Key_Escape, "\x1b");
  ASSERT_FALSE(view.IsLoaded());
  // A window the main menu opens again comes back on the menu's timer.
  Advance(1000);
  ASSERT_TRUE(opener.Visible());
  Activate(opener);
  forms::Control* focused = opener.ActiveControl();
  EXPECT_EQ(focused, userWasOn) << "the focus is on " << (focused ? focused->Name() : "nothing")
                                << ", not on " << userWasOn->Name();
  EXPECT_EQ(QApplication::focusWidget(), forms::testing::DesktopWidgetOf(*userWasOn));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReadOnlyView, EscOnAViewFromItsOpener,
    ::testing::Values(ViewFromItsOpener{"ModelPlot",
                                        [](ScreensFixture& f) -> forms::Form& {
                                          f.workbench->ShowMainMenu();
                                          EXPECT_TRUE(
                                              f.workbench->views.Open(workbench::kModelsView));
                                          models::ModelEditor& editor = *f.workbench->modelsEditor;
                                          editor.OptCV.SetFocus();
                                          return editor;
                                        },
                                        [](ScreensFixture& f) -> forms::Form& {
                                          ChooseMenuOnDesktop(Qt::Key_P, Qt::Key_S);
                                          return *f.workbench->modelPlot;
                                        }},
                      ViewFromItsOpener{"QuickViewWithPlots",
                                        [](ScreensFixture& f) -> forms::Form& {
                                          workbench::MainMenuScreen& menu = f.workbench->MainMenu();
                                          f.workbench->ShowMainMenu();
                                          menu.CmdQuickView.SetFocus();
                                          return menu;
                                        },
                                        [](ScreensFixture& f) -> forms::Form& {
                                          PressOnDesktop(Qt::Key_Return, "\r");
                                          auto& viewer = LoadedWindow<identification::QuickView>();
                                          f.PlotSixColumns(viewer);
                                          return viewer;
                                        }},
                      ViewFromItsOpener{"ServiceFactors",
                                        [](ScreensFixture& f) -> forms::Form& {
                                          console::OnlineMainWindow& main =
                                              f.StartedWithServiceFactors();
                                          main.mvGrid.SetFocus();
                                          return main;
                                        },
                                        [](ScreensFixture&) -> forms::Form& {
                                          ChooseMenuOnDesktop(Qt::Key_M, Qt::Key_S);
                                          return LoadedWindow<history::ServiceFactorWindow>();
                                        }}),
    CaseName());

}  // namespace
}  // namespace torve::screens::testing
