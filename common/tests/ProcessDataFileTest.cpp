// Reading and writing the process-data file.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/ProcessDataFile.h"

namespace torve::common::testing {
namespace {

const std::string ProcessFileHeader = CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\""});

class ProcessDataFileTest : public ControllerTest {
 protected:
  TagTable tags = FixtureTags();
  ProcessData data;
  FileStamp stamp;
};

TEST_F(ProcessDataFileTest, MissingFileGivesTheDefaults) {
  data = FixtureProcessData();
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  EXPECT_TRUE(std::filesystem::exists(folder / "TEST.tv4"));
  EXPECT_EQ((std::array{data.SimRunCount, data.SimRequested, data.OptimizerCode}),
            (std::array{1, 1, 2}));
  EXPECT_EQ(data.Cv[1], CvProcess{});
  EXPECT_EQ(data.Mv[1], MvProcess{});
  EXPECT_EQ(data.Dv[1], DvProcess{});
}

TEST_F(ProcessDataFileTest, FileOfTheOnlineProgramTakesPresentValuesAsPrevious) {
  Put(".tv4", ProcessFileHeader +
                  CrLfLines({"0,-1,3,0,2", "'FIC101          ','GOOD','ON  ','DCS '", "120.5,1,0,7",
                             "'TI301           ','GOOD','ON  '", "12.5,0,0,9"}));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  EXPECT_EQ(data.Mv[1].MvSetpointPrevious, 120.5f);
  EXPECT_EQ(data.Mv[1].MvAntiWindup, 1);
  EXPECT_EQ(data.Mv[1].MvMode, "DCS ");
  EXPECT_EQ(data.Dv[1].DvInitialValue, 12.5f);
}

struct AntiWindupCase {
  std::string value;
  int code;
  bool reported;
};

TEST_F(ProcessDataFileTest, AntiWindupCodesOutsideTheirRangeAreReset) {
  const AntiWindupCase cases[] = {
      {"-1", -1, false}, {"0", 0, false}, {"1", 1, false}, {"2", 0, true},
      {"-3", 0, true},   {"1E+09", 0, true}, {"0.5", 0, false},
  };
  for (const auto& c : cases) {
    Put(".tv4",
        ProcessFileHeader + CrLfLines({"1,1,3,0,2", "'TIC102          ','GOOD','ON  ','MAN '",
                                       "352," + c.value + ",0,350"}));
    ui::ScriptedDialogs answers;
    if (c.reported) {
      answers.ExpectMessage({"TORVE", "Incorrect ATW Code For TIC102           - Resetting It to OK",
                             ui::Icon::Exclamation, ui::Buttons::OK});
    }
    ASSERT_EQ(ReadProcessDataFile(ControllerFiles{folder.path(), "TEST", answers, clock}, tags,
                                  data),
              ReadResult::Read);
    EXPECT_EQ(data.Mv[2].MvAntiWindup, c.code) << c.value;
    EXPECT_EQ(data.Mv[2].MvSetpointPrevious, 350.0f);
    EXPECT_TRUE(answers.AllAnswered()) << c.value;
  }
}

struct StateCase {
  std::string nameLine;
  std::string quality, status;
};

TEST_F(ProcessDataFileTest, BlankStateWordsTakeTheirDefaults) {
  const StateCase cases[] = {
      {"'AI201           ','GOOD','OFF '", "GOOD", "OFF "},
      {"'AI201           ',", "BAD ", "ON  "},  // 20 characters
      {"'AI201           ','    ','    '", "BAD ", "ON  "},
      {"'AI201           ','GOOD','ON  ','COMP'", "GOOD", "ON  "},
  };
  for (const auto& c : cases) {
    Put(".tv4", ProcessFileHeader + CrLfLines({"1,1,3,0,2", c.nameLine, "5,0.5,0.25,5"}));
    ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
    EXPECT_EQ(data.Cv[1].CvQuality, c.quality) << c.nameLine;
    EXPECT_EQ(data.Cv[1].CvStatus, c.status) << c.nameLine;
    EXPECT_EQ(data.Cv[1].CvNoise, (std::array<float, 3>{0, 0.5f, 0.25f}));
  }
}

TEST_F(ProcessDataFileTest, RunLineIsWrittenWithItsFixedItems) {
  Put(".tv4", ProcessFileHeader + CrLfLines({"5,7,1,1,3"}));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  WriteProcessDataFile(Files(), tags, data, stamp);
  EXPECT_EQ(Get(".tv4").substr(ProcessFileHeader.size(), 11), "5,7,3,0,3\r\n");
  EXPECT_EQ(stamp, (FileStamp{"2026/05/07", "09:05:03"}));
}

TEST_F(ProcessDataFileTest, UnknownNamesAreSkippedAndALastNameLineKeepsDefaults) {
  Put(".tv4", ProcessFileHeader + CrLfLines({"1,1,3,0,2", "'GONE            ','GOOD','ON  '",
                                             "1,2,3,4", "'LI202           ','BAD ','OFF '",
                                             "45.5,0,0,45.5", "'PI203           ','GOOD','CALC'"}));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  EXPECT_EQ(data.Cv[2].CvProcessValue, 45.5f);
  EXPECT_EQ(data.Cv[2].CvQuality, "BAD ");
  EXPECT_EQ(data.Cv[3], CvProcess{});
}

TEST_F(ProcessDataFileTest, UnreadableValuesReachTheCaller) {
  const std::pair<std::string, int> cases[] = {
      {"98.25,0,x,98.25", ErrTypeMismatch},
      {"98.25,0", ErrInputPastEnd},
  };
  for (const auto& [values, number] : cases) {
    const std::string bytes =
        ProcessFileHeader +
        CrLfLines({"1,1,3,0,2", "'LI202           ','BAD ','OFF '", "45.5,0,0,45.5",
                   "'AI201           ','GOOD','ON  '", values});
    Put(".tv4", bytes);
    try {
      (void)ReadProcessDataFile(Files(), tags, data);
      ADD_FAILURE() << values;
    } catch (const FileError& error) {
      EXPECT_EQ(error.Number(), number) << values;
    }
    EXPECT_EQ(data.Cv[2].CvProcessValue, 45.5f);
    EXPECT_EQ(Get(".tv4"), bytes);
  }
}

}  // namespace
}  // namespace torve::common::testing
