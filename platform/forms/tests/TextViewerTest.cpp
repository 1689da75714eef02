#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TestFiles.h"
#include "torve/forms/Keys.h"
#include "torve/forms/TextViewer.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

TEST(TextViewer, ShowsAReportReadOnlyAndFillsTheWindow) {
  testing::TestEnvironment env;
  const fs::testing::TempFolder temp;
  std::ofstream(temp / "RUN.rpt", std::ios::binary) << "FIT 1\r\nGAIN 2.5 \xB0"
                                                       "C\r\n";
  TextViewer viewer("TORVE - REPORT");
  EXPECT_FALSE(viewer.LoadFile(temp / "missing.rpt"));
  ASSERT_TRUE(viewer.LoadFile(temp / "RUN.rpt"));
  viewer.Show();
  EXPECT_EQ(viewer.txtReport.Text(),
            "FIT 1\nGAIN 2.5 \xB0"
            "C\n");
  testing::Type(viewer.txtReport, "x");
  EXPECT_EQ(viewer.txtReport.Text(),
            "FIT 1\nGAIN 2.5 \xB0"
            "C\n");  // read-only
  testing::ResizeByUser(viewer, 6000, 4500);
  EXPECT_EQ(viewer.txtReport.Width(), viewer.ScaleWidth());
  EXPECT_EQ(viewer.txtReport.Height(), viewer.ScaleHeight());
}

// The viewer has no button to close it: its File menu's Exit, Esc and Ctrl+W do.
struct CloseCase {
  const char* name;
  std::function<void(TextViewer&)> close;
};

class TextViewerClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(TextViewerClose, ClosesTheWindow) {
  testing::TestEnvironment env;
  TextViewer viewer("TORVE - REPORT");
  viewer.Show();
  ASSERT_TRUE(viewer.mnuFile.IsOnMenuBar());
  GetParam().close(viewer);
  EXPECT_FALSE(viewer.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TextViewerClose,
    ::testing::Values(CloseCase{"FileExit", [](TextViewer& v) { testing::ChooseMenu(v.mnuExit); }},
                      CloseCase{"Escape", [](TextViewer& v) { testing::Key(v, key::Escape); }},
                      CloseCase{"CtrlW", [](TextViewer& v) { testing::Key(v, 'W', shift::Ctrl); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::forms
