// SHELL with its tag file's lines out of role order: the summary of a run names every row after
// its own variable and shows that variable's results, as the summary of the file in role order.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ShellControllerTest.h"
#include "torve/simulation/SimulationSummary.h"

namespace torve::simulation {
namespace {

using forms::testing::Click;

struct LineOrderCase {
  const char* name;
  std::vector<std::size_t> order;  // PutTagLinesInOrder
};

void PrintTo(const LineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

const LineOrderCase kOrders[] = {
    {"CvsAboveTheMvs", {2, 3, 0, 1, 4}},
    {"RolesInterleaved", {0, 2, 4, 1, 3}},
};

using GridTexts = std::vector<std::vector<std::string>>;

class SummaryTagLineOrderTest : public ShellControllerTest,
                                public ::testing::WithParamInterface<LineOrderCase> {
 protected:
  // Runs one simulation from the tuning screen and gives the texts of the summary it opens.
  GridTexts RunSummary() {
    GridTexts texts;
    env.modals.Expect("SimulationSummary", [&texts](forms::Form& form) {
      auto& summary = dynamic_cast<SimulationSummary&>(form);
      const forms::Grid& grid = summary.resultsGrid;
      for (int row = 0; row < grid.Rows(); ++row) {
        texts.emplace_back();
        for (int col = 0; col < grid.Cols(); ++col)
          texts.back().push_back(grid.TextMatrix(row, col));
      }
      Click(summary.cmdEXIT);
    });
    Click(Open().cmdSimulRun[0]);
    screen.reset();
    return texts;
  }
  // Puts the shipped files alone back, the tag file's lines in `order`, on a workbench opened
  // afresh.
  void Reship(const std::vector<std::size_t>& order) {
    std::filesystem::remove_all(offline / "SHELL");
    std::filesystem::create_directories(offline / "SHELL");
    for (int n = 1; n <= 4; ++n) {
      std::filesystem::copy_file(
          std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V"),
          offline / "SHELL" / ("SHELL.tv" + std::to_string(n)));
    }
    PutTagLinesInOrder(order);
    workbench = std::make_unique<workbench::Workbench>();
    workbench->state.OfflineDir = offline;
    workbench->state.Database.ControllerNames[0] = "SHELL   ";
  }
};

TEST_P(SummaryTagLineOrderTest, EveryRowIsTheRowOfTheFileInRoleOrder) {
  const GridTexts inRoleOrder = RunSummary();
  ASSERT_EQ(inRoleOrder.size(), 6u);
  ASSERT_EQ(inRoleOrder[1][0], "FIC100          ");
  ASSERT_EQ(inRoleOrder[4][0], "AI300           ");
  Reship(GetParam().order);
  EXPECT_EQ(RunSummary(), inRoleOrder);
}

INSTANTIATE_TEST_SUITE_P(Orders, SummaryTagLineOrderTest, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::simulation
