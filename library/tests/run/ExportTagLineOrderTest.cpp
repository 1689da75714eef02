// A tag file whose lines are not in role order (MVs, CVs, DVs) is run as the same controller in
// role order: every variable is scaled and transformed by the tag of its own name, so the status
// and the results are those of the sorted file. MIX22's temperature TI202 takes
// the logarithm here and keeps its addend 1 and multiplier 2, so a variable given another tag's
// columns changes the results.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FixtureFolder.h"
#include "Torventx.h"

namespace torve::library {
namespace {

using testing::CallResult;
using testing::FixtureFolder;

// MIX22.tv1's tag lines 5-9 (FC201 and FC202 MVs, LI201 and TI202 CVs, TI203 the DV) and its unit
// lines 12-16, in the same order.
constexpr std::size_t kFirstTagLine = 5;
constexpr std::size_t kFirstUnitLine = 12;
constexpr std::size_t kTags = 5;
constexpr int kTi202 = 3;  // its index in the sorted order

// The MvAsDv lines name the CVs in their order: the tags of each role keep their order.
struct LineOrderCase {
  const char* name;
  std::vector<int> order;  // the sorted tags' indices (0-based) in the order of the file's lines
};

void PrintTo(const LineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

const LineOrderCase kOrders[] = {
    {"CvsWithALogarithmAboveTheMvs", {2, kTi202, 0, 1, 4}},
    {"DvBeforeTheCvs", {0, 1, 4, 2, kTi202}},
    {"CvsBetweenTheMvs", {2, 0, kTi202, 1, 4}},
};

// MIX22 with TI202 taking the logarithm, its low-low limit 0 so that its limits have one.
void GiveTheTemperatureALogarithm(const FixtureFolder& folder) {
  std::vector<std::string> lines = folder.Lines("MIX22.tv1");
  std::string& ti202 = lines.at(kFirstTagLine - 1 + kTi202);
  ti202.replace(ti202.find("'NONE'"), 6, "'LOG '");
  folder.Write("MIX22.tv1", lines);
  folder.ReplaceLine("MIX22.tv3", 23,
                     "1000000,-1000000,1000000,0,70,50,0,0,1,1,0,1000000,1000000");
}

// The tag and unit lines of MIX22.tv1 put in `order`.
void ReorderTagLines(const FixtureFolder& folder, const std::vector<int>& order) {
  const std::vector<std::string> sorted = folder.Lines("MIX22.tv1");
  std::vector<std::string> lines = sorted;
  for (std::size_t k = 0; k < kTags; ++k) {
    const auto from = static_cast<std::size_t>(order[k]);
    lines.at(kFirstTagLine - 1 + k) = sorted.at(kFirstTagLine - 1 + from);
    lines.at(kFirstUnitLine - 1 + k) = sorted.at(kFirstUnitLine - 1 + from);
  }
  folder.Write("MIX22.tv1", lines);
}

class ExportTagLineOrderTest : public ::testing::TestWithParam<LineOrderCase> {};

TEST_P(ExportTagLineOrderTest, RunsAsTheSortedFileWithEachTagsOwnScaleAndTransform) {
  FixtureFolder sorted("MIX22");
  GiveTheTemperatureALogarithm(sorted);
  const CallResult expected = testing::CallIn(&TORVENTX, sorted.path(), {.name = "MIX22"});
  ASSERT_EQ(expected.status, 0) << sorted.Bytes("MIX22.tv8");

  FixtureFolder reordered("MIX22");
  GiveTheTemperatureALogarithm(reordered);
  ReorderTagLines(reordered, GetParam().order);
  const CallResult taken = testing::CallIn(&TORVENTX, reordered.path(), {.name = "MIX22"});
  ASSERT_EQ(taken.status, 0) << reordered.Bytes("MIX22.tv8");
  EXPECT_EQ(taken.mv, expected.mv);
  EXPECT_EQ(taken.cv, expected.cv);
}

INSTANTIATE_TEST_SUITE_P(Orders, ExportTagLineOrderTest, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::library
