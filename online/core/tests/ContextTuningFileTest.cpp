/*
 * Checks how a controller's .tv3 tuning file is read into the tables in memory and written back
 * from them. Tests build a file with CurrentFile or from older layouts, call Read, and then look
 * at the tables, the dialogs shown, the diagnostics and the file on disk. Two pieces of state in
 * the context link one call to the next: Gates.Tuning holds the version of the file read last, so
 * an unchanged file is skipped, and TuningForeign marks a file that was refused. The order of
 * calls therefore matters, and a test that needs a fresh read has to change the file or reset the
 * gate.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ControllerFixture.h"
#include "TuningFileOracle.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/Lines.h"

namespace torve::online::testing {
namespace {

using common::Unbounded;

// Gives the 15 trajectory lines "2,50" to "30,50". Each time is twice its point number, so
// TrajectoryTime[15] must read back as 30, and a point shifted by one line would show.
std::vector<std::string> Trajectory() {
  std::vector<std::string> lines;
  for (int k = 1; k <= 15; ++k) lines.push_back(std::to_string(k * 2) + ",50");
  return lines;
}

// The parts are joined in the order given, which fixes the line numbers that the expected refusals
// quote.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// These three lines follow the version line in the current layout and come first in the oldest
// one. The first is checked against the controller's name, and the second becomes
// context.FileDate.
const std::vector<std::string> kTuningHeader{"\"PU01    \"", "\"2026/03/05\"", "\"08:00:00\""};
const std::vector<std::string> Options{"'SOLUTION PASS = ', 0 ", "'MOVE SUP TYPE = ', 1 "};

class TuningFileTest : public ControllerFixture {
 protected:
  // One tag of each role keeps every record at a fixed place in the file. The horizon of 10 is
  // what the default trajectory times are spread over when the file is empty.
  TuningFileTest() {
    SetTags(1, 1, 1);
    context.ModelHorizon = 10;
  }
  void Read() { ReadTuningFile(state, context); }
  common::TuningData& tuning() { return context.Tuning; }
  std::vector<std::string> CurrentFile(const std::string& cvValues) {
    return Concat({{"\"VERSION 5.6.3 \""},
                   kTuningHeader,
                   Trajectory(),
                   {"'CV1             ','YES ', 1 ", cvValues, "'MV1             ','NO  ','YES '",
                    "8,1,7,2,3,4,5,6,-1", "'DV1             ','YES '", "100,-100"},
                   Options});
  }
};

// The CV values differ from each other, so an item stored in the wrong field shows up. The limits
// come in high and low pairs from the outside in: validity 13 and 1, outer targets 12 and 2, then
// the high target 11. The ramp penalty 8 is item 11, and the two largest deviations, 9 and 10, end
// the line.
TEST_F(TuningFileTest, ReadsTheCurrentLayout) {
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  const common::CvTuning& cv = tuning().Cv[1];
  EXPECT_EQ(cv.CvCritical, "YES ");
  EXPECT_EQ(cv.CvResetFlag, 1);
  EXPECT_EQ(cv.CvValidHigh, 13.0f);
  EXPECT_EQ(cv.CvPenaltyRamp, 8.0f);
  EXPECT_EQ(cv.CvMaxDevLow, 10.0f);
  const common::MvTuning& mv = tuning().Mv[1];
  EXPECT_EQ(mv.MvRestPoint, "YES ");
  EXPECT_EQ(mv.MvRestValue, 6.0f);
  EXPECT_EQ(mv.MvAction, -1);
  EXPECT_EQ(tuning().Dv[1].DvCritical, "YES ");
  EXPECT_EQ(tuning().Dv[1].DvValidLow, -100.0f);
  EXPECT_EQ(tuning().TrajectoryTime[15], 30);
  EXPECT_EQ(tuning().SolutionPass, 0);
  EXPECT_EQ(tuning().MoveSuppressionType, 1);
  EXPECT_EQ(context.FileDate, "2026/03/05");
}

// A file that cannot be opened is not taken and not counted as read: the tables stay as they
// were, the time-out is said, the display pass does not write the tables over the file, and the
// next pass reads the file.
TEST_F(TuningFileTest, AFileThatCannotBeOpenedIsNotCountedAsReadNorWrittenOver) {
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  const common::TuningData before = tuning();
  // Only the high validity limit changes, from 13 to 21, so that one value tells whether the
  // tables come from the first file or the second.
  PutFile(".tv3", CurrentFile("21,1,12,2,11,3,4,5,6,7,8,9,10"));
  const std::vector<std::string> bytes = FileLines(".tv3");
  WhileUnreadable(".tv3", [&] { Read(); });
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(state.Diagnostics.OutFileWaitText(),
            GeneralDate(env.clock.Now()) + InputTimeOutNote + context.PathOf(".tv3").string());
  EXPECT_EQ(tuning().Cv[1], before.Cv[1]);
  WriteTuningFile(state, context);
  EXPECT_EQ(FileLines(".tv3"), bytes);
  // The file has not changed since the failed attempt, so 21 can arrive only if that attempt left
  // the gate as it was.
  Read();
  EXPECT_EQ(tuning().Cv[1].CvValidHigh, 21.0f);
}

TEST_F(TuningFileTest, WrittenTablesReadBack) {
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  const common::TuningData written = tuning();
  WriteTuningFile(state, context);
  EXPECT_EQ(FileLines(".tv3")[19], "'CV1             ','YES ', 1 ");
  // Empties the gate so that the read cannot be skipped as one of an unchanged file. Without this
  // the comparisons could pass on the tables still in memory.
  context.Gates.Tuning.reset();
  Read();
  EXPECT_EQ(tuning().Cv[1], written.Cv[1]);
  EXPECT_EQ(tuning().Mv[1], written.Mv[1]);
  EXPECT_EQ(tuning().Dv[1], written.Dv[1]);
  EXPECT_EQ(tuning().TrajectoryTime, written.TrajectoryTime);
}

// With no earlier read recorded, an empty file resets the tables, so the 33 set beforehand must
// give way to the default. The default times spread the horizon over 15 points and round: point 4
// is 4 * 10 / 15 = 2.67, which gives 3, and point 15 is the horizon itself, 10. Element 0 is not a
// point and stays 0.
TEST_F(TuningFileTest, AnEmptyFileGivesTheDefaultsAtTheFirstRead) {
  PutFile(".tv3", {});
  tuning().Cv[1].CvTargetHigh = 33;
  Read();
  EXPECT_EQ(tuning().TrajectoryTime,
            (std::array<int, 16>{0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10}));
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(tuning().TrajectoryPenalty[k], 100.0f) << k;
  EXPECT_EQ(tuning().Cv[1], common::CvTuning{});
}

TEST_F(TuningFileTest, AMissingFileIsCreatedEmptyAndTheTablesKept) {
  // A gate that holds any version counts as an earlier read. That is the difference from the empty
  // file at a first read: here the 33 must survive.
  context.Gates.Tuning = FileVersion{};
  tuning().Cv[1].CvTargetHigh = 33;
  Read();
  EXPECT_EQ(temp.Get("online/PU01/PU01.tv3"), "");
  EXPECT_EQ(tuning().Cv[1].CvTargetHigh, 33.0f);
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
}

TEST_F(TuningFileTest, AMissingFolderKeepsTheTablesAndNotesTheFile) {
  // This replaces the whole context, so the tags set by the fixture are lost and have to be set
  // again before the tables are used.
  context = MakeContext(state.StartUp().OnlineDir, "GONE", 1);
  SetTags(1, 1, 1);
  tuning().Cv[1].CvTargetHigh = 33;
  Read();
  EXPECT_EQ(tuning().Cv[1].CvTargetHigh, 33.0f);
  EXPECT_NE(state.Diagnostics.FileEofText().find(FileEofNote), std::string::npos);
}

// The switch text may be padded to three characters, as in "ON ", so the test trims it before
// comparing.
struct LinkCase {
  const char* label;
  std::string linkSwitch;
  bool readBack;
};

class TuningLinkTest : public TuningFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(TuningLinkTest, TheWrittenFileIsReadBackOnlyWhileTheLinkIsOff) {
  const LinkCase& c = GetParam();
  if (common::TrimRight(c.linkSwitch) == "ON")
    state.LinkControl.TurnOn(1);
  else
    state.LinkControl.TurnOff(1);
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  WriteTuningFile(state, context);
  // Changes the table after the write, so memory and file disagree: 77 here, 11 as item 5 of the
  // CV values line. Whichever value remains after the next read tells whether the file was read
  // back.
  tuning().Cv[1].CvTargetHigh = 77;
  Read();
  EXPECT_EQ(tuning().Cv[1].CvTargetHigh, c.readBack ? 11.0f : 77.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TuningLinkTest,
                         ::testing::Values(LinkCase{"On", "ON ", false},
                                           LinkCase{"Off", "OFF", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Each layout brings its own check of the values it holds and of the defaults for those it lacks.
// What all layouts share is checked in the test body.
struct LayoutCase {
  const char* label;
  std::vector<std::string> file;
  std::function<void(const common::TuningData&)> check;
};

class OlderLayoutTest : public TuningFileTest, public ::testing::WithParamInterface<LayoutCase> {};

// There is no call to WriteTuningFile here: the read itself must rewrite the file. Older name
// lines carry no reset flag, so it becomes 0 in the table and appears as the third item of the
// rewritten line.
TEST_P(OlderLayoutTest, IsUpgradedAndRewrittenInTheCurrentLayout) {
  const LayoutCase& c = GetParam();
  PutFile(".tv3", c.file);
  Read();
  c.check(tuning());
  EXPECT_EQ(tuning().Cv[1].CvResetFlag, 0);
  const std::vector<std::string> lines = FileLines(".tv3");
  // Stops the test before lines[19] is indexed, should the file not have been rewritten in full.
  ASSERT_GT(lines.size(), 19u);
  EXPECT_EQ(lines[0], "\"VERSION 5.6.3 \"");
  EXPECT_EQ(lines[19], "'CV1             ','YES ', 0 ");
  // The rewritten file is the one read last: it is not read again.
  ASSERT_TRUE(context.Gates.Tuning.has_value());
  EXPECT_EQ(context.Gates.Tuning, VersionOf(context.PathOf(".tv3")));
}

// Two of the older layouts hold their MV and DV records just as the current one does, so they
// share these lines. No option lines follow them.
const std::vector<std::string> TailMvDv{"'MV1             ','NO  ','YES '", "8,1,7,2,3,4,5,6,-1",
                                        "'DV1             ','YES '", "100,-100"};

// The layouts lose items step by step. 5.3.0 lacks the reset flag and the option lines, 5.0 also
// lacks the two largest deviations, and the oldest has no version line, shorter CV and MV lines
// and no values line for the DV.
INSTANTIATE_TEST_SUITE_P(
    Cases, OlderLayoutTest,
    ::testing::Values(
        LayoutCase{"Version530",
                   Concat({{"\"VERSION 5.3.0 \""},
                           kTuningHeader,
                           Trajectory(),
                           {"'CV1             ','YES '", "13,1,12,2,11,3,4,5,6,7,8,9,10"},
                           TailMvDv}),
                   [](const common::TuningData& t) { EXPECT_EQ(t.Cv[1].CvMaxDevHigh, 9.0f); }},
        LayoutCase{"Version50",
                   Concat({{"\"VERSION 5.0   \""},
                           kTuningHeader,
                           Trajectory(),
                           {"'CV1             ','YES '", "11,1,10,2,9,3,4,5,6,7,8"},
                           TailMvDv}),
                   [](const common::TuningData& t) {
                     // The line has 11 items, so the ramp penalty 8 is the last one and the
                     // largest deviations stay unbounded.
                     EXPECT_EQ(t.Cv[1].CvPenaltyRamp, 8.0f);
                     EXPECT_EQ(t.Cv[1].CvMaxDevHigh, Unbounded);
                     EXPECT_EQ(t.Cv[1].CvValidHigh, 11.0f);
                     EXPECT_EQ(t.Dv[1].DvValidHigh, 100.0f);
                   }},
        LayoutCase{"Oldest",
                   Concat({kTuningHeader,
                           Trajectory(),
                           {"'CV1             ','YES '", "2,1,3,4,5,6.5,7",
                            "'MV1             ','NO  ','YES '", "10,-10,1,2,3,4,-1",
                            "'DV1             ','NO  '"}}),
                   [](const common::TuningData& t) {
                     // The oldest CV line starts with the high target, so item 1, the 2, must not
                     // land in the validity limit as it would in later layouts. Limits the file
                     // does not hold become open, plus Unbounded on the high side and minus
                     // Unbounded on the low side, and the missing outer penalty becomes 0.
                     EXPECT_EQ(t.Cv[1].CvTargetHigh, 2.0f);
                     EXPECT_EQ(t.Cv[1].CvPenaltyRamp, 5.0f);
                     EXPECT_EQ(t.Cv[1].CvValidHigh, Unbounded);
                     EXPECT_EQ(t.Cv[1].CvTargetHighHigh, Unbounded);
                     EXPECT_EQ(t.Cv[1].CvTargetLowLow, -Unbounded);
                     EXPECT_EQ(t.Cv[1].CvPenaltyHighHigh, 0.0f);
                     EXPECT_EQ(t.Cv[1].CvMaxDevLow, Unbounded);
                     EXPECT_EQ(t.Mv[1].MvLimitLow, -10.0f);
                     EXPECT_EQ(t.Mv[1].MvRestValue, 4.0f);
                     EXPECT_EQ(t.Mv[1].MvAction, -1);
                     EXPECT_EQ(t.Mv[1].MvValidLow, -Unbounded);
                     EXPECT_EQ(t.Dv[1].DvCritical, "NO  ");
                     EXPECT_EQ(t.Dv[1].DvValidHigh, Unbounded);
                     EXPECT_EQ(t.TrajectoryTime[15], 30);
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TuningFileTest, AFileOfAnotherControllerIsReportedOnceNotTakenAndNotRewritten) {
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  std::vector<std::string> other = CurrentFile("9,9,9,9,9,9,9,9,9,9,9,9,9");
  // The older version makes this a file that would be rewritten on reading if it were this
  // controller's own. The last check thus shows that the name mismatch also stops the upgrade.
  other[0] = "\"VERSION 5.3.0 \"";
  other[1] = "\"OTHER   \"";
  PutFile(".tv3", other);
  env.dialogs.ExpectMessage({OnlineTitle,
                             common::NameMismatchInFileText + context.PathOf(".tv3").string(),
                             ui::Icon::Stop, ui::Buttons::OK});
  Read();
  // Only one message is expected, so reporting the same file again would raise an unexpected
  // dialog.
  Read();
  EXPECT_EQ(tuning().Cv[1].CvValidHigh, 13.0f);
  EXPECT_EQ(FileLines(".tv3"), other);
}

// A file with an item that is no number is looked at again a second later, in case it was caught
// while rewritten; then it is said with its line and item, nothing of it taken (not the trajectory
// before the item either), kept in the alarm list, and not written over by the display pass.
TEST_F(TuningFileTest, ADamagedFileIsNotTakenNotWrittenBackAndSaid) {
  const std::vector<std::string> damaged = CurrentFile("13,1,x,2,11,3,4,5,6,7,8,9,10");
  PutFile(".tv3", damaged);
  const common::TuningData before = tuning();
  const std::string refusal = "File " + context.PathOf(".tv3").string() +
                              ", Line 21: Item 3 Of The Values Line Of CV CV1, x, Is Not A "
                              "Number - Not Read";
  env.dialogs.ExpectMessage({OnlineTitle, refusal, ui::Icon::Exclamation, ui::Buttons::OK});
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_NEAR(Elapsed(), 1.0, 0.05);
  Read();
  EXPECT_NEAR(Elapsed(), 1.0, 0.05);  // not read again until it changes
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
  EXPECT_EQ(tuning().Cv, before.Cv);
  EXPECT_EQ(tuning().TrajectoryPenalty, before.TrajectoryPenalty);
  EXPECT_EQ(tuning().SolutionPass, before.SolutionPass);
  EXPECT_TRUE(context.TuningForeign);
  // The tables in memory are sound at this point, and writing them would destroy the file the user
  // has to correct. TuningForeign holds the write back.
  WriteTuningFile(state, context);
  EXPECT_EQ(FileLines(".tv3"), damaged);
  // A sound file put in its place is taken and may be written again.
  PutFile(".tv3", CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10"));
  Read();
  EXPECT_FALSE(context.TuningForeign);
  // Item 4 stands just behind the item that was damaged, so its value shows that the line was read
  // past that place.
  EXPECT_EQ(tuning().Cv[1].CvTargetLowLow, 2.0f);
}

class ActionBeyondRangeTest : public TuningFileTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(ActionBeyondRangeTest, IsADamagedLineNotAnAction) {
  std::vector<std::string> file = CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10");
  file[kTuningHeader.size() + 1 + 15 + 3] = std::string("8,1,7,2,3,4,5,6,") + GetParam();
  PutFile(".tv3", file);
  env.dialogs.ExpectMessage(
      {OnlineTitle,
       "File " + context.PathOf(".tv3").string() +
           ", Line 23: Item 9 Of The Values Line Of MV MV1, " + GetParam() + ", Is Not " +
           (std::string(GetParam()).find("e38") == std::string::npos ? "-1 Or 1"
                                                                     : "A Whole Number") +
           " - Not Read",
       ui::Icon::Exclamation, ui::Buttons::OK});
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_NEAR(Elapsed(), 1.0, 0.05);  // read as a damaged file is
  // Nothing of the line is taken, not even the sound items before the bad one: the high validity
  // limit stays unbounded instead of becoming 8.
  EXPECT_EQ(tuning().Mv[1].MvAction, 1);
  EXPECT_EQ(tuning().Mv[1].MvValidHigh, Unbounded);
}

// The sizes call for different wording. 32768 and 1e10 still count as whole numbers and fail as
// neither -1 nor 1, while 3e38 and -3e38 are refused as not whole.
INSTANTIATE_TEST_SUITE_P(Actions, ActionBeyondRangeTest,
                         ::testing::Values("3e38", "-3e38", "32768", "1e10"));

TEST_F(TuningFileTest, AFileDamagedAtEveryRewriteIsNotedAfterTheSixthFailure) {
  PutFile(".tv3", CurrentFile("13,1,x,2,11,3,4,5,6,7,8,9,10"));
  int rewrites = 0;
  // Rewriting every 400 ms puts at least two changes into each one-second wait, so every new look
  // finds a changed file. The text alternates between "11,x" and "1,x", so each rewrite differs
  // from the one before it.
  env.clock.StartTimer(std::chrono::milliseconds(400), [&] {
    ++rewrites;
    PutFile(".tv3", CurrentFile(std::string(rewrites % 2 + 1, '1') + ",x"));
  });
  // No message is announced beforehand, so the refusal arrives as an UnexpectedDialog. It is
  // swallowed here, and the dialog is examined through Shown() instead.
  try {
    Read();
  } catch (const ui::UnexpectedDialog&) {
  }
  ASSERT_EQ(env.dialogs.Shown().size(), 1u);
  EXPECT_NE(env.dialogs.Shown()[0].text.find(", Line 21: "), std::string::npos);
  EXPECT_EQ(state.Diagnostics.FileEofText(),
            GeneralDate(env.clock.Now()) + FileEofNote + context.PathOf(".tv3").string());
  // Six failed looks, a second apiece, make the 6 seconds.
  EXPECT_NEAR(Elapsed(), 6.0, 0.2);
}

// Over mutants of a sound file (items added, lost or replaced, lines doubled, lost, swapped,
// emptied, the file cut), the reader either refuses the file with one message that names the
// line, or takes exactly what the mutant's lines hold.
TEST_F(TuningFileTest, MutantsAreRefusedNamingTheLineOrTakenAsTheyStand) {
  common::testing::TuningFileMutator mutator(20261218);
  const std::vector<std::string> sound = CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10");
  int refused = 0, taken = 0, otherwise = 0;
  std::string first;
  // Most mutants move a line out of place: enough of them are drawn that many are still taken.
  for (int n = 0; n < 700 && !HasFatalFailure(); ++n) {
    const std::string bytes = mutator.Mutant(sound);
    temp.Put(std::filesystem::path("online/PU01/PU01.tv3"), bytes);
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;
    // Every mutant must be met as a first read. A gate or a refusal left over from the mutant
    // before could otherwise decide what happens to this one.
    context.Gates.Tuning.reset();
    context.TuningForeign = false;
    const std::size_t shownBefore = env.dialogs.Shown().size();
    try {
      Read();
    } catch (const ui::UnexpectedDialog&) {
    }
    // Since no dialog is expected, a refusal shows only as a longer list of shown messages.
    // Comparing with the earlier count keeps the refusals of previous mutants out.
    if (env.dialogs.Shown().size() > shownBefore) {
      const ui::Message& message = env.dialogs.Shown()[shownBefore];
      EXPECT_NE(message.text.find(", Line "), std::string::npos) << message.text << shown;
      ++refused;
      continue;
    }
    ++taken;
    // Compares the tables with the mutant's own lines, not with the sound file, because a mutant
    // may be valid and still hold other values.
    if (const auto difference = common::testing::TuningDifference(textio::SplitLines(bytes),
                                                                  context.Tags, tuning(), true)) {
      // Every difference is counted, but only the first is kept with its mutant, which keeps the
      // failure text readable.
      if (++otherwise == 1) first = *difference + shown;
    }
  }
  EXPECT_EQ(otherwise, 0) << "of " << taken << " taken, the first otherwise: " << first;
  // These two floors keep the test from passing emptily, as it would if the reader refused every
  // mutant or took every one.
  EXPECT_GT(refused, 30);
  EXPECT_GT(taken, 30);
}

// A file whose lines do not hold their items, or whose items leave their range, is refused as the
// workbench refuses it, with one message that names the line; the tables stay as they were and
// the file is not written over: read on, an item more on a trajectory line would shift every
// later point into the next pass's rewrite.
struct RefusedCase {
  const char* label;
  std::size_t line;  // 0-based, in CurrentFile: points from 4, CV1 19-20, MV1 21-22, DV1 23-24
  std::string text;
  std::string refusal;  // follows "File " and the path
};

class RefusedTuningFileTest : public TuningFileTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTuningFileTest, IsRefusedNamingItsLineTheTablesKeptAndNotWritten) {
  const RefusedCase& c = GetParam();
  std::vector<std::string> file = CurrentFile("13,1,12,2,11,3,4,5,6,7,8,9,10");
  file[c.line] = c.text;
  PutFile(".tv3", file);
  // The 33 is neither the default nor the file's 11. As this is the first read, finding it
  // unchanged shows that a refusal neither takes values from the file nor resets the tables.
  tuning().Cv[1].CvTargetHigh = 33;
  const common::TuningData before = tuning();
  env.dialogs.ExpectMessage({OnlineTitle, "File " + context.PathOf(".tv3").string() + c.refusal,
                             ui::Icon::Exclamation, ui::Buttons::OK});
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(tuning().Cv[1], before.Cv[1]);
  EXPECT_EQ(tuning().TrajectoryPenalty, before.TrajectoryPenalty);
  WriteTuningFile(state, context);
  EXPECT_EQ(FileLines(".tv3"), file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTuningFileTest,
    ::testing::Values(
        RefusedCase{"TrajectoryLineWithAnItemMore", 10, "14,50,5",
                    ", Line 11: Trajectory Point 7 Holds 3 Items Where It Takes 2 - Not Read"},
        RefusedCase{"CvValuesLineAnItemShort", 20, "1,2,3,4,5,6,7,8,9,10,11,12",
                    ", Line 21: The Values Line Of CV CV1 Holds 12 Items Where It Takes 13 - Not "
                    "Read"},
        RefusedCase{"CvValuesLineCutShort", 20, "1,2,3,4,5",
                    ", Line 21: The Values Line Of CV CV1 Holds 5 Items Where It Takes 13 - Not "
                    "Read"},
        RefusedCase{"CvHighTargetAboveItsHighHighTarget", 20, "13,1,10,2,11,3,4,5,6,7,8,9,10",
                    ", Line 21: Item 5 Of The Values Line Of CV CV1, 11, Is Above The High-High "
                    "Target - Not Read"},
        RefusedCase{"CvNegativePenalty", 20, "13,1,12,2,11,3,4,5,-6,7,8,9,10",
                    ", Line 21: Item 9 Of The Values Line Of CV CV1, -6, Is Negative - Not Read"},
        RefusedCase{"MvLimitsInverted", 22, "8,1,2,7,3,4,5,6,-1",
                    ", Line 23: Item 4 Of The Values Line Of MV MV1, 7, Is Above The High Limit - "
                    "Not Read"},
        RefusedCase{"DvValidityInverted", 24, "-100,100",
                    ", Line 25: Item 1 Of The Values Line Of DV DV1, -100, Is Below The Validity "
                    "Low Limit - Not Read"},
        RefusedCase{"MvActionOutsideItsRange", 22, "8,1,7,2,3,4,5,6,3",
                    ", Line 23: Item 9 Of The Values Line Of MV MV1, 3, Is Not -1 Or 1 - Not Read"},
        RefusedCase{"SolutionPassOutsideItsRange", 25, "'SOLUTION PASS = ',99",
                    ", Line 26: Item 2 Of The Option Line SOLUTION PASS, 99, Is Not 0 Or 1 - Not "
                    "Read"},
        RefusedCase{"MoveSupTypeOutsideItsRange", 26, "'MOVE SUP TYPE = ',65",
                    ", Line 27: Item 2 Of The Option Line MOVE SUP TYPE, 65, Is Not -1 Or 1 - Not "
                    "Read"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::online::testing
