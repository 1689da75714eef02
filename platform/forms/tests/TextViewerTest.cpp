#include <gtest/gtest.h>

#include <fstream>

#include "TestFiles.h"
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

}  // namespace
}  // namespace torve::forms
