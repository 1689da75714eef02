// Over mutants of the fixture's tuning file, the library either refuses the file naming its line
// and takes nothing, or takes exactly the file's own items in the tag file's order, each in its
// field's range: the blocks it takes by position are the blocks of the variables they name.

#include <gtest/gtest.h>

#include <fstream>

#include "ControllerFolder.h"
#include "TuningFileOracle.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"

namespace torve::library {
namespace {

using common::testing::LibraryItemsOf;
using testing::ControllerFolder;
using testing::NewArea;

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

TEST(TuningFileAgreement, MutantsAreRefusedNamingTheLineOrTakenInTheTagFilesOrder) {
  ControllerFolder pristine;
  const std::vector<std::string> sound = TuningLines(pristine);
  common::testing::TuningFileMutator mutator(20261219);
  int refused = 0, taken = 0;
  for (int n = 0; n < 400 && !::testing::Test::HasFailure(); ++n) {
    ControllerFolder folder;
    const std::string bytes = mutator.Mutant(sound);
    std::ofstream(folder.File("tv3"), std::ios::binary) << bytes;
    auto cc = NewArea();
    ASSERT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
    ASSERT_EQ(READ_MODEL_FILE(folder.Context(), *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60), 0);
    std::string refusal;
    const std::int32_t status = READ_TUNING_FILE(folder.Context(), *cc, "TEST.tv3", &refusal);
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;
    if (!refusal.empty()) {
      EXPECT_EQ(status, 3) << shown;
      EXPECT_NE(refusal.find(", Line "), std::string::npos) << refusal << shown;
      ++refused;
      continue;
    }
    ++taken;
    if (const auto disagreement = Disagreement(TuningLines(folder), *cc)) {
      ADD_FAILURE() << *disagreement << " taken otherwise than the file holds it" << shown;
    }
  }
  EXPECT_GT(refused, 50);
  EXPECT_GT(taken, 20);
}

}  // namespace
}  // namespace torve::library
