/*
 * Saves a controller's memory (predictions, move plan, held values, lab bias and time) to a state
 * file and checks what a later reading restores from it. WriteMemory fills and saves one data
 * area, and the tests then read the same folder into a new area, so a matching value can only have
 * travelled through the file or the fixture. Between the two steps a test may edit or cut a file,
 * move the clock or change the start mode. Order matters: edits made through the folder must
 * follow the save and precede the second reading.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "ControllerFolder.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::FixedNow;
using testing::LineChange;
using testing::NewArea;
using testing::ReadControllerFiles;

// The fixture read as a workbench start, then given a memory of many digits and saved.
struct Saved {
  // Zero-based copies of one-based tables: step k is at k - 1 and move v at v - 1. They are taken
  // after the save, so they hold the rounded numbers.
  std::vector<float> prediction1, prediction2, plan;
  std::vector<float> holds;  // CV1, CV2, MV1, MV2, DV1 as rounded in the file
  // Kept as double and compared over 64 bits, so the file has to carry enough digits to rebuild
  // them exactly.
  double labBias = 0.0, labTime = 0.0;
};

// Adjust runs after the default memory is set and before the save, so a test can override single
// values and still get a Saved that matches the file. The checks here are EXPECT, because gtest's
// ASSERT macros need a function returning void.
Saved WriteMemory(ControllerFolder& folder,
                  const std::function<void(ControllerCommon&)>& adjust = {}) {
  auto cc = NewArea();
  EXPECT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "START   "), 0);
  for (int k = 1; k <= 60; ++k) {
    cc->FREE_PRED(1, k) = 1.2345678f * static_cast<float>(k) - 7.0f;
    // Grows with the square of the step, down to about -11.31 at step 60, so a row swapped with
    // the first CV's or a shifted step shows up.
    cc->FREE_PRED(2, k) = -0.0031415926f * static_cast<float>(k * k);
  }
  for (int v = 1; v <= 20; ++v) cc->MOVE_PLAN(v) = 0.1f * static_cast<float>(v) - 0.333333f;
  cc->CV_HOLD(1) = 2.7182818f;
  cc->CV_HOLD(2) = 12345.678f;
  cc->MV_HOLD(1) = 1.0E-6f;
  // Negative zero equals zero under ==, so only a comparison of bits can tell whether its sign
  // survived the file.
  cc->MV_HOLD(2) = -0.0f;
  cc->FF_HOLD(1) = 6.000005f;
  cc->CV_LAB_BIAS_OLD(1) = 0.123456789012345678;
  cc->CV_LAB_TIME_OLD(1) = 260506.1234;
  if (adjust) adjust(*cc);
  // Taken before the save so that the check below can show the save left the area's own held
  // values alone.
  const float holdsBefore[] = {cc->CV_HOLD(1), cc->CV_HOLD(2), cc->MV_HOLD(1), cc->MV_HOLD(2),
                               cc->FF_HOLD(1)};
  EXPECT_EQ(WRITE_STATE_FILE(folder.Context(), *cc, "TEST.tvs"), 0);
  Saved saved;
  for (int k = 1; k <= 60; ++k) {
    saved.prediction1.push_back(cc->FREE_PRED(1, k));
    saved.prediction2.push_back(cc->FREE_PRED(2, k));
  }
  for (int v = 1; v <= 20; ++v) saved.plan.push_back(cc->MOVE_PLAN(v));
  for (float h : holdsBefore) saved.holds.push_back(textio::RoundTo1e5(h));
  EXPECT_EQ(cc->CV_HOLD(1), holdsBefore[0]);  // held values are rounded only in the file
  saved.labBias = cc->CV_LAB_BIAS_OLD(1);
  saved.labTime = cc->CV_LAB_TIME_OLD(1);
  return saved;
}

// Makes comparisons strict: unlike ==, equal bits also distinguish 0.0 from -0.0.
std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

TEST(StateFile, WrittenThenReadBackBitForBit) {
  ControllerFolder folder;
  const Saved saved = WriteMemory(folder);
  // The predictions and the plan are rounded in place as they are written.
  EXPECT_EQ(saved.prediction1[0], textio::RoundTo1e5(1.2345678f - 7.0f));

  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "CONTINUE"), 0);
  for (int k = 1; k <= 60; ++k) {
    EXPECT_EQ(Bits(cc->FREE_PRED(1, k)), Bits(saved.prediction1[k - 1])) << k;
    EXPECT_EQ(Bits(cc->FREE_PRED(2, k)), Bits(saved.prediction2[k - 1])) << k;
  }
  for (int v = 1; v <= 20; ++v) EXPECT_EQ(Bits(cc->MOVE_PLAN(v)), Bits(saved.plan[v - 1])) << v;
  const float holds[] = {cc->CV_HOLD(1), cc->CV_HOLD(2), cc->MV_HOLD(1), cc->MV_HOLD(2),
                         cc->FF_HOLD(1)};
  // The order of this list must match the order in which WriteMemory fills holds.
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(Bits(holds[n]), Bits(saved.holds[n])) << n;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(cc->CV_LAB_BIAS_OLD(1)),
            std::bit_cast<std::uint64_t>(saved.labBias));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(cc->CV_LAB_TIME_OLD(1)),
            std::bit_cast<std::uint64_t>(saved.labTime));
}

TEST(StateFile, HeaderAndVariableLines) {
  ControllerFolder folder;
  WriteMemory(folder);
  const auto lines = folder.Lines("TEST.tvs");
  // Stops the test before the indexing below could run past a short file.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "\"TORVESAV\"");
  EXPECT_EQ(lines[1], "\"2026/ 5/ 7\"");
  EXPECT_EQ(lines[2], "\" 9: 5: 3\"");
  EXPECT_EQ(lines[3], "'CV1             '  'GOOD'  'ON  '");
  EXPECT_EQ(textio::ParseFloat(lines[4]), textio::RoundTo1e5(2.7182818f));
}

// After the header and the five variables' two lines each: the predictions of both CVs and the
// plan, ten values to a line separated by one blank, each in its shortest form.
TEST(StateFile, MemoryListsTenValuesToALine) {
  ControllerFolder folder;
  const Saved saved = WriteMemory(folder);
  std::vector<std::string> expected;
  for (const std::vector<float>* list : {&saved.prediction1, &saved.prediction2, &saved.plan}) {
    // With 60 steps for each of two CVs and 20 moves this gives 6 + 6 + 2 = 14 expected lines.
    for (std::size_t first = 0; first < list->size(); first += 10) {
      std::string line;
      for (std::size_t n = first; n < first + 10 && n < list->size(); ++n) {
        line += (n > first ? " " : "") + textio::StateReal((*list)[n]);
      }
      expected.push_back(line);
    }
  }
  const auto lines = folder.Lines("TEST.tvs");
  // Three header lines and 5 x 2 variable lines make 13, so the file has 13 + 14 + 2 = 29 lines.
  ASSERT_EQ(lines.size(), 13 + expected.size() + 2);  // and the two CVs' lab values
  for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[13 + n], expected[n]) << n;
}

// In workbench mode (-1) the start mode decides and age does not matter, as the 600-minute row
// shows. In online mode (1) the file's age decides, even with "START   ".
TEST(StateFile, WhenTheMemoryIsCarriedOn) {
  struct Row {
    const char* what;
    int mode;
    const char* startMode;
    int minutesLater;
    bool restored;
  };
  const Row rows[] = {
      {"workbench continue", -1, "CONTINUE", 600, true},
      {"workbench start ignores the file", -1, "START   ", 0, false},
      {"a workbench start mode other than START   ", -1, " CONTINU", 0, true},
      {"online, written two minutes ago", 1, "START   ", 2, true},
      {"online, older than three intervals", 1, "START   ", 4, false},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    const Saved saved = WriteMemory(folder);
    LibraryContext ctx = folder.Context();
    // Only this context's clock is moved; the file was already stamped with the unmoved time.
    // Minutes are not carried into hours nor hours into days, so a new row must keep both in
    // range: 600 adds 10 hours and 0 minutes.
    ctx.clock = [&r] {
      DateTime t = FixedNow();
      t.minute += r.minutesLater % 60;
      t.hour += r.minutesLater / 60;
      return t;
    };
    auto cc = NewArea();
    ASSERT_EQ(ReadControllerFiles(ctx, *cc, r.mode, r.startMode), 0) << r.what;
    // Saved step 5 is about -0.82716 and saved move 3 about -0.03333, so neither can be mistaken
    // for the -1.0E6 and 0 of an area without restored memory.
    EXPECT_EQ(cc->FREE_PRED(1, 5), r.restored ? saved.prediction1[4] : -1.0E6f) << r.what;
    EXPECT_EQ(cc->MOVE_PLAN(3), r.restored ? saved.plan[2] : 0.0f) << r.what;
  }
}

TEST(StateFile, BrokenFileGivesStatus3AndOneEntry) {
  struct Row {
    const char* what;
    int cutAt, keepChars;
    std::int32_t status;
    int logEntries;
  };
  const Row rows[] = {
      {"cut inside the predictions", 14, 5, 3, 1},
      {"cut inside the variables", 6, 2, 3, 1},
      {"cut inside the date line: no restore, a fresh start", 2, 4, 0, 0},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    WriteMemory(folder);
    folder.Apply({"tvs", 0, "", r.cutAt, r.keepChars});
    auto cc = NewArea();
    EXPECT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "CONTINUE"), r.status) << r.what;
    EXPECT_EQ(folder.LogEntries(), r.logEntries) << r.what;
  }
}

TEST(StateFile, StandInsForBadValues) {
  ControllerFolder folder;
  // Saved: CV2 was bad, MV1 good at 95.
  WriteMemory(folder, [](ControllerCommon& cc) {
    cc.CV_QUALITY(2) = "BAD ";
    cc.MV_HOLD(1) = 95.0f;
  });
  // Now: CV2 good again, MV1 (not critical) bad.
  folder.Apply({"tv4", 9, "'MV1             ','BAD ','ON  ','COMP'"});
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "CONTINUE"), 0);
  // The saved hold of 12345.678 is passed over, since it belongs to the time when CV2 was bad.
  EXPECT_EQ(cc->CV_HOLD(2), cc->CV_PV(2));  // the first good value after a bad spell
  EXPECT_EQ(cc->CV_PV(2), 49.5f);
  EXPECT_EQ(cc->MV_SP(1), 95.0f);        // the held setpoint stands in
  EXPECT_EQ(cc->MV_QUALITY(1), "GOOD");  // with the quality it had

  ControllerFolder fresh;
  fresh.Apply({"tv4", 9, "'MV1             ','BAD ','ON  ','COMP'"});
  // Without a state file the same bad MV still lets the reading succeed, but with 100 in place of
  // the held 95. The difference shows that 95 came from the file.
  auto noState = NewArea();
  EXPECT_EQ(ReadControllerFiles(fresh.Context(), *noState, -1, "CONTINUE"), 0);
  EXPECT_EQ(noState->MV_SP(1), 100.0f);
  EXPECT_EQ(noState->MV_HOLD(1), 100.0f);
}

TEST(StateFile, NoRestoreWithABadCriticalVariableRefusesTheRun) {
  ControllerFolder folder;
  // The same bad quality on a critical variable, in contrast to the MV above, makes the reading
  // fail.
  folder.Apply({"tv4", 7, "'CV2             ','BAD ','ON  '"});
  auto cc = NewArea();
  // The critical CV is bad (2), and without a state file nothing stands in for it (3).
  EXPECT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "CONTINUE"), 3);
}

TEST(StateFile, AnalyzerAndLabRules) {
  struct Row {
    const char* what;
    const char* cvLine;    // CV1 name line of the process-data file
    const char* cvValues;  // CV1 values line (value, lab bias, lab stamp, value)
    float savedHold;       // CV1 held value in the state file, model units
    double savedLabTime;
    int analyzer;          // CV_ANALYZER afterwards
    double added;          // lab bias added to the prediction
    bool takesPrediction;  // CV_PV becomes FREE_PRED(1, 1)
  };
  // The process data give 20, while held values and CV_PV are in model units, here its base-10
  // logarithm, about 1.30103.
  const float log20 = static_cast<float>(std::log10(20.0L));
  const Row rows[] = {
      {"analyzer without a new value", "'CV1             ','GOOD','ON  '", "20,0,0,20",
       textio::RoundTo1e5(log20), 0.0, -1, 0.0, true},
      {"analyzer with a new value", "'CV1             ','GOOD','ON  '", "20,0,0,20", 1.0f, 0.0, 1,
       0.0, false},
      {"calculated CV with a new lab sample", "'CV1             ','GOOD','CALC'",
       "20,0.3,260507.0905,20", 1.0f, 260506.1, 1, 0.3, true},
      {"calculated CV with the same lab sample", "'CV1             ','GOOD','CALC'",
       "20,0.3,260507.0905,20", 1.0f, 260507.0905, 1, 0.0, true},
  };
  for (const Row& r : rows) {
    ControllerFolder folder;
    const Saved saved = WriteMemory(folder, [&r](ControllerCommon& cc) {
      cc.CV_HOLD(1) = r.savedHold;
      cc.CV_LAB_TIME_OLD(1) = r.savedLabTime;
    });
    folder.Apply({{"tv4", 5, r.cvLine}, {"tv4", 6, r.cvValues}});
    auto cc = NewArea();
    ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, 1, "START   "), 0) << r.what;
    EXPECT_EQ(cc->CV_ANALYZER(1), r.analyzer) << r.what;
    // The first and last steps show that the bias shifts both ends of the prediction, not just the
    // current step.
    for (int k : {1, 60}) {
      // The sum is formed in double and narrowed once, because the comparison is exact and adding
      // in float could differ in the last bit. Step 1 goes from about -5.76543 to -5.46543 with a
      // bias of 0.3.
      const float expected =
          r.added == 0.0
              ? saved.prediction1[k - 1]
              : static_cast<float>(static_cast<double>(saved.prediction1[k - 1]) + r.added);
      EXPECT_EQ(cc->FREE_PRED(1, k), expected) << r.what << ", step " << k;
    }
    // The prediction is read from the area after the reading, so a lab bias just added is part of
    // the expected value.
    EXPECT_EQ(cc->CV_PV(1), r.takesPrediction ? cc->FREE_PRED(1, 1) : log20) << r.what;
  }
}

TEST(StateFile, ResetRestartsThePredictionFromTheValue) {
  ControllerFolder folder;
  WriteMemory(folder);
  folder.Apply({"tv3", 22, "'CV2             ','YES ', 1 "});
  auto cc = NewArea();
  ASSERT_EQ(ReadControllerFiles(folder.Context(), *cc, -1, "CONTINUE"), 0);
  // The saved prediction for CV2 is a curve, so a flat 49.5, its current value, proves that the
  // reset overrides the restored memory.
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(cc->FREE_PRED(2, k), 49.5f) << k;
}

}  // namespace
}  // namespace torve::library
