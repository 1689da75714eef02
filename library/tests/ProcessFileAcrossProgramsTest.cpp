// Over mutants of the fixture controller's process-data file, the library and the workbench read
// alike: a file the workbench refuses the library refuses with the same refusal (file, line and
// item); a file the workbench takes the library takes to the same run line, state words and
// anti-windup codes. The mutants edit state words and items out of their lists and ranges, and
// drop, swap, cut and lengthen lines. The online program reads through the same reading as the
// workbench (online/core ProcessDataFileTest holds its refusals).

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "TagFileMutants.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::NewArea;
using testing::WithoutFolder;

constexpr int kProcessMutants = 1500;

class ProcessFileMutator {
 public:
  explicit ProcessFileMutator(std::uint32_t seed) : random_(seed) {}

  // 1 to 3 edits of the lines after the header.
  std::vector<std::string> Mutant(std::vector<std::string> lines) {
    const int edits = Pick(1, 3);
    for (int n = 0; n < edits && lines.size() > 4; ++n) Edit(lines);
    return lines;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <typename T, std::size_t N>
  const T& PickOf(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Pick(0, static_cast<int>(N) - 1))];
  }

  void Edit(std::vector<std::string>& lines) {
    const auto last = static_cast<int>(lines.size()) - 1;
    std::string& line = lines[static_cast<std::size_t>(Pick(3, last))];
    switch (Pick(0, 5)) {
      case 0:
      case 1:
        if (!line.empty() && line[0] == '\'') {
          EditWord(line);
        } else {
          EditItem(line);
        }
        break;
      case 2:
        EditItem(line);
        break;
      case 3:
        lines.erase(lines.begin() + Pick(3, last));
        break;
      case 4:
        std::swap(line, lines[static_cast<std::size_t>(Pick(4, last))]);
        break;
      case 5:
        if (Pick(0, 1) == 0) {
          line += ",5";
        } else {
          line.resize(static_cast<std::size_t>(Pick(0, static_cast<int>(line.size()))));
        }
        break;
    }
  }

  void EditWord(std::string& line) {
    static const char* const words[] = {"GOOD", "BAD ", "ON  ", "OFF ", "CALC", "MAN ",
                                        "DCS ", "COMP", "    ", "MAYB", "good", "YES "};
    const int count = (static_cast<int>(line.size()) - 18) / 7;
    if (count < 1) return;
    const std::size_t at = 18 + 7 * static_cast<std::size_t>(Pick(0, count - 1)) + 2;
    line.replace(at, 4, PickOf(words));
  }

  void EditItem(std::string& line) {
    static const char* const values[] = {"0", "1",   "-1",    "2", "0.4", "1.5",
                                         "x", "1e0", "70000", "3", "-0",  "1E+39"};
    std::vector<std::string> items;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1) {
      items.push_back(line.substr(from, comma - from));
    }
    items.push_back(line.substr(from));
    items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))] = PickOf(values);
    line.clear();
    for (std::size_t k = 0; k < items.size(); ++k) line += (k ? "," : "") + items[k];
  }

  std::mt19937 random_;
};

// The library keeps a blank word as it stands; the workbench takes it for its own default.
void ExpectSameWord(const Word& library, const std::string& workbench, const std::string& shown) {
  if (library == common::BlankStateWord) return;
  ASSERT_EQ(library, Word(workbench)) << shown;
}

TEST(ProcessFileAcrossPrograms, MutantsAreRefusedAtTheSameLineOrTakenToTheSameTables) {
  ui::VirtualClock clock(AnyTime());
  common::TagTable tags;
  std::vector<std::string> sound;
  {
    ControllerFolder pristine;
    common::testing::AnsweringDialogs dialogs(true);
    common::FileStamp stamp;
    ASSERT_EQ(common::ReadTagFile(common::ControllerFiles{pristine.path(), "TEST", dialogs, clock},
                                  tags, stamp),
              common::ReadResult::Read);
    sound = pristine.Lines(pristine.File("tv4").filename().string());
  }
  ASSERT_GT(sound.size(), 10u);
  ProcessFileMutator mutator(20261216);
  int refused = 0, taken = 0;
  for (int n = 0; n < kProcessMutants && !::testing::Test::HasFatalFailure(); ++n) {
    ControllerFolder folder;
    const std::vector<std::string> mutant = mutator.Mutant(sound);
    std::string bytes;
    for (const std::string& line : mutant) bytes += line + "\r\n";
    std::ofstream(folder.File("tv4"), std::ios::binary) << bytes;
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;

    common::testing::AnsweringDialogs workbench(true);
    common::ProcessData data;
    const common::ReadResult result = common::ReadProcessDataFile(
        common::ControllerFiles{folder.path(), "TEST", workbench, clock}, tags, data);

    auto cc = NewArea();
    const LibraryContext ctx = folder.Context();
    ASSERT_EQ(READ_TAG_FILE(ctx, *cc, "TEST.tv1"), 0);
    ASSERT_EQ(READ_MODEL_FILE(ctx, *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60), 0);
    ASSERT_EQ(READ_TUNING_FILE(ctx, *cc, "TEST.tv3"), 0);
    std::string refusal;
    const std::int32_t status =
        READ_PROCESS_FILE(ctx, *cc, 1, folder.File("tv4").filename().string(), "TEST.tvs", -1,
                          Name8("START   "), 60, &refusal);
    if (result == common::ReadResult::Failed) {
      ASSERT_EQ(workbench.shown.size(), 1u) << shown;
      ASSERT_EQ(status, kProcessUnreadable) << workbench.shown[0].text << shown;
      ASSERT_EQ(refusal, WithoutFolder(workbench.shown[0].text, folder.path())) << shown;
      ++refused;
      continue;
    }
    ASSERT_EQ(result, common::ReadResult::Read) << shown;
    ASSERT_TRUE(workbench.shown.empty()) << shown;
    ASSERT_NE(status, kProcessUnreadable) << refusal << shown;
    ASSERT_EQ((std::array{cc->SIMNUM, cc->SIMTIM, cc->OPT}),
              (std::array{data.SimRunCount, data.SimRequested, data.OptimizerCode}))
        << shown;
    for (int c = 1; c <= tags.NumCV; ++c) {
      ExpectSameWord(cc->CV_QUALITY(c), data.Cv[c].CvQuality, shown);
      ExpectSameWord(cc->CV_STATUS(c), data.Cv[c].CvStatus, shown);
    }
    for (int i = 1; i <= tags.NumMV; ++i) {
      ASSERT_EQ(cc->MV_ATW(i), data.Mv[i].MvAntiWindup) << shown;
      ExpectSameWord(cc->MV_QUALITY(i), data.Mv[i].MvQuality, shown);
      ExpectSameWord(cc->MV_STATUS(i), data.Mv[i].MvStatus, shown);
      ExpectSameWord(cc->MV_MODE(i), data.Mv[i].MvMode, shown);
    }
    for (int f = 1; f <= tags.NumDV; ++f) {
      ExpectSameWord(cc->FF_QUALITY(f), data.Dv[f].DvQuality, shown);
      ExpectSameWord(cc->FF_STATUS(f), data.Dv[f].DvStatus, shown);
    }
    ++taken;
  }
  EXPECT_GT(refused, kProcessMutants / 4);
  EXPECT_GT(taken, kProcessMutants / 20);
}

}  // namespace
}  // namespace torve::library
