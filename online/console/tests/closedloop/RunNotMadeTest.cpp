// A run that comes due while SHELL's process-data file is missing, a start asked for while its
// tuning file is not taken, and a run due while a restart of the link program holds the activity
// record, are not made: the history record of that pass says no run took place, with a service
// factor of 0, never the status of the run before it, and the plant is told the same in that
// pass.

#include <gmock/gmock.h>
#include <sys/mount.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/MovesNotSent.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

constexpr int NotMadeRunPeriod = 5;
// The output file's lines: the watchdog, then the status and the service factor.
constexpr std::size_t NotMadeStatusLine = 6, NotMadeFactorLine = 7;

// The peer's processes, whose starts take `startTakes` of the clock, letting events run, as a
// start on a busy machine does.
class SlowStarts : public linkcontrol::LinkProcesses {
 public:
  explicit SlowStarts(std::unique_ptr<linkcontrol::PeerLinkProcesses>& peer) : peer_(peer) {}
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style,
                            const std::string& mark) override {
    common::WaitSeconds(forms::Env().Clock(), startTakes);
    return peer_->Start(argv, folder, style, mark);
  }
  sys::ProcessListing List() override { return peer_->List(); }
  bool End(const sys::ProcessEntry& process, bool force) override {
    return peer_->End(process, force);
  }
  bool EndGroup(const sys::ProcessEntry& leader, bool force) override {
    return peer_->EndGroup(leader, force);
  }

  float startTakes = 0.0f;  // seconds

 private:
  std::unique_ptr<linkcontrol::PeerLinkProcesses>& peer_;
};

class RunNotMadeTest : public ShellPlantFixture {
 protected:
  RunNotMadeTest() : ShellPlantFixture(NotMadeRunPeriod), slow(processes) {
    seenProcesses = &slow;
    Build(PeerLinkProgram);
  }

  // Warm-boots the program with the plant asking for control; the controller is then ON.
  void StartInControl() {
    plant->Set("MASTER", 1);
    plant->Set("PREDCTL", 0);
    StartWarmBoot();
    Run(60);
    ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  }

  std::vector<std::string> OutputFile() const {
    return textio::SplitLines(temp.Get("online/SHELL/SHELL.out"));
  }
  // The records kept and the output file of each control pass `served` picks, from the time
  // `armed` is set.
  void WatchPasses(const std::function<bool()>& served) {
    parts->hooks.ControlPass = [this, served,
                                inner = parts->hooks.ControlPass](OnlineMainWindow& w) {
      if (!armed || !served()) return inner(w);
      passAt.push_back(std::chrono::duration<double>(env.clock.Monotonic() - begin).count());
      const std::size_t records = RecordsKept().size();
      const std::size_t callsBefore = library.calls.size();
      inner(w);
      const auto kept = RecordsKept();
      passRecords.emplace_back(kept.begin() + static_cast<long>(records), kept.end());
      runMade.push_back(library.calls.size() != callsBefore);
      told.push_back(OutputFile());
    };
  }
  // Each pass watched kept records, and with the plant's output file says no run, with a service
  // factor of 0.
  void ExpectEachPassToldNoRun() const {
    ASSERT_FALSE(passRecords.empty()) << "no pass was watched";
    for (std::size_t pass = 0; pass < passRecords.size(); ++pass) {
      EXPECT_FALSE(runMade[pass]) << "pass " << pass << " made a run";
      EXPECT_FALSE(passRecords[pass].empty()) << "pass " << pass << " kept no record";
      for (const auto& record : passRecords[pass]) {
        EXPECT_EQ(record.first, online::NoRunStatus) << "pass " << pass;
        EXPECT_EQ(record.second, 0.0) << "pass " << pass;
      }
      ASSERT_GT(told[pass].size(), NotMadeFactorLine);
      EXPECT_EQ(common::Trim(told[pass][NotMadeStatusLine]), std::to_string(online::NoRunStatus))
          << "pass " << pass;
      EXPECT_EQ(std::stod(told[pass][NotMadeFactorLine]), 0.0) << "pass " << pass;
    }
  }

  SlowStarts slow;
  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  bool armed = false;
  std::vector<double> passAt;  // when each watched pass began
  std::vector<bool> runMade;
  std::vector<std::vector<std::pair<double, double>>> passRecords;
  std::vector<std::vector<std::string>> told;  // the plant's output file after each pass
};

TEST_F(RunNotMadeTest, ARunDueWithoutProcessDataIsRecordedAsNoRun) {
  bool served = false;
  WatchPasses([&] {
    if (served) return false;
    served = true;
    std::filesystem::remove(fs::FindFile(File(".tv4")).value_or(File(".tv4")));
    return true;
  });
  ASSERT_NO_FATAL_FAILURE(StartInControl());
  ASSERT_EQ(RecordsKept().back(), (std::pair<double, double>(0, 100)));
  armed = true;
  Run(2 * NotMadeRunPeriod);

  ASSERT_TRUE(served);
  ExpectEachPassToldNoRun();
}

TEST_F(RunNotMadeTest, AStartAskedForWhileTheTuningFileIsNotTakenIsToldAsNoRun) {
  WatchPasses([this] { return S().Queue.StartFlag(1) == 1; });
  ASSERT_NO_FATAL_FAILURE(StartInControl());
  plant->Set("MASTER", 0);
  Run(2 * LinkPeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "OFF");
  // The tuning file replaced by one that names another controller: not taken.
  const std::filesystem::path tuning = fs::FindFile(File(".tv3")).value_or(File(".tv3"));
  std::string foreign = temp.Get(std::filesystem::relative(tuning, temp.path()));
  const auto name = foreign.find("\"SHELL   \"");
  ASSERT_NE(name, std::string::npos);
  foreign.replace(name, 10, "\"OTHER   \"");
  temp.Put(std::filesystem::relative(tuning, temp.path()), foreign);
  Run(LinkPeriod + 1);
  armed = true;
  plant->Set("MASTER", 1);
  Run(LinkPeriod + 2 * NotMadeRunPeriod);

  ExpectEachPassToldNoRun();
}

// The link program ends, and the watchdog's restart of it holds the link pass, and with it the
// activity record, longer than a control pass looks for the record: the run due then is not made,
// and that pass tells the plant and the history so. Every due period keeps one record, in its own
// pass, and the output file of that pass says the same.
TEST_F(RunNotMadeTest, EveryRunDueWhileTheLinkProgramRestartsIsToldInItsOwnPass) {
  WatchPasses([] { return true; });
  ASSERT_NO_FATAL_FAILURE(StartInControl());
  const std::size_t starts = processes->Starts().size();
  slow.startTakes = 4.0f;
  armed = true;
  processes->End();
  Run(6 * LinkPeriod);

  ASSERT_GT(processes->Starts().size(), starts) << "the link program was not started again";
  std::vector<double> recordedAt;
  std::vector<std::pair<double, double>> records;
  for (std::size_t pass = 0; pass < passRecords.size(); ++pass) {
    if (passRecords[pass].empty()) continue;
    EXPECT_EQ(passRecords[pass].size(), 1u) << "a period recorded late, at " << passAt[pass];
    recordedAt.push_back(passAt[pass]);
    records.push_back(passRecords[pass].back());
    ASSERT_GT(told[pass].size(), NotMadeFactorLine);
    EXPECT_EQ(std::stod(told[pass][NotMadeStatusLine]), passRecords[pass].back().first)
        << "at " << passAt[pass];
    EXPECT_EQ(std::stod(told[pass][NotMadeFactorLine]), passRecords[pass].back().second)
        << "at " << passAt[pass];
  }
  ASSERT_FALSE(recordedAt.empty());
  // A pass that gave up looking for the record comes back a tick after its looks: later, but no
  // period goes by without a pass that records it.
  for (std::size_t k = 1; k < recordedAt.size(); ++k)
    EXPECT_LT(recordedAt[k] - recordedAt[k - 1], 2 * NotMadeRunPeriod) << "at " << recordedAt[k];
  EXPECT_THAT(records, ::testing::Contains(std::pair<double, double>(online::NoRunStatus, 0)));
}

// A file that can be read but not replaced while held: bound onto itself, a rename over it finds it
// busy, as a file another program holds open is on some systems. Holding takes root; where it
// cannot be done Held() stays false.
class FileHeldInPlace {
 public:
  explicit FileHeldInPlace(std::filesystem::path file) : file_(std::move(file)) {}
  ~FileHeldInPlace() { Release(); }
  FileHeldInPlace(const FileHeldInPlace&) = delete;
  FileHeldInPlace& operator=(const FileHeldInPlace&) = delete;

  bool Hold() {
    held_ = held_ || ::mount(file_.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    return held_;
  }
  void Release() {
    if (held_) ::umount2(file_.c_str(), MNT_DETACH);
    held_ = false;
  }
  bool Held() const { return held_; }

 private:
  std::filesystem::path file_;
  bool held_ = false;
};

// The display pass finds results the control pass has not taken and writes them to the output
// file, which cannot be replaced for a while: it tries again, and a control pass that comes while
// it waits cannot take the activity record. The run due then is not made, and that pass writes
// its no-run status while the display pass still waits. Once the output file can be replaced, the
// plant is left with that newest status, never the older results the display pass was writing.
TEST_F(RunNotMadeTest, ARunDueWhileTheDisplayPassRetriesTheOutputFileLeavesThePlantItsNoRunStatus) {
  FileHeldInPlace out(File(".out"));
  bool displayServed = false, held = false;
  std::vector<std::string> afterDisplay;
  parts->hooks.LinkAndDisplayPass = [&,
                                     inner = parts->hooks.LinkAndDisplayPass](OnlineMainWindow& w) {
    if (!armed || displayServed) return inner(w);
    displayServed = true;
    // The results file written again, as a late library's is: new results to the display pass.
    const std::filesystem::path results = fs::FindFile(File(".tvo")).value_or(File(".tvo"));
    std::filesystem::copy_file(results, File(".tvo.new"));
    std::filesystem::rename(File(".tvo.new"), results);
    held = out.Hold();
    inner(w);
    afterDisplay = OutputFile();
  };
  // A control pass while the output file is held lets it be replaced; once a pass has written its
  // own file the file stays free, so the display pass's next try can be made.
  std::vector<std::pair<double, double>> nestedRecords;
  std::vector<std::string> toldNested;
  parts->hooks.ControlPass = [&, inner = parts->hooks.ControlPass](OnlineMainWindow& w) {
    if (!out.Held()) return inner(w);
    out.Release();
    const std::vector<std::string> before = OutputFile();
    const std::size_t records = RecordsKept().size();
    inner(w);
    if (OutputFile() == before) {
      out.Hold();
      return;
    }
    const auto kept = RecordsKept();
    nestedRecords.assign(kept.begin() + static_cast<long>(records), kept.end());
    toldNested = OutputFile();
  };
  ASSERT_NO_FATAL_FAILURE(StartInControl());
  ASSERT_EQ(RecordsKept().back(), (std::pair<double, double>(0, 100)));
  armed = true;
  Run(LinkPeriod + 15);
  ASSERT_TRUE(displayServed);
  if (!held) GTEST_SKIP() << "the output file cannot be held here (it takes root)";
  ASSERT_FALSE(toldNested.empty()) << "no control pass wrote the output file while it was held";
  EXPECT_THAT(nestedRecords,
              ::testing::ElementsAre(std::pair<double, double>(online::NoRunStatus, 0)));
  ASSERT_GT(toldNested.size(), NotMadeFactorLine);
  EXPECT_EQ(common::Trim(toldNested[NotMadeStatusLine]), std::to_string(online::NoRunStatus));
  ASSERT_GT(afterDisplay.size(), NotMadeFactorLine);
  EXPECT_EQ(common::Trim(afterDisplay[NotMadeStatusLine]), std::to_string(online::NoRunStatus));
  EXPECT_EQ(std::stod(afterDisplay[NotMadeFactorLine]), 0.0);
}

}  // namespace
}  // namespace torve::console::testing
