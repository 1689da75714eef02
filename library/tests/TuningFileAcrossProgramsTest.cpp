// Over mutants of the fixture's tuning file, the three programs read alike: a file the workbench
// refuses the library and the online program refuse naming the same line and item, the online
// program's tables as they were; a file the workbench takes the online program takes to the same
// tables, and the library takes exactly the file's own items in the tag file's order, each in its
// field's range: the blocks it takes by position are the blocks of the variables they name. A file
// taken that the library does not run on is one whose finding (common::TuningRunFinding) the
// programs say before a run, and the library's refusal says it in the same words.

#include <gtest/gtest.h>

#include <fstream>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "TuningFileOracle.h"
#include "torve/common/RunFinding.h"
#include "torve/common/TagFile.h"
#include "torve/common/TuningFile.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/textio/Lines.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
// Named apart from the other properties, which a unity build compiles with it.
namespace tuning_file_across_programs {
namespace {

using common::testing::LibraryItemsOf;
using testing::AnyTime;
using testing::ControllerFolder;
using testing::FromLine;
using testing::NewArea;
using testing::OnlineReading;
using testing::WithoutFolder;

constexpr int kMutants = 800;
constexpr int kModelHorizon = 20;

// The lines of the fixture's tuning file in `folder`.
std::vector<std::string> TuningLines(const ControllerFolder& folder) {
  return folder.Lines(folder.File("tv3").filename().string());
}

// Where the words, flags, actions and options the library took differ from the items of the
// blocks at their positions (CV c at lines 20 + 2 (c - 1), then the MVs, the feedforwards and the
// options), or lie outside their fields.
std::optional<std::string> Disagreement(const std::vector<std::string>& lines,
                                        const ControllerCommon& cc) {
  const auto item = [&](std::size_t line, std::size_t k) {
    const auto items = LibraryItemsOf(lines[line - 1]);
    return k <= items.size() ? items[k - 1] : std::string("(missing)");
  };
  const auto isWord = [](const std::string& w) { return w == "YES " || w == "NO  "; };
  std::size_t at = 20;
  for (int c = 1; c <= cc.NCV; ++c, at += 2) {
    if (item(at, 1) != cc.CV_NAMES(c).Str() || item(at, 2) != cc.CV_CRITICAL(c).Str() ||
        !isWord(cc.CV_CRITICAL(c).Str()) || cc.CV_RESET(c) < 0 || cc.CV_RESET(c) > 1 ||
        textio::ParseFloat(item(at, 3)) != static_cast<float>(cc.CV_RESET(c))) {
      return "CV " + std::to_string(c) + " at line " + std::to_string(at);
    }
  }
  for (int i = 1; i <= cc.NMV; ++i, at += 2) {
    if (item(at, 1) != cc.MV_NAMES(i).Str() || item(at, 2) != cc.MV_CRITICAL(i).Str() ||
        item(at, 3) != cc.MV_REST_POINT(i).Str() || !isWord(cc.MV_CRITICAL(i).Str()) ||
        (cc.MV_ACTION(i) != 1 && cc.MV_ACTION(i) != -1) ||
        textio::ParseFloat(item(at + 1, 9)) != static_cast<float>(cc.MV_ACTION(i))) {
      return "MV " + std::to_string(i) + " at line " + std::to_string(at);
    }
  }
  for (int f = 1; f <= cc.NFF; ++f, at += 2) {
    if (item(at, 1) != cc.FF_NAMES(f).Str() || item(at, 2) != cc.FF_CRITICAL(f).Str()) {
      return "feedforward " + std::to_string(f) + " at line " + std::to_string(at);
    }
  }
  if ((cc.SOLN_PASS != 0 && cc.SOLN_PASS != 1) ||
      (cc.MOVE_SUP_TYPE != 1 && cc.MOVE_SUP_TYPE != -1)) {
    return "an option outside its field";
  }
  return std::nullopt;
}

// The online program reads the tuning file, as one it has not read before: it refuses what the
// workbench refused with the same words and keeps its tables, or takes the workbench's tables (and
// the file's trajectory times, which the workbench replaces by its defaults).
void ExpectTheOnlineReading(OnlineReading& online, const std::string& bytes,
                            const ui::Message* workbenchRefusal,
                            const common::TuningData& workbenchTuning,
                            const std::filesystem::path& workbenchFolder,
                            const std::string& shown) {
  online.Put("tv3", bytes);
  const common::TuningData before = online.context.Tuning;
  const std::vector<ui::Message> said = online.Read(online::ReadTuningFile);
  const common::TuningData& tuning = online.context.Tuning;
  const common::TuningData& want = workbenchRefusal ? before : workbenchTuning;
  if (workbenchRefusal) {
    ASSERT_EQ(said.size(), 1u) << shown;
    ASSERT_EQ(WithoutFolder(said[0].text, online.context.Folder),
              WithoutFolder(workbenchRefusal->text, workbenchFolder))
        << shown;
  } else {
    ASSERT_TRUE(said.empty()) << said[0].text << shown;
    const auto difference = common::testing::TuningDifference(textio::SplitLines(bytes),
                                                              online.context.Tags, tuning, true);
    ASSERT_FALSE(difference.has_value()) << *difference << shown;
  }
  ASSERT_EQ(tuning.Cv, want.Cv) << shown;
  ASSERT_EQ(tuning.Mv, want.Mv) << shown;
  ASSERT_EQ(tuning.Dv, want.Dv) << shown;
  ASSERT_EQ(tuning.TrajectoryPenalty, want.TrajectoryPenalty) << shown;
  ASSERT_EQ((std::array{tuning.SolutionPass, tuning.MoveSuppressionType}),
            (std::array{want.SolutionPass, want.MoveSuppressionType}))
      << shown;
}

TEST(TuningFileAcrossPrograms, MutantsAreRefusedAtTheSameLineOrTakenToTheSameTables) {
  ui::VirtualClock clock(AnyTime());
  ControllerFolder pristine;
  // The mutants start from the fixture's file, from it with CV1 (whose tag takes the logarithm) at
  // its default low-low target -1000000, and from it with MV1 not free to move (move size 0), so
  // that files the library does not run on are among those taken.
  std::vector<std::string> logOfDefault = TuningLines(pristine);
  logOfDefault.at(20) = "1000000,-1000000,1000000,-1000000,60,40,0,0,1,1,0,1000000,1000000";
  std::vector<std::string> oneMvStill = TuningLines(pristine);
  oneMvStill.at(24) = "200,0,150,50,0,1,0,0,1";
  const std::vector<std::string> bases[] = {TuningLines(pristine), logOfDefault, oneMvStill};
  common::TagTable tags;
  {
    common::testing::AnsweringDialogs dialogs(true);
    common::FileStamp stamp;
    ASSERT_EQ(common::ReadTagFile(common::ControllerFiles{pristine.path(), "TEST", dialogs, clock},
                                  tags, stamp),
              common::ReadResult::Read);
  }
  common::testing::TuningFileMutator mutator(20261219);
  OnlineReading online;
  online.context.Tags = tags;
  online.context.ModelHorizon = kModelHorizon;
  auto cc = NewArea();
  int refused = 0, taken = 0, findings = 0;
  for (int n = 0; n < kMutants && !::testing::Test::HasFatalFailure(); ++n) {
    ControllerFolder folder;
    const std::string bytes = mutator.Mutant(bases[n % std::size(bases)]);
    std::ofstream(folder.File("tv3"), std::ios::binary) << bytes;
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;

    common::testing::AnsweringDialogs workbench(false);
    common::TuningData workbenchTuning;
    common::FileStamp stamp;
    const common::ReadResult result =
        common::ReadTuningFile(common::ControllerFiles{folder.path(), "TEST", workbench, clock},
                               tags, kModelHorizon, workbenchTuning, stamp);
    const bool workbenchRefused = result == common::ReadResult::Failed;
    ASSERT_EQ(workbench.shown.size(), workbenchRefused ? 1u : 0u) << shown;
    ExpectTheOnlineReading(online, bytes, workbenchRefused ? &workbench.shown[0] : nullptr,
                           workbenchTuning, folder.path(), shown);

    // One data area for every call, cleared between calls as the library clears it.
    ClearControllerData(*cc);
    ASSERT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
    ASSERT_EQ(READ_MODEL_FILE(folder.Context(), *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60), 0);
    std::string refusal;
    const std::int32_t status = READ_TUNING_FILE(folder.Context(), *cc, "TEST.tv3", &refusal);
    if (workbenchRefused) {
      ASSERT_EQ(status, 3) << shown;
      ASSERT_EQ(FromLine(refusal), FromLine(workbench.shown[0].text)) << shown;
      ++refused;
      continue;
    }
    ASSERT_EQ(result, common::ReadResult::Read) << shown;
    // The library's own checks of the limits' order and signs find nothing in a file taken; what
    // it does not run on, the finding every program says before a run names in the same words.
    ASSERT_NE(status, 1) << "the library's checks refuse a file the workbench took" << shown;
    const auto finding = common::TuningRunFinding("TEST.tv3", tags, workbenchTuning);
    ASSERT_EQ(status != 0, finding.has_value()) << refusal << shown;
    ASSERT_EQ(refusal, finding ? finding->Text() : std::string()) << shown;
    findings += finding.has_value();
    const auto difference =
        common::testing::TuningDifference(textio::SplitLines(bytes), tags, workbenchTuning, false);
    ASSERT_FALSE(difference.has_value()) << *difference << shown;
    if (const auto disagreement = Disagreement(TuningLines(folder), *cc)) {
      FAIL() << *disagreement << " taken otherwise than the file holds it" << shown;
    }
    ++taken;
  }
  EXPECT_GT(refused, kMutants / 8);
  EXPECT_GT(taken, kMutants / 20);
  EXPECT_GT(findings, kMutants / 40);
}

}  // namespace
}  // namespace tuning_file_across_programs
}  // namespace torve::library
