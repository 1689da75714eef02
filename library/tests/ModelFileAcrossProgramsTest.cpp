// Over mutants of the library's test controller's model file and step-response file, the three
// programs read alike: a file the workbench refuses the library refuses naming the same line and
// item, and the online program (which reads the model file alone) with the same words, its tables
// as they were; a file the workbench takes the online program takes to the same pairs, and the
// library to the responses of those pairs, or stops on it with the finding every program says
// before a run (a horizon of no step, a missing step-response file); the workbench's pairs are the
// file's own items.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <random>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "LibraryItems.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "torve/common/ControllerRunFinding.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/Text.h"
#include "torve/library/TagModelReaders.h"
#include "torve/online/TagModelFiles.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
// Named apart from the tag file's property, which a unity build compiles with it.
namespace model_file_across_programs {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::FromLine;
using testing::NewArea;
using testing::OnlineReading;
using testing::WithoutFolder;

constexpr int kMutants = 1200;
constexpr int kInterval = 60;

// Items that stand for a whole number, a number, a word or nothing, in and out of their fields.
const std::vector<std::string> kItems = {"0",    "1",    "-1",  "2.5", "60",  "60.0", "6E1",
                                         "10.4", "10x",  "x",   "",    "-60", "1e3",  "70000",
                                         "2881", "1e40", "'Z'", "'z'", "' '", "'1'",  "'7'"};
const std::vector<char> kSources = {' ', 'Z', 'z', '0', '1', '2', '3', '7', 'x'};

std::vector<std::string> SplitItems(const std::string& line) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const auto comma = line.find(',', start);
    items.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

std::string JoinItems(const std::vector<std::string>& items) {
  std::string line;
  for (std::size_t k = 0; k < items.size(); ++k) line += (k ? "," : "") + items[k];
  return line;
}

// One edit of one line from line 4 on: an item replaced, added or removed, a names line's source,
// name or case changed, a line doubled, removed or blanked.
class ModelFileMutator {
 public:
  explicit ModelFileMutator(unsigned seed) : random_(seed) {}

  void Mutate(std::vector<std::string>& lines) {
    const std::size_t at = 3 + Pick(lines.size() - 3);
    std::string& line = lines[at];
    switch (Pick(9)) {
      case 0:
      case 1: {
        std::vector<std::string> items = SplitItems(line);
        items[Pick(items.size())] = kItems[Pick(kItems.size())];
        line = JoinItems(items);
        break;
      }
      case 2:
        line += "," + kItems[Pick(kItems.size())];
        break;
      case 3: {
        std::vector<std::string> items = SplitItems(line);
        if (items.size() > 1) items.pop_back();
        line = JoinItems(items);
        break;
      }
      case 4:
        if (line.size() >= 40) line[39] = kSources[Pick(kSources.size())];
        break;
      case 5:
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
      case 6:
        if (line.size() >= 5) line[1 + Pick(3)] = "12CMVD"[Pick(6)];
        break;
      case 7:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        break;
      default:
        if (Pick(2) == 0) {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
          line = "  ";
        }
        break;
    }
  }

 private:
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  std::mt19937 random_;
};

void Put(const ControllerFolder& folder, const std::string& name,
         const std::vector<std::string>& lines) {
  std::ofstream(folder.path() / name, std::ios::binary) << textio::JoinLines(lines);
}

// The workbench's pairs are the items of the file's own pair lines, up to the first blank line.
void ExpectPairsOfTheLines(const std::vector<std::string>& lines, const common::TagTable& tags,
                           const common::ModelData& model, const std::string& shown) {
  for (std::size_t at = 5; at + 1 < lines.size() && !common::TrimRight(lines[at]).empty();
       at += 2) {
    const int c = common::FindName(tags.OutputNames, 0, tags.NumCV, lines[at].substr(1, 16));
    const int j = common::FindName(tags.InputNames, 0, tags.NumInputs(), lines[at].substr(20, 16));
    if (c == 0 || j == 0) continue;
    const std::vector<std::string> values = SplitItems(lines[at + 1]);
    ASSERT_EQ(values.size(), 3u) << shown;
    for (int k = 0; k < 3; ++k) {
      // A free-format item may stand between apostrophes.
      std::string item = common::TrimRight(values[k]);
      item.erase(0, item.find_first_not_of(' '));
      if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'') {
        item = item.substr(1, item.size() - 2);
      }
      const auto value = textio::ParseFloat(item);
      ASSERT_TRUE(value.has_value()) << "line " << at + 2 << " item " << k + 1 << shown;
      ASSERT_EQ(model.ModelParams[c][j][k + 1], *value) << "line " << at + 2 << shown;
    }
    ASSERT_EQ(model.ModelSource[c][j], lines[at][39]) << shown;
  }
}

// What the library took: the horizon and every response.
struct LibraryTake {
  std::int32_t status = 0;
  std::string refusal;
  std::int32_t maxss = 0;
  std::vector<float> responses;
};

LibraryTake ReadWithLibrary(ControllerFolder& folder, ControllerCommon& area) {
  ClearControllerData(area);
  ControllerCommon* const cc = &area;
  LibraryTake take;
  EXPECT_EQ(READ_TAG_FILE(folder.Context(), *cc, "TEST.tv1"), 0);
  take.status = READ_MODEL_FILE(folder.Context(), *cc, "TEST.tv2", "TEST.tvk", "TEST.tw ", -1,
                                kInterval, &take.refusal);
  take.maxss = cc->MAXSS;
  for (int c = 1; c <= cc->NCV; ++c) {
    for (int j = 1; j <= cc->NMV + cc->NFF; ++j) {
      for (int k = 1; k <= cc->MAXSS; ++k) take.responses.push_back(cc->STEP_RESPONSES(c, j, k));
    }
  }
  return take;
}

// The online program reads the model file, as one it has not read before: it refuses what the
// workbench refused with the same words and keeps its tables, or takes the workbench's pairs and
// the horizon as the file's horizon line gives it.
void ExpectTheOnlineReading(OnlineReading& online, const std::vector<std::string>& tv2,
                            const ui::Message* workbenchRefusal,
                            const common::ModelData& workbenchModel,
                            const std::filesystem::path& workbenchFolder,
                            const std::string& shown) {
  online.Put("tv2", textio::JoinLines(tv2));
  const common::ModelData before = online.context.Model;
  const std::vector<ui::Message> said = online.Read(online::ReadModelFile);
  const common::ModelData& model = online.context.Model;
  if (workbenchRefusal) {
    ASSERT_EQ(said.size(), 1u) << shown;
    ASSERT_EQ(WithoutFolder(said[0].text, online.context.Folder),
              WithoutFolder(workbenchRefusal->text, workbenchFolder))
        << shown;
    ASSERT_EQ(model.ModelParams, before.ModelParams) << shown;
    ASSERT_EQ(model.ModelSource, before.ModelSource) << shown;
    return;
  }
  ASSERT_TRUE(said.empty()) << said[0].text << shown;
  const std::vector<std::string> horizonLine = common::testing::LibraryItemsOf(tv2.at(4));
  ASSERT_FALSE(horizonLine.empty()) << shown;
  ASSERT_EQ(static_cast<float>(model.ModelHorizon), textio::ParseFloat(horizonLine[0])) << shown;
  ASSERT_EQ(model.ModelParams, workbenchModel.ModelParams) << shown;
  ASSERT_EQ(model.ModelSource, workbenchModel.ModelSource) << shown;
}

TEST(ModelFileAcrossPrograms, MutantsAreRefusedAtTheSameLineOrTakenToTheSameResponses) {
  ControllerFolder sound;
  const std::vector<std::string> model = sound.Lines("test.tv2");
  const std::vector<std::string> steps = sound.Lines("test.tw1");
  ASSERT_GT(model.size(), 10u);
  ModelFileMutator mutator(20261216);
  ui::VirtualClock clock(AnyTime());
  OnlineReading online;
  auto area = NewArea();
  int refused = 0, taken = 0;
  for (int n = 0; n < kMutants && !::testing::Test::HasFatalFailure(); ++n) {
    ControllerFolder folder;
    std::vector<std::string> tv2 = model, tw1 = steps;
    const bool stepFile = n % 3 == 0;
    mutator.Mutate(stepFile ? tw1 : tv2);
    Put(folder, "test.tv2", tv2);
    Put(folder, "test.tw1", tw1);
    const std::string shown =
        "\nmutant " + std::to_string(n) + ":\n" + textio::JoinLines(stepFile ? tw1 : tv2);
    common::testing::AnsweringDialogs workbench(false);
    const common::ControllerFiles files{folder.path(), "TEST", workbench, clock};
    common::TagTable tags;
    common::FileStamp stamp;
    ASSERT_EQ(common::ReadTagFile(files, tags, stamp), common::ReadResult::Read);
    common::ModelData workbenchModel;
    const common::ReadResult result = common::ReadModelFile(files, tags, workbenchModel, stamp);
    const common::StepResponseRead responses =
        common::ReadStepResponseLines(tw1, common::NameColumns::Quoted);
    const LibraryTake library = ReadWithLibrary(folder, *area);
    const bool workbenchRefused = result == common::ReadResult::Failed;
    if (workbenchRefused) {
      ASSERT_EQ(workbench.shown.size(), 1u) << shown;
    }
    if (!stepFile) {
      online.context.Tags = tags;
      ExpectTheOnlineReading(online, tv2, workbenchRefused ? &workbench.shown[0] : nullptr,
                             workbenchModel, folder.path(), shown);
    }

    std::string workbenchRefusal;
    if (workbenchRefused) {
      workbenchRefusal = workbench.shown[0].text;
    } else if (!responses.Complete && workbenchModel.ModelSource[1][2] == '1') {
      workbenchRefusal = "File TEST.tw1, " + responses.Refusal + common::NotReadText;
    }
    if (!workbenchRefusal.empty()) {
      ASSERT_EQ(library.status, 1) << workbenchRefusal << shown;
      ASSERT_EQ(FromLine(library.refusal), FromLine(workbenchRefusal)) << shown;
      ++refused;
      continue;
    }
    ASSERT_EQ(result, common::ReadResult::Read) << shown;
    ExpectPairsOfTheLines(tv2, tags, workbenchModel, shown);
    if (library.status != 0) {
      // A stop on files the programs take (a horizon of no step, a missing step-response file)
      // comes with the finding every program says before a run.
      const auto finding = common::ControllerRunFinding(folder.path(), "TEST", -1, 60);
      ASSERT_TRUE(finding.has_value()) << library.refusal << shown;
      ASSERT_EQ(library.refusal, "File TEST.tv2: " + finding->reason + " - Not Run") << shown;
      continue;
    }
    ASSERT_EQ(library.status, 0) << library.refusal << shown;
    // The library's responses are those of the pairs the workbench took, written as it writes them.
    ControllerFolder rewritten;
    std::vector<std::string> lines = {tv2[0], tv2[1], tv2[2]};
    for (std::string& line : common::ModelFileBody(tags, workbenchModel)) {
      lines.push_back(std::move(line));
    }
    lines[4] = tv2[4];  // the horizon as the file gives it, before the workbench's cut to 480
    Put(rewritten, "test.tv2", lines);
    Put(rewritten, "test.tw1", tw1);
    const LibraryTake expected = ReadWithLibrary(rewritten, *area);
    ASSERT_EQ(expected.status, 0) << shown;
    ASSERT_EQ(library.maxss, expected.maxss) << shown;
    ASSERT_EQ(library.responses, expected.responses) << shown;
    ++taken;
  }
  std::cout << refused << " refused, " << taken << " taken alike of " << kMutants << " mutants\n";
  EXPECT_GT(refused, kMutants / 10);
  EXPECT_GT(taken, kMutants / 10);
}

}  // namespace
}  // namespace model_file_across_programs
}  // namespace torve::library
