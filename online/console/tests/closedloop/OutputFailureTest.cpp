// Writes that fail while the controller runs: with SHELL's folder read-only, full or renamed away,
// the banner names the file and the error as soon as a write gives up, the window goes on
// refreshing (its clock with it) every link period, the runs that send no moves count as not
// controlled on screen and in the history, and the banner clears once the files are written
// again.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "TestFiles.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/db/Database.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/textio/DateTime.h"

namespace torve::console::testing {
namespace {

using Seconds = std::chrono::duration<double>;

// What one refresh of the window showed, and when.
struct Refresh {
  double at;  // seconds since the test began
  std::string clock;
  std::string present;  // the clock label for the present time
  bool bannerShown;
  std::string banner;
  std::string serviceFactor;
};

// Makes the writes of the online program fail while it lives.
using WriteFault = std::function<std::function<void()>(const std::filesystem::path& folder)>;

struct OutputFailureCase {
  const char* name;
  WriteFault fault;   // sets the fault up and gives what takes it away
  const char* error;  // the system's description of the failure
};

class OutputFailureTest : public ShellPlantFixture,
                          public ::testing::WithParamInterface<OutputFailureCase> {
 protected:
  OutputFailureTest() {
    Build(PeerLinkProgram);
    auto& update = parts->hooks.UpdateDisplay;
    update = [this, inner = update](OnlineMainWindow& w) {
      inner(w);
      const auto& grids = w.operatorGrids;
      const std::string present =
          grids::TimePrefix + textio::FormatTime(textio::LocalFields(env.clock.Now()));
      refreshes.push_back({Now(), grids.timeLabel.Caption(), present, grids.alarmBanner.Visible(),
                           grids.alarmBanner.Caption(), grids.lblSF.Caption()});
    };
  }

  double Now() const { return Seconds(env.clock.Monotonic() - begin).count(); }
  // The refreshes from `from` seconds on.
  std::vector<Refresh> RefreshesFrom(double from) const {
    std::vector<Refresh> taken;
    for (const Refresh& r : refreshes) {
      if (r.at >= from) taken.push_back(r);
    }
    return taken;
  }

  // The service factors of the records of Service_Factors dated from `from` to `to`.
  std::vector<double> FactorsRecordedBetween(ui::WallTime from, ui::WallTime to) const {
    db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare(
        "SELECT \"ServFac\" FROM \"Service_Factors\" WHERE \"Date_Time\" >= ?1 AND "
        "\"Date_Time\" <= ?2");
    rows.Bind(1, online::DateTimeText(from)).Bind(2, online::DateTimeText(to));
    std::vector<double> factors;
    while (rows.Step()) factors.push_back(rows.Double(0));
    return factors;
  }

  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::vector<Refresh> refreshes;
};

TEST_P(OutputFailureTest, TheBannerNamesTheFileAtOnceTheWindowGoesOnAndTheBannerClears) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(3 * 60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_FALSE(W().operatorGrids.alarmBanner.Visible()) << W().operatorGrids.alarmBanner.Caption();

  const double failedFrom = Now();
  const ui::WallTime failedAt = env.clock.Now();
  std::optional<fs::testing::PermissionChecks> checks(std::in_place);
  const std::function<void()> mend = GetParam().fault(Folder());
  Run(2 * 60);

  // Every link period the window showed the time of that refresh, and from the first pass that
  // failed on the banner named a file of SHELL and the error.
  const std::vector<Refresh> failing = RefreshesFrom(failedFrom);
  ASSERT_GE(failing.size(), 2u);
  EXPECT_LE(failing.front().at - failedFrom, LinkPeriod + 1.0);
  for (std::size_t k = 0; k < failing.size(); ++k) {
    const Refresh& r = failing[k];
    EXPECT_EQ(r.clock, r.present) << k;
    if (k > 0) {
      EXPECT_LE(r.at - failing[k - 1].at, LinkPeriod + 1.0) << k;
    }
    EXPECT_TRUE(r.bannerShown) << k << " at " << r.at;
    EXPECT_NE(r.banner.find((Folder() / "SHELL.").string()), std::string::npos) << r.banner;
    EXPECT_NE(r.banner.find(GetParam().error), std::string::npos) << r.banner;
    // Once a run has come due in the fault, no move of it reached the plant.
    if (r.at - failedFrom > RunPeriod + W().SchedulerTick) {
      EXPECT_EQ(r.serviceFactor, "SF = 0%") << k << " at " << r.at;
    }
  }
  EXPECT_GE(120 - (failing.back().at - failedFrom), 0.0);
  EXPECT_LE(120 - (failing.back().at - failedFrom), LinkPeriod + 1.0);

  mend();
  checks.reset();
  const double mendedAt = Now();
  const ui::WallTime mendedWall = env.clock.Now();
  Run(RunPeriod + LinkPeriod);
  const std::vector<Refresh> mended = RefreshesFrom(mendedAt);
  ASSERT_FALSE(mended.empty());
  EXPECT_FALSE(mended.back().bannerShown) << mended.back().banner;
  EXPECT_EQ(mended.back().serviceFactor, "SF = 100%");
  // No record stands for a time of the fault as controlled.
  for (double factor : FactorsRecordedBetween(failedAt, mendedWall)) EXPECT_EQ(factor, 0.0);
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  EXPECT_TRUE(env.dialogs.Shown().empty());
  EXPECT_EQ(mostPassesAtOnce, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFailureTest,
    ::testing::Values(
        OutputFailureCase{"ReadOnlyFolder", fs::testing::MakeReadOnly, "Permission denied"},
        // A write that runs out of room fails midway, as on a full disk.
        OutputFailureCase{"FullFolder",
                          [](const std::filesystem::path&) -> std::function<void()> {
                            auto limit = std::make_shared<fs::testing::FileSizeLimit>(64);
                            return [limit]() mutable { limit.reset(); };
                          },
                          "File too large"},
        // The folder renamed away: no file of the controller can be read or written.
        OutputFailureCase{"RenamedFolder", fs::testing::MoveAway, "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
