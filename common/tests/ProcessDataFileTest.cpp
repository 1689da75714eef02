// Reading and writing the process-data file.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "TagFileMutants.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/ProcessDataFile.h"

namespace torve::common::testing {
namespace {

// Runs ReadProcessDataFile and WriteProcessDataFile against a .tv4 file in the fixture's folder.
// SoundLines supplies a valid file as a list of lines, a test changes single entries by index,
// BytesOf joins them and Put stores the result. The reader then fills the ProcessData by way of
// the tag table, and a test either checks its rows or writes it back and compares what Get
// returns. Refused files are also checked for the message shown and for tables and file left as
// they were.
const std::string ProcessFileHeader = CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\""});

// The process-data file of the fixture's tables (FixtureProcessData), line by line.
std::vector<std::string> SoundLines() {
  // Three header lines and the run line come first, then two lines for each tag: a name line with
  // its state words and a values line of four items. The blocks stand in the order CV, MV, DV.
  // Tests edit by 0-based index, so the run line is lines[3] and FIC101 has its name at lines[10]
  // and its values at lines[11].
  return {"\"TEST    \"",
          "\"2026/05/07\"",
          "\"09:05:03\"",
          "1,10,3,0,2",
          "'AI201           ','GOOD','ON  '",
          "98.25,0,0.01,98.25",
          "'LI202           ','BAD ','OFF '",
          "45.5,0,0,45.5",
          "'PI203           ','GOOD','CALC'",
          "11.125,0.1,0.2,11.125",
          "'FIC101          ','GOOD','ON  ','COMP'",
          "120.5,0,0,119",
          "'TIC102          ','GOOD','OFF ','MAN '",
          "352,-1,0,352",
          "'TI301           ','GOOD','ON  '",
          "12.5,0,0.5,12"};
}

std::string BytesOf(const std::vector<std::string>& lines) {
  std::string bytes;
  // The last line gets its CR LF as well, which the byte comparisons with the written file depend
  // on.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Google Test builds a new fixture object for each test, so data starts from its defaults unless a
// test fills it first.
class ProcessDataFileTest : public ControllerTest {
 protected:
  TagTable tags = FixtureTags();
  ProcessData data;
  FileStamp stamp;
};

TEST_F(ProcessDataFileTest, MissingFileGivesTheDefaults) {
  // The tables are filled first so that the checks below can tell defaults put in by the read from
  // values left over from before.
  data = FixtureProcessData();
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  // Reading creates the missing file instead of failing, and the result is still Read.
  EXPECT_TRUE(std::filesystem::exists(folder / "TEST.tv4"));
  EXPECT_EQ((std::array{data.SimRunCount, data.SimRequested, data.OptimizerCode}),
            (std::array{1, 1, 2}));
  // The first tag of each kind is in row 1, as in the tag table.
  EXPECT_EQ(data.Cv[1], CvProcess{});
  EXPECT_EQ(data.Mv[1], MvProcess{});
  EXPECT_EQ(data.Dv[1], DvProcess{});
}

TEST_F(ProcessDataFileTest, ASoundFileIsTakenAsItsLinesSay) {
  Put(".tv4", BytesOf(SoundLines()));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  const ProcessData expected = FixtureProcessData();
  EXPECT_EQ(data.Cv, expected.Cv);
  EXPECT_EQ(data.Mv, expected.Mv);
  EXPECT_EQ(data.Dv, expected.Dv);
  EXPECT_EQ((std::array{data.SimRunCount, data.SimRequested, data.OptimizerCode}),
            (std::array{1, 10, 2}));
  EXPECT_EQ(data.LastSimulationDate, "2026/05/07");
  WriteProcessDataFile(Files(), tags, data, stamp);
  std::vector<std::string> written = SoundLines();
  written[1] = "\"" + stamp.FileDate + "\"";
  written[2] = "\"" + stamp.FileTime + "\"";
  EXPECT_EQ(Get(".tv4"), BytesOf(written));
}

TEST_F(ProcessDataFileTest, FileOfTheOnlineProgramTakesPresentValuesAsPrevious) {
  std::vector<std::string> lines = SoundLines();
  // This run line starts with 0,-1, and the fourth item of the FIC101 and TI301 values is 0. The
  // read must not take that 0 as the previous value: it uses item 1 instead, 120.5 for the MV and
  // 12.5 for the DV, where the sound file would have given 119 and 12.
  lines[3] = "0,-1,3,0,2";
  lines[11] = "120.5,1,0,0";
  lines[15] = "12.5,0,0,0";
  Put(".tv4", BytesOf(lines));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  EXPECT_EQ(data.Mv[1].MvSetpointPrevious, 120.5f);
  EXPECT_EQ(data.Mv[1].MvAntiWindup, 1);
  EXPECT_EQ(data.Dv[1].DvInitialValue, 12.5f);
}

// A blank word puts nothing under control: the online program and the library take it alike.
TEST_F(ProcessDataFileTest, BlankStateWordsTakeTheirDefaults) {
  std::vector<std::string> lines = SoundLines();
  // The blanks keep the full width of four characters; a shorter word would be refused, as the
  // case of 'BAD' in the refusal table shows.
  lines[4] = "'AI201           ','    ','    '";
  lines[10] = "'FIC101          ','    ','    ','    '";
  Put(".tv4", BytesOf(lines));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  EXPECT_EQ(data.Cv[1].CvQuality, "BAD ");
  EXPECT_EQ(data.Cv[1].CvStatus, "OFF ");
  EXPECT_EQ((std::array{data.Mv[1].MvQuality, data.Mv[1].MvStatus, data.Mv[1].MvMode}),
            (std::array<std::string, 3>{"BAD ", "OFF ", "MAN "}));
}

TEST_F(ProcessDataFileTest, RunLineIsWrittenWithItsFixedItems) {
  std::vector<std::string> lines = SoundLines();
  // Items 3 and 4 are given as 1 and 1, which the read accepts. The write puts 3 and 0 in their
  // place and keeps items 1, 2 and 5, so 5,7,1,1,3 becomes 5,7,3,0,3.
  lines[3] = "5,7,1,1,3";
  Put(".tv4", BytesOf(lines));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  WriteProcessDataFile(Files(), tags, data, stamp);
  // The new date and time are as wide as those in ProcessFileHeader, so its size still gives the
  // start of the run line. The 11 characters are the nine of the line and its CR LF.
  EXPECT_EQ(Get(".tv4").substr(ProcessFileHeader.size(), 11), "5,7,3,0,3\r\n");
}

// Every value is written in the shortest form that reads back as the same float.
TEST_F(ProcessDataFileTest, ValuesReadBackAsWritten) {
  Put(".tv4", BytesOf(SoundLines()));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data), ReadResult::Read);
  // The values are picked to need care in text: 2147483648 is one more than a 32-bit signed
  // integer holds, and the others have more digits than a float keeps. 98765.4321f, for instance,
  // is stored as 98765.4296875, and the text must lead back to exactly that float.
  data.Cv[1].CvProcessValue = 2147483648.0f;
  data.Cv[1].CvNoise[2] = 1.2345678901f;
  data.Mv[1].MvSetpointInitial = 98765.4321f;
  data.Mv[1].MvSetpointPrevious = 98765.4321f;
  data.Dv[1].DvProcessValue = -3.3333333f;
  WriteProcessDataFile(Files(), tags, data, stamp);
  // A second, empty ProcessData is read into, so that a value the file lost cannot pass by still
  // being in data.
  ProcessData again;
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, again), ReadResult::Read);
  EXPECT_EQ(again.Cv[1].CvProcessValue, 2147483648.0f);
  EXPECT_EQ(again.Cv[1].CvNoise[2], 1.2345678901f);
  EXPECT_EQ(again.Mv[1].MvSetpointInitial, 98765.4321f);
  EXPECT_EQ(again.Mv[1].MvSetpointPrevious, 98765.4321f);
  EXPECT_EQ(again.Dv[1].DvProcessValue, -3.3333333f);
}

TEST_F(ProcessDataFileTest, ByNameRecordsOfOtherNamesArePassedOverAndMissingOnesKeepDefaults) {
  // GONE is in no table, so its two lines are skipped together. LI202 is then found by name and
  // goes to row 2, although AI201 never appeared. In the default order the same mismatch is a
  // refusal, as the case of PI999 shows.
  const std::vector<std::string> lines = {"\"TEST    \"",
                                          "\"2026/05/07\"",
                                          "\"09:05:03\"",
                                          "1,1,3,0,2",
                                          "'GONE            ','GOOD','ON  '",
                                          "1,2,3,4",
                                          "'LI202           ','BAD ','OFF '",
                                          "45.5,0,0,45.5"};
  Put(".tv4", BytesOf(lines));
  ASSERT_EQ(ReadProcessDataFile(Files(), tags, data, BlockOrder::ByName), ReadResult::Read);
  EXPECT_EQ(data.Cv[2].CvProcessValue, 45.5f);
  EXPECT_EQ(data.Cv[2].CvQuality, "BAD ");
  EXPECT_EQ(data.Cv[1], CvProcess{});
  EXPECT_EQ(data.Mv[1], MvProcess{});
}

struct RefusalCase {
  const char* what;
  std::size_t line;  // 1-based; the line replaced, or removed when `text` is null
  const char* text;
  std::size_t refusedLine;
  const char* reason;
};

// Every line, count, item, range and word is checked; the refusal names the line and item, the
// tables stay as they were and the file is not written.
TEST_F(ProcessDataFileTest, AFileOutOfItsLayoutIsRefusedNamingLineAndItem) {
  // The reason may be just a part of the message. Several cases sit next to each other on purpose:
  // 0.4 fails as not whole, while 1E+09 is whole and fails on the list of codes; 1E+39 is a number
  // but exceeds the largest float, about 3.4E+38; 70000 exceeds 16 bits.
  const RefusalCase cases[] = {
      {"anti-windup 2", 12, "120.5,2,0,119", 12,
       "Item 2 Of The Values Line Of MV FIC101, 2, Is Not -1, 0 Or 1"},
      {"anti-windup 0.4", 12, "120.5,0.4,0,119", 12,
       "Item 2 Of The Values Line Of MV FIC101, 0.4, Is Not A Whole Number"},
      {"anti-windup 1E+09", 14, "352,1E+09,0,352", 14, "Is Not -1, 0 Or 1"},
      {"a CV switch out of its list", 5, "'AI201           ','GOOD','MAYB'", 5,
       "Item 3 Of The Name Line Of CV AI201, MAYB, Is Not 'ON  ', 'OFF ' Or 'CALC' Or Blank"},
      {"a quality in lower case", 11, "'FIC101          ','good','ON  ','COMP'", 11, "Item 2"},
      {"an MV mode out of its list", 13, "'TIC102          ','GOOD','OFF ','AUTO'", 13, "Item 4"},
      {"CALC for a DV", 15, "'TI301           ','GOOD','CALC'", 15, "Item 3"},
      {"a name line cut after the name", 5, "'AI201           ',", 5, "Item 2"},
      {"a name line without its words", 5, "'AI201           '", 5,
       "The Name Line Of CV AI201 Ends Before Its State Word 2"},
      {"a word of three characters", 7, "'LI202           ','BAD','OFF '", 7, "Item 2"},
      {"a mode word on a CV", 5, "'AI201           ','GOOD','ON  ','COMP'", 5,
       "Holds More Than Its 2 State Words"},
      {"records out of the table's order", 5, "'LI202           ','BAD ','OFF '", 5,
       "Is Not The Name Line Of CV AI201"},
      {"an unknown name", 9, "'PI999           ','GOOD','CALC'", 9,
       "Is Not The Name Line Of CV PI203"},
      {"a non-number", 6, "98.25,0,x,98.25", 6,
       "Item 3 Of The Values Line Of CV AI201, x, Is Not A Number"},
      {"a value beyond a float", 8, "45.5,0,1E+39,45.5", 8, "Item 3"},
      {"a values line short of an item", 10, "11.125,0.1,0.2", 10,
       "Holds 3 Items Where It Takes 4"},
      {"a values line with an extra item", 16, "12.5,0,0.5,12,1", 16,
       "Holds 5 Items Where It Takes 4"},
      {"a run count beyond 16 bits", 4, "70000,10,3,0,2", 4, "Item 1 Of The Run Line, 70000"},
      {"a run line of four items", 4, "1,10,3,0", 4, "Holds 4 Items"},
      {"the last values line missing", 16, nullptr, 16,
       "The File Ends Before The Values Line Of DV TI301"},
      {"a line after the last record", 17, "1,2,3,4", 17, "Stands After"},
  };
  for (const RefusalCase& c : cases) {
    std::vector<std::string> lines = SoundLines();
    if (!c.text) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(c.line - 1));
    } else if (c.line > lines.size()) {
      lines.push_back(c.text);
    } else {
      lines[c.line - 1] = c.text;
    }
    const std::string bytes = BytesOf(lines);
    Put(".tv4", bytes);
    // Each case gets its own dialogs, so the count of one message below belongs to this case
    // alone.
    AnsweringDialogs shown(true);
    data = FixtureProcessData();
    // No line of the file holds 7, so a read that stored part of the tables before refusing would
    // show up in the comparison with before.
    data.Mv[1].MvSetpointInitial = 7;
    const ProcessData before = data;
    EXPECT_EQ(ReadProcessDataFile(ControllerFiles{folder.path(), "TEST", shown, clock}, tags, data),
              ReadResult::Failed)
        << c.what;
    // An assertion is needed here, since shown[0] is read next. If it fails, the remaining cases
    // are not run.
    ASSERT_EQ(shown.shown.size(), 1u) << c.what;
    const std::string& text = shown.shown[0].text;
    EXPECT_NE(text.find("TEST.tv4, Line " + std::to_string(c.refusedLine) + ": "),
              std::string::npos)
        << c.what << ": " << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(shown.shown[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(data.Mv, before.Mv) << c.what;
    EXPECT_EQ(data.Cv, before.Cv) << c.what;
    // A refused file keeps its bytes, unlike a missing one, which the read creates.
    EXPECT_EQ(Get(".tv4"), bytes) << c.what;
  }
}

}  // namespace
}  // namespace torve::common::testing
