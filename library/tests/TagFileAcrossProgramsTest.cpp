// Over mutants of the shipped template controller's tag file, the three programs read alike: a
// file the workbench refuses by its checks the library refuses, its event-log entry holding the
// same refusal and line, and the online program refuses with the same words, its tables as they
// were; a file the workbench takes without a word holds exactly what the workbench took, the
// online program takes it to the same tables, and the library to the same names, scales,
// transforms and flags, or refuses by a rule on its own values alone (a zero multiplier, which it
// divides by).

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "TagFileOracle.h"
#include "torve/common/TagFile.h"
#include "torve/library/TagModelReaders.h"
#include "torve/online/TagModelFiles.h"
#include "torve/textio/Lines.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::NewArea;
using testing::OnlineReading;
using testing::WithoutFolder;

constexpr int kMutants = 1500;

bool HasZeroMultiplier(const common::TagTable& table) {
  for (int n = 1; n <= table.NumTags; ++n) {
    if (table.Tags[n].TagScaleMult == 0.0f) return true;
  }
  return false;
}

// The library's tables hold what the workbench took, tag by tag and name list by name list.
void ExpectSameTables(const ControllerCommon& cc, const common::TagTable& taken,
                      const std::string& shown) {
  ASSERT_EQ((std::array{cc.NMV, cc.NFF, cc.NCV}),
            (std::array{taken.NumMV, taken.NumDV, taken.NumCV}))
      << shown;
  // Each variable's columns are those of its own tag, wherever the tag's line stands: the k-th tag
  // line of a role gives that role's k-th variable its name and its columns.
  int mvs = 0, cvs = 0, dvs = 0;
  for (int n = 1; n <= taken.NumTags; ++n) {
    const common::Tag& tag = taken.Tags[n];
    int position = 0;
    switch (common::RoleOf(tag)) {
      case common::TagRole::MV:
        ASSERT_EQ(cc.MV_NAMES(++mvs), Name16(tag.TagName)) << n << shown;
        position = TagOfMv(cc, mvs);
        break;
      case common::TagRole::CV:
        ASSERT_EQ(cc.CV_NAMES(++cvs), Name16(tag.TagName)) << n << shown;
        position = TagOfCv(cc, cvs);
        break;
      case common::TagRole::DV:
        ASSERT_EQ(cc.FF_NAMES(++dvs), Name16(tag.TagName)) << n << shown;
        position = TagOfFeedforward(cc, dvs);
        break;
    }
    ASSERT_EQ(cc.TAG_OFFSET(position), tag.TagScaleAdd) << n << shown;
    ASSERT_EQ(cc.TAG_SCALE(position), tag.TagScaleMult) << n << shown;
    ASSERT_EQ(cc.TAG_XFORM(position), Word(tag.TagTransform)) << n << shown;
  }
  for (int i = 1; i <= taken.NumMV; ++i) {
    ASSERT_EQ(cc.MV_NAMES(i), Name16(taken.InputNames[i])) << i << shown;
  }
  for (int i = 1; i <= taken.NumDV; ++i) {
    ASSERT_EQ(cc.FF_NAMES(i), Name16(taken.InputNames[taken.NumMV + i])) << i << shown;
  }
  for (int c = 1; c <= taken.NumCV; ++c) {
    ASSERT_EQ(cc.CV_NAMES(c), Name16(taken.OutputNames[c])) << c << shown;
    for (int m = 1; m <= taken.NumMV; ++m) {
      const auto& row = taken.MvAsDv[c];
      const bool disturbance =
          std::find(row.begin() + 1, row.end(), taken.InputNames[m]) != row.end();
      ASSERT_EQ(cc.MV_ACTS_ON(c, m), disturbance ? 0 : 1) << c << "," << m << shown;
    }
  }
}

// The online program refuses the file with the workbench's words or takes it to the workbench's
// tables. A file of fewer than 2 variables, which the online program does not run, is passed over.
void ExpectTheOnlineReading(OnlineReading& online, const std::string& bytes,
                            const ui::Message* workbenchRefusal, const common::TagTable& taken,
                            const std::filesystem::path& workbenchFolder,
                            const std::string& shown) {
  if (!workbenchRefusal && taken.NumMV + taken.NumDV + taken.NumCV < 2) return;
  online.Put("tv1", bytes);
  const common::TagTable before = online.context.Tags;
  const std::vector<ui::Message> said = online.Read(online::ReadTagFile);
  if (workbenchRefusal) {
    ASSERT_EQ(said.size(), 1u) << shown;
    ASSERT_EQ(said[0].icon, ui::Icon::Exclamation) << said[0].text << shown;
    ASSERT_EQ(WithoutFolder(said[0].text, online.context.Folder),
              WithoutFolder(workbenchRefusal->text, workbenchFolder))
        << shown;
    ASSERT_TRUE(common::testing::SameTagTables(online.context.Tags, before)) << shown;
    return;
  }
  ASSERT_TRUE(said.empty()) << said[0].text << shown;
  ASSERT_TRUE(common::testing::SameTagTables(online.context.Tags, taken)) << shown;
}

TEST(TagFileAcrossPrograms, MutantsAreRefusedAtTheSameLineOrTakenToTheSameTables) {
  std::vector<std::string> shipped = common::testing::ShippedLines(TORVE_SHIPPED_DIR, 1);
  ASSERT_GT(shipped.size(), 10u);
  shipped[0] = "\"TEST    \"";  // the controller the online program reads
  common::testing::TagFileMutator mutator(20261217, TORVE_SHIPPED_DIR);
  ui::VirtualClock clock(AnyTime());
  OnlineReading online;
  auto cc = NewArea();
  int refused = 0, taken = 0;
  for (int n = 0; n < kMutants && !::testing::Test::HasFatalFailure(); ++n) {
    ControllerFolder folder;
    const std::string bytes = mutator.Mutant(shipped);
    std::ofstream(folder.path() / "test.tv1", std::ios::binary) << bytes;
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;
    common::testing::AnsweringDialogs workbench(false);
    common::TagTable expected;
    common::FileStamp stamp;
    const common::ReadResult result = common::ReadTagFile(
        common::ControllerFiles{folder.path(), "TEST", workbench, clock}, expected, stamp);
    const bool refusedByChecks = result == common::ReadResult::Failed &&
                                 workbench.shown.size() == 1 &&
                                 workbench.shown[0].icon == ui::Icon::Exclamation;
    const bool takenSilently =
        result == common::ReadResult::Read && workbench.shown.empty() && expected.NumTags > 0;
    if (!refusedByChecks && !takenSilently) continue;  // asked, or a value that did not convert
    if (takenSilently) {
      const auto difference =
          common::testing::DifferenceFromTheFile(textio::SplitLines(bytes), expected, false);
      ASSERT_FALSE(difference.has_value()) << *difference << shown;
    }
    // Another controller's name is the online program's own refusal, none of the reading's.
    if (const auto lines = textio::SplitLines(bytes); !lines.empty() && lines[0] == shipped[0]) {
      ExpectTheOnlineReading(online, bytes, refusedByChecks ? &workbench.shown[0] : nullptr,
                             expected, folder.path(), shown);
    }
    // One data area for every call, cleared between calls as the library clears it.
    ClearControllerData(*cc);
    const std::int32_t status = READ_TAG_FILE(folder.Context(), *cc, "test.tv1");
    if (refusedByChecks) {
      ASSERT_EQ(status, 1) << workbench.shown[0].text << shown;
      ASSERT_EQ(folder.LogEntries(), 1) << shown;
      const std::string said = WithoutFolder(workbench.shown[0].text, folder.path());
      ASSERT_NE(folder.Lines("TEST.log")[1].find(said.substr(0, 80)), std::string::npos)
          << said << shown;
      ++refused;
      continue;
    }
    if (status != 0) {
      ASSERT_TRUE(HasZeroMultiplier(expected))
          << "the library refused what the workbench took" << shown;
      continue;
    }
    ExpectSameTables(*cc, expected, shown);
    ++taken;
  }
  EXPECT_GT(refused, kMutants / 10);
  EXPECT_GT(taken, kMutants / 20);
}

}  // namespace
}  // namespace torve::library
