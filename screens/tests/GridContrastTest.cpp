// The texts of the grids can be read: every cell that shows a text draws it in a colour with the
// contrast readable text needs on the cell's background, whatever colours the window gave the
// cell: the model editor's CV and MV names, the tag table's names and sort numbers, the online
// window's rows of variables that are BAD or OFF.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QTableView>

#include "ScreensFixture.h"
#include "torve/forms/ColorContrast.h"
#include "torve/forms/Grid.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens::testing {
namespace {

forms::Color ColorOf(const QVariant& drawn) {
  const QColor c = drawn.value<QColor>();
  return forms::RGB(c.red(), c.green(), c.blue());
}

// The cells of the window's visible grids whose text does not read on their background, each
// with its contrast: with the colours as drawn, or as the window set them.
enum class Colours { Drawn, Set };
std::vector<std::string> UnreadableCells(forms::Form& window, Colours colours) {
  std::vector<std::string> cells;
  for (forms::Control* control : window.Controls()) {
    auto* grid = dynamic_cast<forms::Grid*>(control);
    if (grid == nullptr || !grid->Visible()) continue;
    const auto* view = qobject_cast<QTableView*>(forms::testing::DesktopWidgetOf(*grid));
    if (view == nullptr) {
      cells.push_back(grid->Name() + " has no table");
      continue;
    }
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < grid->Rows(); ++row) {
      for (int col = 0; col < grid->Cols(); ++col) {
        const std::string text = grid->TextMatrix(row, col);
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        const QModelIndex cell = model.index(row, col);
        const double ratio =
            colours == Colours::Drawn
                ? forms::ContrastRatio(ColorOf(model.data(cell, Qt::ForegroundRole)),
                                       ColorOf(model.data(cell, Qt::BackgroundRole)))
                : forms::ContrastRatio(grid->ForeColorAt(row, col), grid->BackColorAt(row, col));
        if (ratio < forms::kReadableContrast) {
          cells.push_back(grid->Name() + "(" + std::to_string(row) + ", " + std::to_string(col) +
                          ") \"" + text + "\" " + std::to_string(ratio).substr(0, 4) + ":1");
        }
      }
    }
  }
  return cells;
}

using GridCase = NamedCase<std::function<forms::Form&(ScreensFixture&)>>;

class GridTexts : public ScreensFixture, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTexts, ReachTheContrastReadableTextNeeds) {
  forms::Form& window = GetParam().action(*this);
  // The window sets colours that do not read by themselves on some cells ...
  EXPECT_FALSE(UnreadableCells(window, Colours::Set).empty());
  // ... and they are drawn so that they do.
  const std::vector<std::string> unreadable = UnreadableCells(window, Colours::Drawn);
  EXPECT_EQ(unreadable.size(), 0u)
      << unreadable.size()
      << " cells, the first: " << (unreadable.empty() ? "" : unreadable.front());
}

const GridCase kGridCases[] = {
    {"model_editor",
     [](ScreensFixture& f) -> forms::Form& {
       f.ReadShell();
       return f.Shown("workbench/ModelEditor");
     }},
    {"tag_table",
     [](ScreensFixture& f) -> forms::Form& {
       f.ReadShell();
       return f.Shown("workbench/TagTableEditor");
     }},
    {"online_window_with_bad_and_off_variables",
     [](ScreensFixture& f) -> forms::Form& {
       console::OnlineMainWindow& window = f.Started();
       online::testing::EditDisplayed(window.state, [](online::ControllerContext& shown) {
         shown.Process.Cv[1].CvQuality = "BAD ";
         shown.Process.Mv[1].MvQuality = "BAD ";
         shown.Process.Cv[2].CvStatus = "OFF ";
       });
       window.operatorGrids.UpdateDisplay();
       return window;
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryColouredGrid, GridTexts, ::testing::ValuesIn(kGridCases), CaseName());

}  // namespace
}  // namespace torve::screens::testing
