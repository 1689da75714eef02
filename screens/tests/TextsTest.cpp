// Texts that say what is wrong: a cell given a text that is no number, or nothing, is told so
// in the model editor, the tuning grids and the online window's grids (a number out of range keeps
// the range's text); the summary results show no values before any run.

#include <gtest/gtest.h>

#include "DesktopInput.h"
#include "ScreensFixture.h"
#include "torve/models/ModelEditor.h"
#include "torve/simulation/SimulationSummary.h"
#include "torve/simulation/TuningScreen.h"

namespace torve::screens::testing {
namespace {

using tags::testing::ClickCellOnDesktop;
using tags::testing::PressOnDesktop;
using tags::testing::TypeOnDesktop;

// A text typed into a cell of a window's grid, and the message it gets.
struct TypedCell {
  std::string name;
  std::function<forms::Form&(ScreensFixture&)> open;
  std::function<forms::Grid&(forms::Form&)> grid;
  int row;
  int col;
  std::string typed;  // empty: Delete, the cell's editor opened empty
  std::string message;
};
void PrintTo(const TypedCell& c, std::ostream* out) {
  *out << c.name;
}

class CellMessage : public ScreensFixture, public ::testing::WithParamInterface<TypedCell> {};

TEST_P(CellMessage, SaysWhatIsWrongWithTheText) {
  const TypedCell& c = GetParam();
  forms::Form& window = c.open(*this);
  Activate(window);
  forms::Grid& grid = c.grid(window);
  const std::string before = grid.TextMatrix(c.row, c.col);
  ClickCellOnDesktop(window, grid, c.row, c.col);
  if (c.typed.empty()) {
    PressOnDesktop(Qt::Key_Delete, "\x7f");
  } else {
    TypeOnDesktop(c.typed);
  }
  Dialogs().ExpectMessageText(c.message);
  PressOnDesktop(Qt::Key_Tab);
  EXPECT_EQ(grid.TextMatrix(c.row, c.col), before);
}

template <typename Screen>
std::function<forms::Grid&(forms::Form&)> CellsOf(forms::Grid Screen::*grid) {
  return
      [grid](forms::Form& window) -> forms::Grid& { return dynamic_cast<Screen&>(window).*grid; };
}

forms::Form& ModelEditor(ScreensFixture& f) {
  return f.Shown("workbench/ModelEditor");
}
forms::Form& Tuning(ScreensFixture& f) {
  return f.Shown("workbench/TuningScreen");
}
// The online window showing its controller's values.
forms::Form& OnlineWindow(ScreensFixture& f) {
  console::OnlineMainWindow& window = f.Started();
  window.operatorGrids.UpdateDisplay();
  return window;
}

const std::string kNotANumber = "\"1x\" Is Not a Number - Please Enter a Numeric Value";
const std::string kEmpty = "The Cell Is Empty - Please Enter a Numeric Value";

const TypedCell kTypedCells[] = {
    {"model_gain_not_a_number", ModelEditor, CellsOf(&models::ModelEditor::modelGrid), 1, 2, "1x",
     kNotANumber},
    {"tuning_target_low_empty", Tuning, CellsOf(&simulation::TuningScreen::cvGrid), 2, 2, "",
     kEmpty},
    {"tuning_limit_high_not_a_number", Tuning, CellsOf(&simulation::TuningScreen::mvGrid), 2, 1,
     "1x", kNotANumber},
    {"online_target_low_not_a_number", OnlineWindow, CellsOf(&console::OnlineMainWindow::cvGrid), 2,
     2, "1x", kNotANumber},
};

INSTANTIATE_TEST_SUITE_P(NotANumber, CellMessage, ::testing::ValuesIn(kTypedCells), CaseName());

class SummaryResults : public ScreensFixture {};

// Before any run the result tables hold no run's values: the grid shows the variables only.
TEST_F(SummaryResults, ShowNoValuesBeforeAnyRun) {
  ReadShell();
  auto& summary =
      dynamic_cast<simulation::SimulationSummary&>(Shown("workbench/SimulationSummary"));
  const forms::Grid& grid = summary.resultsGrid;
  ASSERT_GT(grid.Rows(), 2);
  for (int row = 1; row < grid.Rows(); ++row) {
    for (int col = 1; col < grid.Cols(); ++col) {
      EXPECT_EQ(grid.TextMatrix(row, col), "") << row << ", " << col;
    }
  }
  EXPECT_NE(grid.TextMatrix(1, 0), "");
}

}  // namespace
}  // namespace torve::screens::testing
