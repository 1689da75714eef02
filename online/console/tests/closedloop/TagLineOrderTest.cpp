// SHELL whose CV AI300 takes the logarithm, with its tag file's lines out of role order: every run
// that the online program's control pass makes gives what the library gives on the same files with
// the lines in role order (its status, and each MV's and CV's result values), so each variable is
// scaled and transformed by the tag of its own name.

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/ComputationLibrary.h"
#include "torve/common/Text.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

constexpr int kRunPeriod = 5;
// SHELL.TV1's tag lines 5-9 (FIC100 and FIC200 MVs, AI300 and TI400 CVs, FI500 the DV) and its
// unit lines 12-16, in the same order.
constexpr std::size_t kFirstTagLine = 5;
constexpr std::size_t kFirstUnitLine = 12;
constexpr std::size_t kTags = 5;
constexpr int kAi300 = 2;  // its index in the sorted order

// The tags of each role keep their order: the MvAsDv lines name the CVs in their order.
struct LineOrderCase {
  const char* name;
  std::vector<int> order;  // the sorted tags' indices (0-based) in the order of the file's lines
};

void PrintTo(const LineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

const LineOrderCase kOrders[] = {
    {"CvWithALogarithmAboveTheMvs", {kAi300, 0, 1, 3, 4}},
    {"DvBeforeTheCvs", {0, 1, 4, kAi300, 3}},
};

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return textio::SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << textio::JoinLines(lines);
}

class TagLineOrderTest : public ShellPlantFixture,
                         public ::testing::WithParamInterface<LineOrderCase> {
 protected:
  TagLineOrderTest() : ShellPlantFixture(kRunPeriod) {
    sorted_ = ReadLines(File(".TV1"));
    std::string& ai300 = sorted_.at(kFirstTagLine - 1 + kAi300);
    ai300.replace(ai300.find("'NONE'"), 6, "'LOG '");
    std::vector<std::string> reordered = sorted_;
    for (std::size_t k = 0; k < kTags; ++k) {
      const auto from = static_cast<std::size_t>(GetParam().order[k]);
      reordered.at(kFirstTagLine - 1 + k) = sorted_.at(kFirstTagLine - 1 + from);
      reordered.at(kFirstUnitLine - 1 + k) = sorted_.at(kFirstUnitLine - 1 + from);
    }
    // The plant and its interface file are made from the file in role order.
    WriteLines(File(".TV1"), sorted_);
    Build(PeerLinkProgram);
    WriteLines(File(".TV1"), reordered);
    // Each call is made again on a copy of the files it ran on, the tag file in role order.
    library.beforeCall = [this](const std::filesystem::path& folder,
                                const common::ComputationCall&) {
      std::filesystem::create_directories(twin_);
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string extension = common::ToUpper(entry.path().extension().string());
        if (!entry.is_regular_file() || !(extension.starts_with(".TV") ||
                                          extension.starts_with(".TW"))) {
          continue;
        }
        std::filesystem::copy_file(entry.path(), twin_ / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
      WriteLines(twin_ / "SHELL.TV1", sorted_);
    };
    library.afterCall = [this](const common::ComputationCall& call, const float* mv,
                               const float* cv, std::int32_t status) {
      std::vector<float> sortedMv(90), sortedCv(120);
      std::int32_t sortedStatus = -1;
      ASSERT_EQ(sortedLibrary_.Call(twin_, call, sortedMv.data(), sortedCv.data(), sortedStatus),
                common::CallOutcome::Ran);
      EXPECT_EQ(status, sortedStatus) << "call " << compared_;
      EXPECT_EQ(std::vector<float>(mv, mv + 90), sortedMv) << "call " << compared_;
      EXPECT_EQ(std::vector<float>(cv, cv + 120), sortedCv) << "call " << compared_;
      ranSound_ += sortedStatus == 0 ? 1 : 0;
      ++compared_;
    };
  }

  std::vector<std::string> sorted_;
  const std::filesystem::path twin_ = temp / "sorted";
  common::ComputationLibrary sortedLibrary_{TORVENTX_FILE};
  int compared_ = 0;
  int ranSound_ = 0;
};

TEST_P(TagLineOrderTest, EveryRunOfTheControlPassIsTheRunOfTheSortedFile) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  EXPECT_GE(compared_, 5);
  EXPECT_EQ(ranSound_, compared_) << "every run of the sorted file succeeds";
}

INSTANTIATE_TEST_SUITE_P(Orders, TagLineOrderTest, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
