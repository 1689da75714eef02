// A link program that puts a whole copy of its input file in place by a rename and then rewrites
// that file in place, a few lines at a time, with the values of its next copy (each value of the
// same width, so that the file reads whole at every moment). Every link pass meets the file just
// renamed and partly rewritten. Whatever the file system (a tmpfs, an ext4 keeping whole seconds),
// the online program takes only copies written whole, never a mix of the two, and still takes
// the finished copy within the link period: the controller keeps running.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MountedFolder.h"
#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;
using Values = std::vector<float>;

constexpr int RewrittenRunPeriod = 5;
constexpr int HeaderLines = 3;
// The switches (master, watchdog, PRED/CONTROL, two more) keep their values in both copies.
constexpr int SwitchLines = 5;
constexpr auto RewriteTick = 100ms;
constexpr std::size_t RewriteTicks = 25;  // the rewrite ends 2.5 s after the rename

class RenamedThenRewrittenTest : public ShellPlantFixture,
                                 public ::testing::WithParamInterface<FolderSystem> {
 protected:
  RenamedThenRewrittenTest() : ShellPlantFixture(RewrittenRunPeriod), mount(Folder(), GetParam()) {
    Build(PeerLinkProgram);
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      NoteWholeCopy();
      if (rewriting && !Rewriting() && Now() - lastCut >= LinkPeriod - 1) Cut();
      inner(w);
      if (!rewriting || S().LinkStatus[1] != 1) return;
      ++takes;
      if (!IsWholeCopy(Taken())) mixes.push_back(Now());
    };
  }
  ~RenamedThenRewrittenTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  double Now() const {
    return std::chrono::duration<double>(env.clock.Monotonic() - begin).count();
  }
  std::filesystem::path Input() const { return fs::FindFile(File(".in")).value_or(File(".in")); }
  std::string Text() const { return temp.Get(std::filesystem::relative(Input(), temp.path())); }
  static Values ValuesOf(const std::string& text) {
    Values values;
    const std::vector<std::string> lines = textio::SplitLines(text);
    for (std::size_t k = HeaderLines; k < lines.size(); ++k)
      values.push_back(std::strtof(lines[k].c_str(), nullptr));
    return values;
  }
  // The values of the read part the last link pass took, as many as the file holds.
  Values Taken() const {
    const auto& link = parts->link.LinkValues;
    return Values(link.begin() + 1, link.begin() + 1 + static_cast<long>(copyLength));
  }
  bool IsWholeCopy(const Values& values) const {
    for (const Values& copy : wholeCopies)
      if (copy == values) return true;
    return false;
  }
  bool Rewriting() const { return nextLine < lineEnds.size(); }

  // A copy the plant's peer put in place since the last look counts as written whole.
  void NoteWholeCopy() {
    struct stat status {};
    if (::stat(Input().c_str(), &status) != 0 || status.st_ino == knownFile) return;
    knownFile = status.st_ino;
    wholeCopies.push_back(ValuesOf(Text()));
    copyLength = wholeCopies.back().size();
    nextLine = lineEnds.size();  // the peer's rename ends any rewrite of the file it replaced
  }

  // Puts the present text in place anew by a rename, then begins to rewrite it in place with
  // the next copy: each value after the switches has its last digit changed.
  void Cut() {
    const std::string whole = Text();
    const std::filesystem::path beside = Folder() / "SHELL.new";
    temp.Put(std::filesystem::relative(beside, temp.path()), whole);
    std::filesystem::rename(beside, Input());
    next = whole;
    lineEnds.clear();
    for (std::size_t at = next.find('\n'); at != std::string::npos; at = next.find('\n', at + 1))
      lineEnds.push_back(at);
    for (std::size_t line = HeaderLines + SwitchLines; line < lineEnds.size(); ++line) {
      std::size_t last = lineEnds[line];
      while (last > 0 && (next[last] < '0' || next[last] > '9')) --last;
      next[last] = static_cast<char>('0' + (next[last] - '0' + 5) % 10);
    }
    wholeCopies.push_back(ValuesOf(whole));
    wholeCopies.push_back(ValuesOf(next));
    copyLength = wholeCopies.back().size();
    struct stat status {};
    if (::stat(Input().c_str(), &status) == 0) knownFile = status.st_ino;
    written = 0;
    nextLine = 0;
    // Half the file is rewritten when the pass looks; the rest follows a few lines a tick.
    linesPerTick = lineEnds.size() / 2;
    RewriteSome();
    linesPerTick = (lineEnds.size() - nextLine + RewriteTicks - 1) / RewriteTicks;
    lastCut = Now();
    ++cuts;
  }

  // Writes the next lines of the next copy over the file, in place, as its writer does.
  void RewriteSome() {
    if (!Rewriting()) return;
    const std::size_t upTo = std::min(lineEnds.size(), nextLine + linesPerTick);
    const std::size_t end = lineEnds[upTo - 1] + 1;
    const int file = ::open(Input().c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, next.data() + written, end - written, static_cast<off_t>(written)),
              static_cast<ssize_t>(end - written));
    ::close(file);
    written = end;
    nextLine = upTo;
  }

  void StartRewriting() {
    rewriting = true;
    timer = env.clock.StartTimer(RewriteTick, [this] {
      NoteWholeCopy();
      RewriteSome();
    });
  }

  MountedFolder mount;
  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::optional<ui::Clock::TimerId> timer;
  bool rewriting = false;
  ino_t knownFile = 0;
  std::string next;                   // the copy being written in place
  std::vector<std::size_t> lineEnds;  // of `next`
  std::size_t nextLine = 0, written = 0, linesPerTick = 1, copyLength = 0;
  double lastCut = -1000;
  int cuts = 0, takes = 0;
  std::vector<Values> wholeCopies;
  std::vector<double> mixes;  // when a link pass took values of no copy written whole
};

TEST_P(RenamedThenRewrittenTest, OnlyWholeCopiesAreTakenAndTheControllerRuns) {
  if (!mount.Mounted()) GTEST_SKIP() << "this test program cannot mount a file system";
  // The rewrites date the file by the system's clock, ahead of the test's own: their times tell
  // the reader nothing, and only a second look can find a copy quiet.
  ASSERT_GT(std::chrono::system_clock::now(), env.clock.Now() + 1h);
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().ControllerMode[1]), "ON");
  StartRewriting();
  Run(3 * 60);

  EXPECT_GE(cuts, 6);
  EXPECT_THAT(mixes, ::testing::IsEmpty());
  // Each link period takes the finished copy, soon enough to keep the controller running.
  EXPECT_GE(takes, cuts);
  EXPECT_EQ(common::TrimRight(S().ControllerMode[1]), "ON");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenamedThenRewrittenTest,
                         ::testing::Values(FolderSystem::Tmpfs, FolderSystem::WholeSecondExt4),
                         [](const auto& info) {
                           return info.param == FolderSystem::Tmpfs ? "Tmpfs" : "WholeSecondExt4";
                         });

}  // namespace
}  // namespace torve::console::testing
