// Reading the tuning file in its four layouts, the rewrite of the older ones, and writing it.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "TagFileMutants.h"
#include "TuningFileOracle.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/TuningFile.h"
#include "torve/textio/Lines.h"

namespace torve::common::testing {
namespace {

// Line numbers (0-based) of the golden tuning file.
enum GoldenLine {
  Version = 0,
  FirstPoint = 4,
  LastPoint = 18,
  // From here each variable takes two lines, name then values, with CVs first, then MVs, then the
  // DV. The enumerators count on from 19, so an entry added or moved here shifts every index below
  // it.
  AiName = 19,
  AiValues,
  LiName,
  LiValues,
  PiName,
  PiValues,
  FicName,
  FicValues,
  TicName,
  TicValues,
  TiName,
  TiValues,
};

// Each test edits a copy of `golden` by fixed line index, puts the result into the fixture's
// folder and compares what the reader makes of it. `tuning` and `stamp` start fresh for each test.
class TuningFileTest : public ControllerTest {
 protected:
  // The tests index `golden` without checking bounds, so a missing or cut file has to stop them
  // here. The 33 lines are 1 version line, 3 header lines, 15 trajectory points, 6 blocks of 2
  // lines and 2 option lines.
  void SetUp() override { ASSERT_EQ(golden.size(), 33u) << "golden TEST.tv3 not found"; }
  std::vector<std::string> golden = textio::SplitLines(Bytes(TestData() / "golden" / "TEST.tv3"));
  TagTable tags = FixtureTags();
  TuningData tuning;
  FileStamp stamp;
};

// One older layout, described by two edits of the same golden lines: `older` gives the file to be
// read, `rewritten` the bytes expected after the read. An empty `rewritten` means the rewrite must
// restore the golden file exactly.
struct OlderLayoutCase {
  const char* what;
  // What the reader must report through its layout pointer.
  TuningLayout layout;
  // Turns the golden lines into the older file and the golden lines into the expected rewrite.
  std::function<void(std::vector<std::string>&)> older;
  std::function<void(std::vector<std::string>&)> rewritten;
};

// Cuts a CV name line after its second item: 18 characters of quoted name, a comma and the 6
// characters of 'YES ' make 25, so the ", 0 " behind them goes.
void DropResetFlags(std::vector<std::string>& lines) {
  for (int line : {AiName, LiName, PiName}) lines[line] = lines[line].substr(0, 25);
}

// Puts 99 in place of each time and keeps the penalty. 99 lies beyond the horizon of 50 the test
// reads with, so a time taken from the file would show in the rewrite.
void ScrambleTimes(std::vector<std::string>& lines) {
  for (int p = FirstPoint; p <= LastPoint; ++p)
    lines[p] = "99" + lines[p].substr(lines[p].find(','));
}

// Reading an older layout also rewrites the file on disk, so each case checks both the reported
// layout and the bytes left behind. The comparison covers the whole file, which means lines not
// named in `rewritten` must come back as the golden ones.
TEST_F(TuningFileTest, OlderLayoutsAreReadAndRewrittenInTheCurrentOne) {
  const OlderLayoutCase cases[] = {
      {"5.3.0", TuningLayout::V530,
       [](auto& lines) {
         lines[Version] = "\"VERSION 5.3.0 \"";
         DropResetFlags(lines);
         ScrambleTimes(lines);  // versioned layouts take the times from the horizon
       },
       [](auto&) {}},
      {"5.0", TuningLayout::V50,
       [](auto& lines) {
         lines[Version] = "\"VERSION 5.0   \"";
         DropResetFlags(lines);
         // Each pass of rfind cuts one item off the end, taking a CV values line from 13 items to
         // 11.
         for (int line : {AiValues, LiValues, PiValues}) {
           lines[line] = lines[line].substr(0, lines[line].rfind(','));
           lines[line] = lines[line].substr(0, lines[line].rfind(','));
         }
       },
       [](auto& lines) {
         // The first 11 items survive and the two that were cut come back as 1000000. The LI202
         // line was cut too but is not listed here, so it must come back as its golden text.
         lines[AiValues] = "100,0,99.5,90,98,97.5,1000,1000,10,10,0,1000000,1000000";
         lines[PiValues] = "20,-1.5,12,0.001,11,10.25,1.25,0.5,0,0,0,1000000,1000000";
       }},
      {"oldest", TuningLayout::Oldest,
       [](auto& lines) {
         lines.erase(lines.begin());  // no version line: the line numbers move up by one
         for (int line : {AiName, LiName, PiName}) lines[line - 1] = lines[line - 1].substr(0, 25);
         // This layout has 7 items in a CV values line. Of "98,97.5,10,10,0,0.25,3", the first two
         // become items 5 and 6, the next three items 9 to 11, and the last two are not carried
         // over.
         lines[AiValues - 1] = "98,97.5,10,10,0,0.25,3";
         lines[LiValues - 1] = "0,0,0,0,5,0,0";
         lines[PiValues - 1] = "11,10.25,0,0,0,0,0";
         lines[FicValues - 1] = "150,20,5,0.1,-1.5,0,1";
         lines[TicValues - 1] = "380,300,2.5,1,0,350,-1";
         // The index is again one lower because the version line is already gone. Erasing this
         // line last keeps the indexes used above it valid.
         lines.erase(lines.begin() + TiValues - 1);  // a DV has its name line only
       },
       [](auto& lines) {
         // Items the oldest layout lacks are filled in: 1000000 and -1000000 twice at the front, 0
         // for items 7 and 8, and 1000000 for the last two.
         lines[AiValues] = "1000000,-1000000,1000000,-1000000,98,97.5,0,0,10,10,0,1000000,1000000";
         lines[PiValues] = "1000000,-1000000,1000000,-1000000,11,10.25,0,0,0,0,0,1000000,1000000";
         // An MV keeps its 7 items in order and only gains the pair 1000000,-1000000 in front.
         lines[FicValues] = "1000000,-1000000,150,20,5,0.1,-1.5,0,1";
         lines[TicValues] = "1000000,-1000000,380,300,2.5,1,0,350,-1";
         lines[TiValues] = "1000000,-1000000";
       }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> older = golden;
    c.older(older);
    std::vector<std::string> expected = golden;
    c.rewritten(expected);
    Put(".tv3", textio::JoinLines(older));
    TuningLayout layout{};
    // Cleared so that the stamp checked below must come from this read and not from the case
    // before.
    stamp = {};
    ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp, &layout), ReadResult::Read);
    EXPECT_EQ(layout, c.layout) << c.what;
    EXPECT_EQ(Get(".tv3"), textio::JoinLines(expected)) << c.what;
    EXPECT_EQ(stamp, (FileStamp{"2026/05/07", "09:05:03"})) << c.what;
    EXPECT_EQ(tuning.Cv[1].CvResetFlag, 0);
  }
  // The fixture's dialogs collect over all cases, so this one check shows that none of the
  // rewrites asked or told the user anything.
  EXPECT_TRUE(dialogs.Shown().empty());
}

// A horizon `h` with the times stored for the last two points; `kept` says whether the reader
// takes the stored times or derives all 15 from the horizon.
struct OldestTimesCase {
  int h;
  int time14, time15;
  bool kept;
};

// The oldest layout's own times count only if points 14 and 15 both lie within the horizon. A time
// equal to it still does, as in the case 90, 90, 90. One time beyond it replaces the times of all
// points, while the penalties are taken from the file either way.
TEST_F(TuningFileTest, OldestLayoutTrajectoryTimes) {
  const OldestTimesCase cases[] = {
      {90, 84, 120, false},  // point 15 beyond H
      {90, 95, 90, false},   // point 14 beyond H
      {90, 70, 75, true},
      {90, 90, 90, true},
  };
  for (const auto& c : cases) {
    // A table without variables: the file ends after its trajectory.
    const TagTable tags;
    // With no version line in front, the file is read as the oldest layout.
    std::vector<std::string> lines{"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\""};
    // Points 1 to 13 get times 5 to 65, all below the horizon of 90, so points 14 and 15 alone
    // decide the outcome. Each penalty equals its point number, so a shifted line would show.
    for (int p = 1; p <= 13; ++p) lines.push_back(std::to_string(5 * p) + "," + std::to_string(p));
    lines.push_back(std::to_string(c.time14) + ",14");
    lines.push_back(std::to_string(c.time15) + ",15");
    Put(".tv3", textio::JoinLines(lines));
    ASSERT_EQ(ReadTuningFile(Files(), tags, c.h, tuning, stamp), ReadResult::Read);
    // Indexed from 1 like the tuning tables.
    const auto derived = DefaultTrajectoryTimes(c.h);
    for (int p = 1; p <= 15; ++p) {
      const int stored = p == 14 ? c.time14 : p == 15 ? c.time15 : 5 * p;
      EXPECT_EQ(tuning.TrajectoryTime[p], c.kept ? stored : derived[p]) << c.time15 << " " << p;
      EXPECT_EQ(tuning.TrajectoryPenalty[p], static_cast<float>(p));
    }
    // The rewrite stores the times; the next read takes them from the horizon again.
    TuningData again;
    TuningLayout layout{};
    // Nothing is put in between, so this reads the file the first read rewrote. In the cases with
    // `kept` set, the stored times 70 and 75 or 90 and 90 now give way to the derived ones,
    // because the layout has become the current one.
    ASSERT_EQ(ReadTuningFile(Files(), tags, c.h, again, stamp, &layout), ReadResult::Read);
    EXPECT_EQ(layout, TuningLayout::Current);
    EXPECT_EQ(again.TrajectoryTime, derived);
    EXPECT_EQ(again.TrajectoryPenalty, tuning.TrajectoryPenalty);
  }
}

// Compares bytes after reading a current file whose version and name lines differ from the golden
// ones, so that writing it anew in the usual form would be noticed.
TEST_F(TuningFileTest, CurrentLayoutIsNotRewritten) {
  std::vector<std::string> lines = golden;
  lines[Version] = "\"VERSION 5.6.3\"";  // without its trailing blank
  lines[1] = "\"test\"";
  Put(".tv3", textio::JoinLines(lines));
  // With the clock an hour on, a rewrite stamped from it could not give the same bytes.
  clock.SetNow(FixedTime() + std::chrono::hours(1));
  TuningLayout layout{};
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp, &layout), ReadResult::Read);
  EXPECT_EQ(layout, TuningLayout::Current);
  EXPECT_EQ(Get(".tv3"), textio::JoinLines(lines));
  EXPECT_EQ(tuning.Mv[2].MvRestPoint, "YES ");
}

// A file carried over to a changed tag table is read by name.
TEST_F(TuningFileTest, CarriedOverVariablesMissingFromTheFileKeepTheirDefaults) {
  // The edits cover the ways a block can fail to match the table: an unknown name with its values
  // line still beneath it, and blocks cut off the end. Reading by name passes over the first and
  // leaves defaults for the others; the default block order refuses such a file, as the case
  // UnknownBlock shows.
  std::vector<std::string> lines = golden;
  lines[PiName] = "'GONE            ','NO  ', 0 ";  // PI203 is missing, a removed CV stands there
  lines[AiName].replace(26, 3, " 1 ");              // a reset request of the online program
  lines.resize(TiName);                             // the DV and the options are missing
  Put(".tv3", textio::JoinLines(lines));
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp, nullptr, BlockOrder::ByName),
            ReadResult::Read);
  EXPECT_EQ(tuning.Cv[3], CvTuning{});
  // The read hands the request on; the write further down clears it both in the file and in
  // `tuning`.
  EXPECT_EQ(tuning.Cv[1].CvResetFlag, 1);
  EXPECT_EQ(tuning.Dv[1], DvTuning{});
  EXPECT_EQ(tuning.SolutionPass, 1);
  EXPECT_EQ(tuning.MoveSuppressionType, -1);

  // The next write adds PI203 with its defaults and drops the removed CV.
  WriteTuningFile(Files(), tags, tuning, stamp);
  // The golden indexes fit again because the writer puts the blocks out in the order of the tag
  // table, whatever the file held before.
  const std::vector<std::string> written = textio::SplitLines(Get(".tv3"));
  EXPECT_EQ(written[PiName], "'PI203           ','NO  ', 0 ");
  EXPECT_EQ(written[PiValues], "1000000,-1000000,1000000,-1000000,0,0,0,0,0,0,0,1000000,1000000");
  EXPECT_EQ(written[AiName], "'AI201           ','YES ', 0 ");
  EXPECT_EQ(tuning.Cv[1].CvResetFlag, 0);
}

// Every value is written in the shortest form that reads back as the same float: seven significant
// digits would take 2147483648 to 2147483904 and 1.2345678901 to 1.234568.
TEST_F(TuningFileTest, ValuesReadBackAsWritten) {
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp), ReadResult::Read);
  // This is 2 to the power 31. Eight digits, 2.1474836E+09, lie 48 below it, and floats just below
  // are 128 apart, so the text still rounds back to the same value. With its comma it fills the 14
  // characters compared below.
  tuning.Cv[1].CvValidHigh = 2147483648.0f;
  tuning.Cv[1].CvPenaltyRamp = 1.2345678901f;
  tuning.Mv[1].MvMoveCost = -0.000123456789f;
  tuning.Dv[1].DvValidLow = 12.25f;
  tuning.TrajectoryPenalty[3] = 1.0e-20f;
  WriteTuningFile(Files(), tags, tuning, stamp);
  const std::vector<std::string> written = textio::SplitLines(Get(".tv3"));
  EXPECT_EQ(written[AiValues].substr(0, 14), "2.1474836E+09,");
  // A second, fresh structure, so that equal values can only have come from the file.
  TuningData again;
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, again, stamp), ReadResult::Read);
  EXPECT_EQ(again.Cv[1], tuning.Cv[1]);
  EXPECT_EQ(again.Mv[1], tuning.Mv[1]);
  EXPECT_EQ(again.Dv[1], tuning.Dv[1]);
  EXPECT_EQ(again.TrajectoryPenalty, tuning.TrajectoryPenalty);
}

// No file is put first. That is not a failure: the reader returns Read with default values and
// times derived from the horizon, and creates no content on disk.
TEST_F(TuningFileTest, MissingFileGivesTheDefaultsAndStaysEmpty) {
  ASSERT_EQ(ReadTuningFile(Files(), tags, 60, tuning, stamp), ReadResult::Read);
  EXPECT_EQ(Get(".tv3"), "");
  EXPECT_EQ(tuning.TrajectoryTime, DefaultTrajectoryTimes(60));
  EXPECT_EQ(tuning.TrajectoryPenalty[7], 100.0f);
  EXPECT_EQ(tuning.Cv[1], CvTuning{});
  EXPECT_EQ(tuning.SolutionPass, 1);
}

// The damage sits in the last variable's block, after every trajectory, CV and MV line has been
// found sound. A reader that filled `tuning` as it went would already have replaced those tables
// by then.
TEST_F(TuningFileTest, ARefusedFileLeavesTheTablesAsTheyWere) {
  // No file exists yet, so `before` holds the defaults, which differ from the golden values the
  // refused file carries.
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp), ReadResult::Read);
  const TuningData before = tuning;
  std::vector<std::string> lines = golden;
  lines[TiValues] = "50,x";
  Put(".tv3", textio::JoinLines(lines));
  // Takes the place of the fixture's dialogs so that the message text can be searched for a part
  // of it.
  AnsweringDialogs answers(true);
  EXPECT_EQ(ReadTuningFile(ControllerFiles{folder.path(), "TEST    ", answers, clock}, tags, 50,
                           tuning, stamp),
            ReadResult::Failed);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_NE(answers.shown[0].text.find(", Line 31: Item 2 Of The Values Line Of DV TI301, x, Is "
                                       "Not A Number"),
            std::string::npos)
      << answers.shown[0].text;
  EXPECT_EQ(tuning.Mv, before.Mv);
  EXPECT_EQ(tuning.Cv, before.Cv);
  EXPECT_EQ(tuning.TrajectoryPenalty, before.TrajectoryPenalty);
}

// Options written as whole numbers in any form are taken as the whole numbers they are.
TEST_F(TuningFileTest, OptionLinesInAnyFormOfAWholeNumber) {
  // The values 0 and 1 are chosen against the defaults 1 and -1, so an option line passed over
  // would be noticed.
  std::vector<std::string> lines = golden;
  lines[TiValues + 1] = "'SOLUTION PASS = ',0.0";
  lines[TiValues + 2] = "'MOVE SUP TYPE = ',1.0";
  Put(".tv3", textio::JoinLines(lines));
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp), ReadResult::Read);
  EXPECT_EQ(tuning.SolutionPass, 0);
  EXPECT_EQ(tuning.MoveSuppressionType, 1);
}

// A file whose lines do not hold their items, or whose items leave their range, is refused with
// one message that names the line, and left as it is: read on, an item more on a trajectory line
// would shift every later point, and an option of 99 would be read back as 9.
struct RefusedTuningCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  std::function<void(std::vector<std::string>&)> edit;
  std::string refusal;  // follows "File " and the path
};

// Derives from the fixture above so that each refusal starts from the same golden lines and tag
// table.
class RefusedTuningFileTest : public TuningFileTest,
                              public ::testing::WithParamInterface<RefusedTuningCase> {};

// The whole message is expected, path included, and AllAnswered makes sure that it was in fact
// shown. The final comparison shows that a refusal writes nothing.
TEST_P(RefusedTuningFileTest, IsRefusedNamingItsLineAndLeftAsItIs) {
  std::vector<std::string> lines = golden;
  GetParam().edit(lines);
  Put(".tv3", textio::JoinLines(lines));
  const std::filesystem::path path = folder.path() / "TEST.tv3";
  dialogs.ExpectMessage({WorkbenchTitle, "File " + path.string() + GetParam().refusal,
                         ui::Icon::Exclamation, ui::Buttons::OK});
  EXPECT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp), ReadResult::Failed);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_EQ(Get(".tv3"), textio::JoinLines(lines));
}

// Makes an edit that overwrites one line. The text is captured by value because the edit is kept
// in the parameter list and runs long after this call has returned.
const auto Replace = [](int line, std::string text) {
  return [line, text](std::vector<std::string>& lines) { lines[line] = text; };
};

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTuningFileTest,
    ::testing::Values(
        RefusedTuningCase{
            "TrajectoryLineWithAnItemMore", Replace(FirstPoint + 6, "20,100,5"),
            ", Line 11: Trajectory Point 7 Holds 3 Items Where It Takes 2 - Not Read"},
        RefusedTuningCase{"TrajectoryLineDoubled",
                          [](auto& lines) {
                            lines.insert(lines.begin() + FirstPoint + 6, lines[FirstPoint + 6]);
                          },
                          ", Line 20: Is Not The Name Line Of CV AI201 - Not Read"},
        RefusedTuningCase{"EmptyLineAmongTheTrajectory",
                          [](auto& lines) { lines.insert(lines.begin() + FirstPoint + 3, ""); },
                          ", Line 8: Trajectory Point 4 Holds 0 Items Where It Takes 2 - Not Read"},
        RefusedTuningCase{
            "TrajectoryTimeNotWhole", Replace(FirstPoint, "3.5,100"),
            ", Line 5: Item 1 Of Trajectory Point 1, 3.5, Is Not A Whole Number - Not "
            "Read"},
        RefusedTuningCase{"TrajectoryTimeBelowTheSmallestWhole", Replace(FirstPoint, "1e-400,100"),
                          ", Line 5: Item 1 Of Trajectory Point 1, 1e-400, Is Not A Whole Number - "
                          "Not Read"},
        RefusedTuningCase{"TrajectoryTimeBeyondItsField", Replace(FirstPoint, "70000,100"),
                          ", Line 5: Item 1 Of Trajectory Point 1, 70000, Is Not From -32768 To "
                          "32767 - Not Read"},
        RefusedTuningCase{
            "PenaltyNotANumber", Replace(FirstPoint + 2, "10,high"),
            ", Line 7: Item 2 Of Trajectory Point 3, high, Is Not A Number - Not Read"},
        RefusedTuningCase{
            "MvActionBeyondItsField", Replace(FicValues, "200,0,150,20,5,0.1,-1.5,0,70000"),
            ", Line 27: Item 9 Of The Values Line Of MV FIC101, 70000, Is Not -1 Or 1 "
            "- Not Read"},
        RefusedTuningCase{"CvBlocksOutOfOrder",
                          [](auto& lines) {
                            // Names and values move together, so both blocks are sound in
                            // themselves and only their order is wrong.
                            std::swap(lines[AiName], lines[LiName]);
                            std::swap(lines[AiValues], lines[LiValues]);
                          },
                          ", Line 20: Is Not The Name Line Of CV AI201 - Not Read"},
        RefusedTuningCase{"UnknownBlock",
                          [](auto& lines) {
                            lines.insert(lines.begin() + LiName,
                                         {"'GONE            ','NO  ', 0 ", lines[LiValues]});
                          },
                          ", Line 22: Is Not The Name Line Of CV LI202 - Not Read"},
        RefusedTuningCase{"DamagedName", Replace(AiName, "'AI201         x ','YES ', 0 "),
                          ", Line 20: Is Not The Name Line Of CV AI201 - Not Read"},
        RefusedTuningCase{"CvValuesLineAnItemShort",
                          Replace(AiValues, "100,0,99.5,90,98,97.5,1000,1000,10,10,0,1000000"),
                          ", Line 21: The Values Line Of CV AI201 Holds 12 Items Where It Takes 13 "
                          "- Not Read"},
        RefusedTuningCase{"MvActionOutsideItsRange",
                          Replace(FicValues, "200,0,150,20,5,0.1,-1.5,0,3"),
                          ", Line 27: Item 9 Of The Values Line Of MV FIC101, 3, Is Not -1 Or 1 - "
                          "Not Read"},
        RefusedTuningCase{"ResetFlagOutsideItsRange",
                          Replace(AiName, "'AI201           ','YES ', 7 "),
                          ", Line 20: Item 3 Of The Name Line Of CV AI201, 7, Is Not 0 Or 1 - Not "
                          "Read"},
        RefusedTuningCase{"CriticalNotAStateWord", Replace(LiName, "'LI202           ','MAYB', 0 "),
                          ", Line 22: Item 2 Of The Name Line Of CV LI202, MAYB, Is Not 'YES ' Or "
                          "'NO  ' - Not Read"},
        RefusedTuningCase{"SolutionPassOutsideItsRange",
                          Replace(TiValues + 1, "'SOLUTION PASS = ',99"),
                          ", Line 32: Item 2 Of The Option Line SOLUTION PASS, 99, Is Not 0 Or 1 - "
                          "Not Read"},
        RefusedTuningCase{
            "MoveSupTypeOutsideItsRange", Replace(TiValues + 2, "'MOVE SUP TYPE = ',32"),
            ", Line 33: Item 2 Of The Option Line MOVE SUP TYPE, 32, Is Not -1 Or 1 - "
            "Not Read"},
        RefusedTuningCase{"DvNameLineDoubled",
                          [](auto& lines) { lines.insert(lines.begin() + TiName, lines[TiName]); },
                          ", Line 31: The Values Line Of DV TI301 Is Missing - Not Read"},
        RefusedTuningCase{"SolutionPassMissing", Replace(TiValues + 1, "'SOLUTION PASS = ',   "),
                          ", Line 32: The Option Line SOLUTION PASS Holds 1 Items Where It Takes 2 "
                          "- Not Read"},
        RefusedTuningCase{"DvValuesLineAnItemMore", Replace(TiValues, "50,-30,0"),
                          ", Line 31: The Values Line Of DV TI301 Holds 3 Items Where It Takes 2 - "
                          "Not Read"}),
    [](const auto& info) { return std::string(info.param.label); });

// Over mutants of the golden file (items added, lost or replaced, lines doubled, lost, swapped,
// emptied, the file cut), the reader either refuses the file with one message that names the line
// or takes exactly what the mutant's lines hold.
TEST_F(TuningFileTest, MutantsAreRefusedNamingTheLineOrTakenAsTheyStand) {
  // A fixed seed draws the same mutants on each run, so a failure can be repeated.
  TuningFileMutator mutator(20261217);
  int refused = 0, taken = 0, otherwise = 0;
  std::string first;
  // Most mutants move a line out of place: enough of them are drawn that many are still taken.
  for (int n = 0; n < 1000 && !HasFatalFailure(); ++n) {
    const std::string bytes = mutator.Mutant(golden);
    Put(".tv3", bytes);
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;
    // Made anew for each mutant, so the count of messages below belongs to this one alone.
    AnsweringDialogs answers(true);
    TuningData read;
    FileStamp readStamp;
    const ReadResult result = ReadTuningFile(
        ControllerFiles{folder.path(), "TEST    ", answers, clock}, tags, 50, read, readStamp);
    if (result == ReadResult::Failed) {
      // Stops the test before shown[0] is read from an empty list.
      ASSERT_EQ(answers.shown.size(), 1u) << shown;
      EXPECT_EQ(answers.shown[0].icon, ui::Icon::Exclamation) << shown;
      EXPECT_NE(answers.shown[0].text.find(", Line "), std::string::npos)
          << answers.shown[0].text << shown;
      ++refused;
      continue;
    }
    ASSERT_EQ(result, ReadResult::Read) << shown;
    // gtest evaluates the streamed text only when the assertion fails, so shown[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(answers.shown.empty()) << answers.shown[0].text << shown;
    ++taken;
    // The oracle works from the mutant's own lines, not from the golden ones: a changed value is
    // fine as long as it was read as it stands.
    if (const auto difference = TuningDifference(textio::SplitLines(bytes), tags, read, false)) {
      // Differences are counted and only the first is kept, so one fault in the reader does not
      // print hundreds of files.
      if (++otherwise == 1) first = *difference + shown;
    }
  }
  EXPECT_EQ(otherwise, 0) << "of " << taken << " taken, the first otherwise: " << first;
  // Without these two bounds the test would also pass if the reader refused everything or took
  // everything.
  EXPECT_GT(refused, 50);
  EXPECT_GT(taken, 50);
}

// The golden file and the shipped template's are read without a word and, once written, give the
// same bytes again.
TEST_F(TuningFileTest, SoundFilesAreReadSilentlyAndWrittenBackByteForByte) {
  const std::string bytes = textio::JoinLines(golden);
  Put(".tv3", bytes);
  ASSERT_EQ(ReadTuningFile(Files(), tags, 50, tuning, stamp), ReadResult::Read);
  EXPECT_TRUE(dialogs.Shown().empty());
  // The file carries a date and a time, so clock and stamp are both set before the write to make
  // the bytes comparable. The trajectory times are derived from the horizon of 50, so the golden
  // file matches only with that value.
  clock.SetNow(FixedTime());
  stamp = {"2026/05/07", "09:05:03"};
  WriteTuningFile(Files(), tags, tuning, stamp);
  EXPECT_EQ(Get(".tv3"), bytes);
}

}  // namespace
}  // namespace torve::common::testing
