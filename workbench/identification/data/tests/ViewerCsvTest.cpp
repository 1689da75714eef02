#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingProgress.h"
#include "TestFiles.h"
#include "torve/identification/ViewerCsv.h"
#include "torve/ui/ScriptedDialogs.h"

namespace torve::identification {
namespace {

using fs::testing::TempFolder;
using testing::RecordingProgress;

// One read of `csv` by the viewer; records messages and progress.
struct ViewerRead {
  TempFolder folder;
  ui::ScriptedDialogs dialogs;
  RecordingProgress progress;

  std::filesystem::path Path() const { return folder / "plant.csv"; }
  // Writes the text to Path() and reads it at once, so expected messages must be queued before
  // this call.
  CsvRead Read(const std::string& csv) {
    folder.Put("plant.csv", csv);
    return ReadViewerCsv(Path(), dialogs, progress);
  }
  // This count is announced once the names row has been accepted, so it is queued ahead of
  // messages about later lines.
  void ExpectFields(int count) {
    dialogs.ExpectMessage({"TORVE", "File Has " + std::to_string(count) + " Fields",
                           ui::Icon::Information, ui::Buttons::OK});
  }
};

struct ViewerStopCase {
  const char* name;
  std::string csv;
  int fieldsShown;  // the "File Has" count, 0 when the names row stops first
  // "<path>" stands for the full path of the csv file, which is known only once the test has its
  // temporary folder.
  std::string message;
  ui::Icon icon;
};

class ViewerCsvStopTest : public ::testing::TestWithParam<ViewerStopCase> {};

TEST_P(ViewerCsvStopTest, StopsWithItsMessageAndIcon) {
  ViewerRead run;
  if (GetParam().fieldsShown > 0) run.ExpectFields(GetParam().fieldsShown);
  std::string message = GetParam().message;
  if (const auto at = message.find("<path>"); at != std::string::npos) {
    // 6 is the length of "<path>". Messages about a tag name do not contain it and stay as they
    // are.
    message.replace(at, 6, run.Path().string());
  }
  run.dialogs.ExpectMessage({"TORVE", message, GetParam().icon, ui::Buttons::OK});
  const CsvRead read = run.Read(GetParam().csv);
  EXPECT_EQ(read.outcome, CsvReadOutcome::Stopped);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  // A stopped read must not leave the display busy, and it reports no line total.
  EXPECT_FALSE(run.progress.busy);
  EXPECT_TRUE(run.progress.status.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCsvStopTest,
    ::testing::Values(
        ViewerStopCase{"NoLineAtAll", "", 0, "First Line of <path> Is EMPTY - ABORTING",
                       ui::Icon::Exclamation},
        ViewerStopCase{"EmptyFirstLine", "\r\nA,B\r\n", 0,
                       "First Line of <path> Is EMPTY - ABORTING", ui::Icon::Exclamation},
        ViewerStopCase{"BlankInsideName", "Time,A B,C\r\n", 0,
                       "INVALID TAG NAME A B In Column 2 - Will ABORT", ui::Icon::Exclamation},
        ViewerStopCase{"DotInName", "Time,B,C.1\r\n", 0,
                       "INVALID TAG NAME C.1 In Column 3 - Will ABORT", ui::Icon::Exclamation},
        ViewerStopCase{"EmptyName", ",A\r\n", 0, "INVALID TAG NAME  In Column 1 - Will ABORT",
                       ui::Icon::Exclamation},
        ViewerStopCase{"Line2TwoShort", "T,A,B,C\r\nx,y\r\n", 4,
                       "File <path>, Line 2 Has Only 3 Fields - Aborting", ui::Icon::Exclamation},
        ViewerStopCase{"Line3Missing", "T,A,B,C\r\nw,x,y,z\r\n", 4,
                       "File <path>, Line 3 Has Only 2 Fields - Aborting", ui::Icon::Stop},
        ViewerStopCase{"FirstDataRowOfTwo", "T,A,B,C\r\n,,,\r\n,,,\r\n1,2\r\n", 4,
                       "File <path>, Line 4 Has Only 3 Fields - Aborting", ui::Icon::Stop},
        ViewerStopCase{"LaterRowNamedByItsLineInTheFile",
                       "T,A,B,C\r\n,,,\r\n,,,\r\n1,2,3,4\r\n   \r\n\r\n1,2,3,4\r\n1\r\n", 4,
                       "File <path>, Line 8 Has Only 2 Fields - Aborting", ui::Icon::Stop}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the reader directly, because Read would create the file first. NotOpened keeps this apart
// from a file that was opened and then stopped.
TEST(ViewerCsvTest, MissingFileIsNotOpened) {
  ViewerRead run;
  const auto path = run.folder / "none.csv";
  run.dialogs.ExpectMessage({"TORVE", "File " + path.string() + " Not Found - ABORTING",
                             ui::Icon::Exclamation, ui::Buttons::OK});
  EXPECT_EQ(ReadViewerCsv(path, run.dialogs, run.progress).outcome, CsvReadOutcome::NotOpened);
  EXPECT_TRUE(run.dialogs.AllAnswered());
}

TEST(ViewerCsvTest, NamesAreCutTrimmedAndATrailingCommaOpensNoColumn) {
  ViewerRead run;
  run.ExpectFields(3);
  // Blanks round Time go, and the 20-letter name is cut to its first 16 letters, A to P. The empty
  // text after the last comma opens no fourth column, unlike an empty name in column 1, which
  // stops the read.
  const CsvRead read = run.Read("  Time  ,ABCDEFGHIJKLMNOPQRST,x,\r\n,,\r\n,,\r\n1,2,3\r\n");
  ASSERT_EQ(read.outcome, CsvReadOutcome::Read);
  EXPECT_EQ(read.data.names, (std::vector<std::string>{"Time", "ABCDEFGHIJKLMNOP", "x"}));
}

TEST(ViewerCsvTest, EightyColumnsAtMostAndExtraFieldsAreIgnoredAndSaid) {
  std::string names = "C1";
  std::string row = "1";
  // Builds 85 names and a row in which each value equals its column number, so a shifted column
  // would show in the values.
  for (int c = 2; c <= 85; ++c) {
    names += ",C" + std::to_string(c);
    row += "," + std::to_string(c);
  }
  ViewerRead run;
  run.ExpectFields(80);
  run.dialogs.ExpectMessage(
      {"TORVE",
       "File " + run.Path().string() + ", Line 4 Has Values After Column 80 - Ignored In 1 Line",
       ui::Icon::Exclamation, ui::Buttons::OK});
  const CsvRead read = run.Read(names + "\r\n" + row + "\r\n" + row + "\r\n" + row + "\r\n");
  ASSERT_EQ(read.outcome, CsvReadOutcome::Read);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  ASSERT_EQ(read.data.Columns(), 80);
  EXPECT_EQ(read.data.names.back(), "C80");
  // Row and column count from 0, so column 79 is C80. The size check below shows that the five
  // extra values were not stored.
  EXPECT_EQ(read.data.Value(0, 79), 80.0f);
  EXPECT_EQ(read.data.values.size(), 80u);
}

TEST(ViewerCsvTest, ValuesMissingFieldsShortRowsAndBlankLines) {
  ViewerRead run;
  run.ExpectFields(4);
  run.dialogs.ExpectMessage(
      {"TORVE",
       "File " + run.Path().string() + ", Line 4 Has Values After Column 4 - Ignored In 1 Line",
       ui::Icon::Exclamation, ui::Buttons::OK});
  const CsvRead read = run.Read(
      "Time,A,B,C\r\nd,d,d,d\r\nu,u,u,u\r\n"
      "10:00, 1.5 ,2,3,99\r\n\r\n   \r\n10:01,word,,7\r\n1e2,-4,5\r\n6,7,8,9,\r\n0,0,0,0");
  ASSERT_EQ(read.outcome, CsvReadOutcome::Read);
  EXPECT_TRUE(run.dialogs.AllAnswered());
  ASSERT_EQ(read.data.rows, 5);
  // Text that is not wholly a number, such as 10:00 or word, becomes the missing value -999.99, as
  // an empty or lacking field does. 1e2 is read as 100.
  const std::vector<std::vector<float>> expected = {{-999.99f, 1.5f, 2, 3},
                                                    {-999.99f, -999.99f, -999.99f, 7},
                                                    {100, -4, 5, -999.99f},
                                                    {6, 7, 8, 9},
                                                    {0, 0, 0, 0}};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(read.data.Value(r, c), expected[r][c]) << "row " << r << " column " << c;
    }
  }
  // The total counts the data rows kept, not the lines of the file, which has ten.
  EXPECT_EQ(run.progress.status, std::vector<std::string>{"Total Lines in File - 5"});
  EXPECT_FALSE(run.progress.busy);
}

// Covers one file below the row limit and one above it. Rows past 20004 are left out while the
// read still succeeds.
TEST(ViewerCsvTest, ProgressEvery400RowsAndEveryCountedRowUpTo20004IsKept) {
  struct Case {
    int rows;
    int kept;
    std::vector<std::string> firstLabels;
  };
  for (const Case& c : {Case{1000, 1000, {"Line 3", "Line - 400", "Line - 800"}},
                        Case{25000, 20004, {"Line 3", "Line - 400", "Line - 800"}}}) {
    std::string csv = "T,V\r\n,\r\n,\r\n";
    // The second column holds the row's own number, so the last kept value also shows that no row
    // before it was lost or doubled.
    for (int row = 1; row <= c.rows; ++row) csv += "0," + std::to_string(row) + "\r\n";
    ViewerRead run;
    run.ExpectFields(2);
    const CsvRead read = run.Read(csv);
    ASSERT_EQ(read.outcome, CsvReadOutcome::Read);
    ASSERT_EQ(read.data.rows, c.kept) << c.rows;
    EXPECT_EQ(read.data.Value(c.kept - 1, 1), static_cast<float>(c.kept));
    // Must hold before the first three labels are copied, as begin() + 3 would otherwise run past
    // the end.
    ASSERT_GE(run.progress.labels.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(run.progress.labels.begin(), run.progress.labels.begin() + 3),
        c.firstLabels);
    // The division is between integers: 1001 / 400 gives 2 pauses, 0.4 seconds, and 20005 / 400
    // gives 50 pauses, 10 seconds. The recorder only adds them up, so the test does not wait.
    EXPECT_NEAR(run.progress.paused, (c.kept + 1) / 400 * 0.2, 1e-6) << c.rows;
    EXPECT_EQ(run.progress.status.back(), "Total Lines in File - " + std::to_string(c.kept));
  }
}

}  // namespace
}  // namespace torve::identification
