// A run that comes due while SHELL's process-data file is missing is not made: the history
// record of that pass says no run took place, with a service factor of 0, never the status of
// the run before it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/MovesNotSent.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

constexpr int NotMadeRunPeriod = 5;
// The output file's lines: the watchdog, then the status and the service factor.
constexpr std::size_t NotMadeStatusLine = 6, NotMadeFactorLine = 7;

class RunNotMadeTest : public ShellPlantFixture {
 protected:
  RunNotMadeTest() : ShellPlantFixture(NotMadeRunPeriod) { Build(PeerLinkProgram); }
};

TEST_F(RunNotMadeTest, ARunDueWithoutProcessDataIsRecordedAsNoRun) {
  bool armed = false, served = false;
  std::size_t callsBefore = 0;
  std::vector<std::pair<double, double>> passRecords;
  std::vector<std::string> told;  // the plant's output file after that pass
  parts->hooks.ControlPass = [&, inner = parts->hooks.ControlPass](OnlineMainWindow& w) {
    if (!armed || served) return inner(w);
    served = true;
    const std::size_t records = RecordsKept().size();
    std::filesystem::remove(fs::FindFile(File(".tv4")).value_or(File(".tv4")));
    callsBefore = library.calls.size();
    inner(w);
    const auto kept = RecordsKept();
    passRecords.assign(kept.begin() + static_cast<long>(records), kept.end());
    EXPECT_EQ(library.calls.size(), callsBefore) << "a run was made";
    told = textio::SplitLines(temp.Get("online/SHELL/SHELL.out"));
  };
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_EQ(RecordsKept().back(), (std::pair<double, double>(0, 100)));
  armed = true;
  Run(2 * NotMadeRunPeriod);

  ASSERT_TRUE(served);
  ASSERT_FALSE(passRecords.empty()) << "the pass kept no record";
  for (const auto& record : passRecords) {
    EXPECT_EQ(record.first, online::NoRunStatus);
    EXPECT_EQ(record.second, 0.0);
  }
  // The plant is told the same: the status of no run, with a service factor of 0.
  ASSERT_GT(told.size(), NotMadeFactorLine);
  EXPECT_EQ(common::Trim(told[NotMadeStatusLine]), std::to_string(online::NoRunStatus));
  EXPECT_EQ(std::stod(told[NotMadeFactorLine]), 0.0);
}

}  // namespace
}  // namespace torve::console::testing
