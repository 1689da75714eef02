// Over mutants of the fixture controller's process-data file, the three programs read alike: a
// file the workbench refuses the library refuses with the same refusal (file, line and item) and
// the online program with the same words, its tables as they were; a file the workbench takes the
// online program takes to the same tables, and the library to the same run line, state words and
// anti-windup codes. The mutants edit state words and items out of their lists and ranges, and
// drop, swap, cut and lengthen lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <random>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "LibraryItems.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/textio/NumberText.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::NewArea;
using testing::OnlineReading;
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

// Where the workbench's tables differ from the file's own records (from line 5, CVs, then MVs, then
// DVs, in the tag table's order, each under its own name: the state words in their columns, the
// present value, an MV's setpoint and anti-windup code), or hold a word outside its list or a code
// outside -1..1; nothing when they hold the file's items. Blank words read as "BAD ", "OFF " and
// "MAN ".
std::optional<std::string> DifferenceFromTheFile(const std::vector<std::string>& lines,
                                                 const common::TagTable& tags,
                                                 const common::ProcessData& data) {
  struct Variable {
    std::string name;
    std::vector<std::pair<std::string, std::vector<std::string>>> words;  // taken, its list
    float value;
    const int* antiWindup;
  };
  const std::vector<std::string> qualities{"GOOD", "BAD "}, switches{"ON  ", "OFF "},
      cvSwitches{"ON  ", "OFF ", "CALC"}, modes{"MAN ", "DCS ", "COMP"};
  std::vector<Variable> variables;
  for (int c = 1; c <= tags.NumCV; ++c) {
    const common::CvProcess& cv = data.Cv[c];
    variables.push_back({tags.OutputNames[c],
                         {{cv.CvQuality, qualities}, {cv.CvStatus, cvSwitches}},
                         cv.CvProcessValue,
                         nullptr});
  }
  for (int i = 1; i <= tags.NumMV; ++i) {
    const common::MvProcess& mv = data.Mv[i];
    variables.push_back({tags.InputNames[i],
                         {{mv.MvQuality, qualities}, {mv.MvStatus, switches}, {mv.MvMode, modes}},
                         mv.MvSetpointInitial,
                         &mv.MvAntiWindup});
  }
  for (int f = 1; f <= tags.NumDV; ++f) {
    const common::DvProcess& dv = data.Dv[f];
    variables.push_back({tags.InputNames[tags.NumMV + f],
                         {{dv.DvQuality, qualities}, {dv.DvStatus, switches}},
                         dv.DvProcessValue,
                         nullptr});
  }
  const char* const blankReadsAs[] = {"BAD ", "OFF ", "MAN "};
  std::size_t at = 4;
  for (const Variable& v : variables) {
    const std::string where = "line " + std::to_string(at + 1) + " (" + v.name + ")";
    if (at + 1 >= lines.size()) return where + ": the file holds no record";
    const std::string& nameLine = lines[at];
    if (nameLine.substr(0, 18) != "'" + v.name + "'") return where + ": another name";
    for (std::size_t w = 0; w < v.words.size(); ++w) {
      const auto& [taken, listed] = v.words[w];
      const std::string inFile = nameLine.substr(20 + 7 * w, 4);
      const std::string word = inFile == common::BlankStateWord ? blankReadsAs[w] : inFile;
      if (taken != word || std::find(listed.begin(), listed.end(), taken) == listed.end()) {
        return where + ": state word " + std::to_string(w + 2) + " taken as '" + taken + "'";
      }
    }
    const auto values = common::testing::LibraryItemsOf(lines[at + 1]);
    if (values.size() != 4 || textio::ParseFloat(values[0]) != v.value) {
      return where + ": the values line holds another present value";
    }
    if (v.antiWindup && (textio::ParseFloat(values[1]) != static_cast<float>(*v.antiWindup) ||
                         *v.antiWindup < -1 || *v.antiWindup > 1)) {
      return where + ": anti-windup code taken as " + std::to_string(*v.antiWindup);
    }
    at += 2;
  }
  return std::nullopt;
}

// The library takes every word as the workbench takes it, a blank one included.
void ExpectSameWord(const Word& library, const std::string& workbench, const std::string& shown) {
  ASSERT_EQ(library, Word(workbench)) << shown;
}

// The online program reads the file, as one it has not read before; returns what it said and
// puts the tables it held before the read in `before`.
std::vector<ui::Message> ReadOnline(OnlineReading& online, const std::string& bytes,
                                    common::ProcessData& before) {
  online.Put("tv4", bytes);
  before = online.context.Process;
  return online.Read(online::ReadProcessDataFile);
}

// The online program refused the file with the workbench's words and kept its tables.
void ExpectTheOnlineRefusal(const OnlineReading& online, const std::vector<ui::Message>& said,
                            const common::ProcessData& before, const std::string& workbenchText,
                            const std::filesystem::path& workbenchFolder,
                            const std::string& shown) {
  ASSERT_EQ(said.size(), 1u) << shown;
  ASSERT_EQ(WithoutFolder(said[0].text, online.context.Folder),
            WithoutFolder(workbenchText, workbenchFolder))
      << shown;
  const common::ProcessData& kept = online.context.Process;
  ASSERT_EQ(kept.Cv, before.Cv) << shown;
  ASSERT_EQ(kept.Mv, before.Mv) << shown;
  ASSERT_EQ(kept.Dv, before.Dv) << shown;
}

// The online program took the word the library took, a blank one included.
void ExpectOnlineWord(const std::string& online, const Word& library, const std::string& shown) {
  ASSERT_EQ(online, library.Str()) << shown;
}

// The online program took the present values the workbench took, the anti-windup codes, and the
// state words the library took.
void ExpectTheOnlineTables(const std::vector<ui::Message>& said, const common::ProcessData& online,
                           const common::ProcessData& workbench, const ControllerCommon& cc,
                           const common::TagTable& tags, const std::string& shown) {
  ASSERT_TRUE(said.empty()) << said[0].text << shown;
  for (int c = 1; c <= tags.NumCV; ++c) {
    ASSERT_EQ(online.Cv[c].CvProcessValue, workbench.Cv[c].CvProcessValue) << shown;
    ExpectOnlineWord(online.Cv[c].CvQuality, cc.CV_QUALITY(c), shown);
    ExpectOnlineWord(online.Cv[c].CvStatus, cc.CV_STATUS(c), shown);
  }
  for (int i = 1; i <= tags.NumMV; ++i) {
    ASSERT_EQ(online.Mv[i].MvSetpointInitial, workbench.Mv[i].MvSetpointInitial) << shown;
    ASSERT_EQ(online.Mv[i].MvAntiWindup, workbench.Mv[i].MvAntiWindup) << shown;
    ExpectOnlineWord(online.Mv[i].MvQuality, cc.MV_QUALITY(i), shown);
    ExpectOnlineWord(online.Mv[i].MvStatus, cc.MV_STATUS(i), shown);
    ExpectOnlineWord(online.Mv[i].MvMode, cc.MV_MODE(i), shown);
  }
  for (int f = 1; f <= tags.NumDV; ++f) {
    ASSERT_EQ(online.Dv[f].DvProcessValue, workbench.Dv[f].DvProcessValue) << shown;
    ExpectOnlineWord(online.Dv[f].DvQuality, cc.FF_QUALITY(f), shown);
    ExpectOnlineWord(online.Dv[f].DvStatus, cc.FF_STATUS(f), shown);
  }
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
  OnlineReading online;
  online.context.Tags = tags;
  auto cc = NewArea();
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

    const bool workbenchRefused = result == common::ReadResult::Failed;
    ASSERT_EQ(workbench.shown.size(), workbenchRefused ? 1u : 0u) << shown;
    common::ProcessData onlineBefore;
    const std::vector<ui::Message> onlineSaid = ReadOnline(online, bytes, onlineBefore);

    // One data area for every call, cleared between calls as the library clears it.
    ClearControllerData(*cc);
    const LibraryContext ctx = folder.Context();
    ASSERT_EQ(READ_TAG_FILE(ctx, *cc, "TEST.tv1"), 0);
    ASSERT_EQ(READ_MODEL_FILE(ctx, *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60), 0);
    ASSERT_EQ(READ_TUNING_FILE(ctx, *cc, "TEST.tv3"), 0);
    std::string refusal;
    const std::int32_t status =
        READ_PROCESS_FILE(ctx, *cc, 1, folder.File("tv4").filename().string(), "TEST.tvs", -1,
                          Name8("START   "), 60, &refusal);
    if (workbenchRefused) {
      ASSERT_EQ(status, kProcessUnreadable) << workbench.shown[0].text << shown;
      ASSERT_EQ(refusal, WithoutFolder(workbench.shown[0].text, folder.path())) << shown;
      ExpectTheOnlineRefusal(online, onlineSaid, onlineBefore, workbench.shown[0].text,
                             folder.path(), shown);
      ++refused;
      continue;
    }
    ASSERT_EQ(result, common::ReadResult::Read) << shown;
    const auto difference = DifferenceFromTheFile(mutant, tags, data);
    ASSERT_FALSE(difference.has_value()) << *difference << shown;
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
    ExpectTheOnlineTables(onlineSaid, online.context.Process, data, *cc, tags, shown);
    ++taken;
  }
  EXPECT_GT(refused, kProcessMutants / 4);
  EXPECT_GT(taken, kProcessMutants / 20);
}

}  // namespace
}  // namespace torve::library
