// A plant whose link program writes its input file in two halves 1.5 s apart, the first half met
// by every link pass: the pass does not wait (it holds the window less than half a second) and
// looks again soon, so the window refreshes with the present time every link period, the control
// passes keep their pace and none runs inside another, and every link period still takes the
// completed values, with nothing asked of the controller and nothing said in the banner.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/textio/DateTime.h"

namespace torve::console::testing {
namespace {

using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

constexpr int kRunPeriodSeconds = 5;

class HalfWrittenInputTest : public ShellPlantFixture {
 protected:
  HalfWrittenInputTest() : ShellPlantFixture(kRunPeriodSeconds) {
    Build(PeerLinkProgram);
    auto& update = parts->hooks.UpdateDisplay;
    update = [this, inner = update](OnlineMainWindow& w) {
      inner(w);
      const std::string present =
          grids::TimePrefix + textio::FormatTime(textio::LocalFields(env.clock.Now()));
      refreshes.push_back({Now(), w.operatorGrids.timeLabel.Caption() == present});
    };
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      // Once a link period: the passes that look again soon after meet what the plant wrote since.
      if (halving && Now() - lastCut >= LinkPeriod - 1) CutToFirstHalf();
      const double started = Now();
      inner(w);
      if (!halving) return;
      linked.push_back(S().LinkInput.Status(1));
      lengths.push_back(Now() - started);
    };
  }

  double Now() const { return Seconds(env.clock.Monotonic() - begin).count(); }

  // Writes `bytes` to `file`, dated now on the virtual clock, as the plant's program does.
  void PutNow(const std::filesystem::path& file, const std::string& bytes) {
    temp.Put(std::filesystem::relative(file, temp.path()), bytes);
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(env.clock.Now()));
  }

  // The plant has written the first half of its file; the second half follows 1.5 s later.
  void CutToFirstHalf() {
    const std::filesystem::path file = fs::FindFile(File(".in")).value_or(File(".in"));
    const std::string whole = temp.Get(std::filesystem::relative(file, temp.path()));
    PutNow(file, whole.substr(0, whole.size() / 2));
    lastCut = Now();
    ++cuts;
    auto id = std::make_shared<ui::Clock::TimerId>();
    *id = env.clock.StartTimer(1500ms, [this, id, file, whole] {
      env.clock.StopTimer(*id);
      PutNow(file, whole);
    });
  }

  struct Refresh {
    double at;
    bool present;  // the clock label showed the present time
  };
  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::vector<Refresh> refreshes;
  bool halving = false;
  double lastCut = -LinkPeriod;
  int cuts = 0;
  std::vector<int> linked;      // the displayed entry's link status after each link pass
  std::vector<double> lengths;  // how long each link pass held the window, in virtual seconds
};

TEST_F(HalfWrittenInputTest, TheLinkPassGoesOnAtOnceAndTakesTheCompletedValues) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  const double from = Now();
  const std::size_t callsBefore = library.calls.size();
  halving = true;
  Run(2 * 60);
  halving = false;

  std::vector<Refresh> halved;
  for (const Refresh& r : refreshes) {
    if (r.at >= from) halved.push_back(r);
  }
  ASSERT_GE(halved.size(), 6u);
  for (std::size_t k = 0; k < halved.size(); ++k) {
    EXPECT_TRUE(halved[k].present) << k;
    if (k > 0) {
      EXPECT_LE(halved[k].at - halved[k - 1].at, LinkPeriod + 1.0) << k;
    }
  }
  ASSERT_GT(library.calls.size(), callsBefore + 20);
  for (std::size_t k = callsBefore + 1; k < library.calls.size(); ++k) {
    const double apart = Seconds(library.calls[k].at - library.calls[k - 1].at).count();
    EXPECT_LE(apart, kRunPeriodSeconds + 1) << k;
  }
  EXPECT_EQ(mostPassesAtOnce, 1);
  for (std::size_t k = 0; k < lengths.size(); ++k) EXPECT_LT(lengths[k], 0.5) << k;
  // Each link period ends with a complete read: the first half's pass read nothing, a pass soon
  // after it the whole file.
  ASSERT_GE(cuts, 5);
  int complete = 0;
  for (const int status : linked) complete += status;
  EXPECT_GE(complete, cuts);
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  EXPECT_EQ(online::BannerText(S()).find("Incomplete"), std::string::npos)
      << online::BannerText(S());
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

}  // namespace
}  // namespace torve::console::testing
