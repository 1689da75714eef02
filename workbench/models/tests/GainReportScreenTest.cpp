// The controllability report on the shipped controller SHELL, its gains computed from the models
// as the model view computes them.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ShellFixture.h"
#include "torve/forms/Services.h"
#include "torve/forms/testing/Harness.h"
#include "torve/models/ControllabilityReport.h"
#include "torve/models/GainReport.h"

namespace torve::models {
namespace {

class GainReportScreenTest : public testing::ShellTest {
 protected:
  // Gains are computed here, before a test body runs, so a scale factor changed in a test is not
  // in effect while they are computed. The response store is local; only gains outlives the
  // constructor.
  GainReportScreenTest() {
    const auto& c = Controller();
    const common::ControllerFiles files{ControllerFolder(), "SHELL   ", forms::Env().Dialogs(),
                                        forms::Env().Clock()};
    ResponseStore store;
    common::FileStamp stamp;
    LoadModelResponses(files, c.tags, c.model, store, stamp, [](int) {});
    ResetGainMatrix(gains, c.tags);
    CompleteGainMatrix(store, c.tags, c.model, -1, 2, gains);
  }
  // The fixture owns the report, so a returned reference stays valid after an unload but not after
  // another call to Open, which replaces the object.
  ControllabilityReport& Open() {
    report = std::make_unique<ControllabilityReport>(*workbench, gains, [this] { ++closings; });
    report->Show();
    return *report;
  }
  // Keeps the list's own order, so comparisons check the order of the values as well as their
  // text.
  std::vector<std::string> Listed() {
    std::vector<std::string> lines;
    for (int i = 0; i < report->singularValuesList.ListCount(); ++i)
      lines.push_back(report->singularValuesList.List(i));
    return lines;
  }

  GainMatrix gains;
  std::unique_ptr<ControllabilityReport> report;
  int closings = 0;
};

TEST_F(GainReportScreenTest, RatesShellVeryDifficult) {
  ControllabilityReport& r = Open();
  EXPECT_EQ(r.Caption(), "TORVE - GAINS & SINGULAR VALUES");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1.343", "0.009"}));
  // This is 1.343 / 0.009, the quotient of the two values as listed with three decimals.
  EXPECT_EQ(r.conditionNumberLabel.Caption(), "149.222");
  EXPECT_EQ(r.severityLabel.Caption(), "Very Difficult");
  EXPECT_FALSE(r.scalingLabel.Visible());
  EXPECT_EQ(r.gainFrame.Caption(), "Steady State Matrix - Without Scaling");
  ASSERT_EQ(r.gainGrid.Rows(), 5);  // headers, scale factors, FIC100, FIC200, FI500
  // Two leading columns come before the AI300 and TI400 columns.
  ASSERT_EQ(r.gainGrid.Cols(), 4);
  EXPECT_EQ(r.gainGrid.TextMatrix(0, 2), "  AI300");
  EXPECT_EQ(r.gainGrid.TextMatrix(1, 1), "Scale Factor");
  EXPECT_EQ(r.gainGrid.TextMatrix(4, 0), "FI500           ");
  EXPECT_FALSE(r.gainGrid.TextMatrix(2, 2).empty());
  EXPECT_TRUE(SaveScreen(r, "mltplotb.png"));
}

TEST_F(GainReportScreenTest, ScalingShowsItsLabelAndChangesTheValues) {
  // Must be set before Open, because the report is expected to show the scale as soon as it
  // appears.
  Controller().tags.Tags[3].TagScaleMult = 2.0f;  // AI300
  ControllabilityReport& r = Open();
  EXPECT_TRUE(r.scalingLabel.Visible());
  EXPECT_EQ(r.gainGrid.TextMatrix(1, 2), "2.0");
  EXPECT_NE(Listed(), (std::vector<std::string>{"1.343", "0.009"}));
}

TEST_F(GainReportScreenTest, AnMvWithScaleZeroGetsTheRangeMessageAndNoValues) {
  Controller().tags.Tags[2].TagScaleMult = 0.0f;  // FIC200
  // Registered before Open, since the message is raised while the report is being opened.
  env.dialogs.ExpectMessage({"TORVE", ZeroScaleMessage, ui::Icon::Stop, ui::Buttons::OK});
  ControllabilityReport& r = Open();
  EXPECT_EQ(r.singularValuesList.ListCount(), 0);
  EXPECT_EQ(r.conditionNumberLabel.Caption(), "");
  EXPECT_EQ(r.severityLabel.Caption(), "");
}

TEST_F(GainReportScreenTest, ADecompositionThatDoesNotConvergeShowsNothingStale) {
  Open().Unload();  // a first report that completed
  // A NaN never passes the solver's negligible test, so an element that turns NaN cannot settle as
  // a split and the iteration runs to its limit, where SingularValues returns no result.
  gains[2][2] = std::numeric_limits<float>::quiet_NaN();
  env.dialogs.ExpectMessage(
      {"TORVE", NoConvergenceMessage, ui::Icon::Exclamation, ui::Buttons::OK});
  ControllabilityReport& r = Open();
  EXPECT_EQ(r.singularValuesList.ListCount(), 0);
  EXPECT_EQ(r.conditionNumberLabel.Caption(), "");
  EXPECT_EQ(r.severityLabel.Caption(), "");
}

TEST_F(GainReportScreenTest, ExitRunsTheClosingHandOver) {
  ControllabilityReport& r = Open();
  forms::testing::ChooseMenu(r.mnuExit);
  EXPECT_FALSE(r.IsLoaded());
  // The callback given to the report in Open does the counting, so 1 means that closing ran it
  // exactly once.
  EXPECT_EQ(closings, 1);
}

TEST_F(GainReportScreenTest, CopyPutsTheWholeGridOnTheClipboard) {
  ControllabilityReport& r = Open();
  forms::testing::RightClick(r.gainGrid);
  ASSERT_EQ(r.LastPopupMenu(), &r.mnuEdit);
  r.mnuCopy.OnClick.Fire();  // an item of the hidden menu, chosen as its pop-up would
  const std::string& text = env.clipboard.text;
  // The first two header cells are empty, so the line opens with two tabs before the first tag
  // name.
  EXPECT_EQ(text.substr(0, text.find('\r')), "\t\t  AI300\t  TI400");
  // Five grid rows need four separators, so this also checks that no carriage return follows the
  // last row.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4);
}

}  // namespace
}  // namespace torve::models
