// Link programs that rewrite their input file in place with the next copy, its changed lines first
// and last and the unchanged lines between put back one by one over more than half a second: one
// that first renames a whole copy into place, one that rewrites the file in place as it stands.
// Every link pass meets the file with its first line of the next copy and its last of the copy
// before, and the look half a second later finds the same text under the same whole-second time.
// The online program, its clock kept in step with the file system's, takes only copies written
// whole, on a tmpfs and on an ext4 keeping whole seconds, and still takes one after every pass.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ClockInStep.h"
#include "MountedFolder.h"
#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using Values = std::vector<float>;

constexpr int ShortPeriod = 5;  // run and link period, seconds
constexpr int CopyHeaderLines = 3;
// The switches (master, watchdog, PRED/CONTROL, two more) keep their values in every copy.
constexpr int CopySwitchLines = 5;
constexpr auto RewriteTick = 100ms;
// The unchanged lines between the changed first and last are put back over this many ticks.
constexpr int MiddleTicks = 6;
constexpr int Passes = 3;

enum class Writer { RenamedThenRewritten, RewrittenInPlace };

class RewrittenEndsWritersTest
    : public ShellPlantFixture,
      public ::testing::WithParamInterface<std::tuple<FolderSystem, Writer>> {
 protected:
  RewrittenEndsWritersTest()
      : ShellPlantFixture(ShortPeriod, ShortPeriod),
        mount(Folder(), std::get<FolderSystem>(GetParam())) {
    Build(PeerLinkProgram);
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      inStep.Keep();
      NoteWholeCopy();
      const bool regular = !S().LookAgainArmed;
      if (writing && regular && cuts < Passes) {
        inStep.StartSecond();
        Cut();
      }
      inner(w);
      if (!writing || S().LinkInput.Status(1) != 1) return;
      if (!IsWholeCopy(Taken())) ++mixes;
      if (cuts > 0) servedPass[static_cast<std::size_t>(cuts - 1)] = true;
    };
  }
  ~RewrittenEndsWritersTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  std::filesystem::path Input() const { return fs::FindFile(File(".in")).value_or(File(".in")); }
  std::string Text() const { return temp.Get(std::filesystem::relative(Input(), temp.path())); }
  static Values ValuesOf(const std::string& text) {
    Values values;
    const std::vector<std::string> lines = textio::SplitLines(text);
    for (std::size_t k = CopyHeaderLines; k < lines.size(); ++k)
      values.push_back(std::strtof(lines[k].c_str(), nullptr));
    return values;
  }
  Values Taken() const {
    const auto& link = parts->link.LinkValues;
    return Values(link.begin() + 1, link.begin() + 1 + static_cast<long>(copyLength));
  }
  bool IsWholeCopy(const Values& values) const {
    for (const Values& copy : wholeCopies)
      if (copy == values) return true;
    return false;
  }
  ino_t FileNumber() const {
    struct stat status {};
    return ::stat(Input().c_str(), &status) == 0 ? status.st_ino : 0;
  }
  // A copy the plant's peer put in place since the last look counts as written whole; its rename
  // ends any rewrite of the file it replaced.
  void NoteWholeCopy() {
    if (FileNumber() == knownFile) return;
    knownFile = FileNumber();
    wholeCopies.push_back(ValuesOf(Text()));
    copyLength = wholeCopies.back().size();
    step = steps.size();
  }

  // Writes `bytes` at `at` of the file in place.
  void WriteInPlace(std::size_t at, const std::string& bytes) {
    const int file = ::open(Input().c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(bytes.size()));
    ::close(file);
  }

  // The next copy of the present text: the last digit of the first value after the switches and of
  // the last value changed; then its writes in place: the first changed line at once, the
  // unchanged lines between over MiddleTicks ticks, the last line after them.
  void Cut() {
    const std::string whole = Text();
    if (Shape() == Writer::RenamedThenRewritten) {
      const std::filesystem::path beside = Folder() / "SHELL.new";
      temp.Put(std::filesystem::relative(beside, temp.path()), whole);
      std::filesystem::rename(beside, Input());
      knownFile = FileNumber();
    }
    std::vector<std::size_t> ends;
    for (std::size_t at = whole.find('\n'); at != std::string::npos; at = whole.find('\n', at + 1))
      ends.push_back(at + 1);
    std::string next = whole;
    for (const std::size_t line :
         {std::size_t{CopyHeaderLines + CopySwitchLines}, ends.size() - 1}) {
      std::size_t last = ends[line] - 1;
      while (next[last] < '0' || next[last] > '9') --last;
      next[last] = static_cast<char>('0' + (next[last] - '0' + 5) % 10);
    }
    wholeCopies.push_back(ValuesOf(next));
    const std::size_t firstEnd = ends[CopyHeaderLines + CopySwitchLines];
    const std::size_t lastBegin = ends[ends.size() - 2];
    steps.clear();
    const std::size_t middle = lastBegin - firstEnd;
    for (int k = 0; k < MiddleTicks; ++k) {
      const std::size_t from = firstEnd + middle * k / MiddleTicks;
      const std::size_t to = firstEnd + middle * (k + 1) / MiddleTicks;
      steps.push_back({from, next.substr(from, to - from)});
    }
    steps.push_back({lastBegin, next.substr(lastBegin)});
    step = 0;
    WriteInPlace(0, next.substr(0, firstEnd));
    ++cuts;
  }

  void StartWriting() {
    writing = true;
    inStep.Start();
    timer = env.clock.StartTimer(RewriteTick, [this] {
      inStep.Keep();
      NoteWholeCopy();
      if (step < steps.size()) {
        WriteInPlace(steps[step].first, steps[step].second);
        ++step;
      }
    });
  }

  static Writer Shape() { return std::get<Writer>(GetParam()); }

  MountedFolder mount;
  ClockInStep inStep{env.clock};
  std::optional<ui::Clock::TimerId> timer;
  bool writing = false;
  ino_t knownFile = 0;
  std::vector<std::pair<std::size_t, std::string>> steps;  // the writes in place still to come
  std::size_t step = 0, copyLength = 0;
  std::vector<Values> wholeCopies;
  int cuts = 0, mixes = 0;
  std::vector<bool> servedPass = std::vector<bool>(Passes, false);
};

TEST_P(RewrittenEndsWritersTest, OnlyWholeCopiesAreTakenAndEveryPassIsServed) {
  if (!mount.Mounted()) GTEST_SKIP() << "this test program cannot mount a file system";
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(30);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  StartWriting();
  // A pass more than the rewrites: the last one is looked at until the next pass.
  Run((Passes + 1) * ShortPeriod);

  EXPECT_EQ(cuts, Passes);
  EXPECT_EQ(mixes, 0);
  EXPECT_THAT(servedPass, ::testing::Each(true))
      << std::count(servedPass.begin(), servedPass.end(), true) << " of " << Passes
      << " passes served";
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, RewrittenEndsWritersTest,
    ::testing::Combine(::testing::Values(FolderSystem::Tmpfs, FolderSystem::WholeSecondExt4),
                       ::testing::Values(Writer::RenamedThenRewritten, Writer::RewrittenInPlace)),
    [](const auto& info) {
      const bool tmpfs = std::get<FolderSystem>(info.param) == FolderSystem::Tmpfs;
      const bool renamed = std::get<Writer>(info.param) == Writer::RenamedThenRewritten;
      return std::string(tmpfs ? "Tmpfs" : "WholeSecondExt4") +
             (renamed ? "_RenamedThenRewritten" : "_RewrittenInPlace");
    });

}  // namespace
}  // namespace torve::console::testing
