// Link programs that put each whole copy of their input file in place by a rename, on a tmpfs and
// on an ext4 keeping whole seconds, with the values of each copy set apart (the last digit of
// every value after the switches changed, each value keeping its width): one that renames a copy
// into place and then rewrites that file in place, a few lines at a time, with the next copy, so
// that every link pass meets the file just renamed and partly rewritten; one that renames a new
// copy into place every 100 ms, faster than whole-second times can tell a write from the rename.
// The online program, its clock kept in step with the file system's, takes only copies written
// whole, never a mix of two, and takes one every link period: the controller keeps running.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr int RenamingRunPeriod = 5;
constexpr int RenamingLinkPeriod = 5;
// Link periods the writers write for, in real time.
constexpr int WritingPeriods = 5;
constexpr int HeaderLines = 3;
// The switches (master, watchdog, PRED/CONTROL, two more) keep their values in every copy.
constexpr int SwitchLines = 5;
constexpr auto WriterTick = 100ms;
constexpr std::size_t RewriteTicks = 25;  // a rewrite in place ends 2.5 s after its rename

enum class RenamingWriter { RenamedThenRewritten, RenamedEvery100ms };

class RenamingWritersTest
    : public ShellPlantFixture,
      public ::testing::WithParamInterface<std::tuple<FolderSystem, RenamingWriter>> {
 protected:
  RenamingWritersTest()
      : ShellPlantFixture(RenamingRunPeriod, RenamingLinkPeriod),
        mount(Folder(), std::get<FolderSystem>(GetParam())) {
    Build(PeerLinkProgram);
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      inStep.Keep();
      NoteWholeCopy();
      if (writing && Shape() == RenamingWriter::RenamedThenRewritten && !Rewriting() &&
          Now() - lastCut >= LinkPeriod - 1)
        Cut();
      const bool lookAgain = S().LookAgainArmed;
      const ino_t processData = FileNumber(File(".tv4"));
      inner(w);
      if (lookAgain) ++looksAgain;
      // A look again that takes nothing reads the input only: it writes no controller file.
      if (lookAgain && S().LinkInput.Status(1) != 1 && FileNumber(File(".tv4")) != processData)
        looksAgainWriting.push_back(Now());
      if (!writing || S().LinkInput.Status(1) != 1) return;
      takes.push_back(Now());
      if (!IsWholeCopy(Taken())) mixes.push_back(Now());
    };
  }
  ~RenamingWritersTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  static RenamingWriter Shape() { return std::get<RenamingWriter>(GetParam()); }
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
  static ino_t FileNumber(const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(fs::FindFile(file).value_or(file).c_str(), &status) == 0 ? status.st_ino : 0;
  }
  ino_t FileNumber() const { return FileNumber(Input()); }

  // A copy the plant's peer put in place since the last look counts as written whole; its rename
  // ends any rewrite of the file it replaced.
  void NoteWholeCopy() {
    if (FileNumber() == knownFile) return;
    knownFile = FileNumber();
    wholeCopies.push_back(ValuesOf(Text()));
    copyLength = wholeCopies.back().size();
    nextLine = lineEnds.size();
  }

  // The present text with the last digit of each value after the switches changed.
  std::string NextCopy(const std::string& text) {
    std::string next = text;
    lineEnds.clear();
    for (std::size_t at = next.find('\n'); at != std::string::npos; at = next.find('\n', at + 1))
      lineEnds.push_back(at);
    for (std::size_t line = HeaderLines + SwitchLines; line < lineEnds.size(); ++line) {
      std::size_t last = lineEnds[line];
      while (last > 0 && (next[last] < '0' || next[last] > '9')) --last;
      next[last] = static_cast<char>('0' + (next[last] - '0' + 5) % 10);
    }
    wholeCopies.push_back(ValuesOf(next));
    return next;
  }

  // Puts `text` in place by writing it beside and renaming it over the input file.
  void Rename(const std::string& text) {
    const std::filesystem::path beside = Folder() / "SHELL.new";
    temp.Put(std::filesystem::relative(beside, temp.path()), text);
    std::filesystem::rename(beside, Input());
    knownFile = FileNumber();
    wholeCopies.push_back(ValuesOf(text));
    copyLength = wholeCopies.back().size();
  }

  // Puts the present text in place anew, then rewrites it in place with the next copy: half of
  // it at once, the rest a few lines each tick.
  void Cut() {
    const std::string whole = Text();
    Rename(whole);
    next = NextCopy(whole);
    written = 0;
    nextLine = 0;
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

  void StartWriting() {
    writing = true;
    inStep.Start();
    timer = env.clock.StartTimer(WriterTick, [this] {
      inStep.Keep();
      NoteWholeCopy();
      if (Shape() == RenamingWriter::RenamedThenRewritten) return RewriteSome();
      Rename(NextCopy(Text()));
    });
  }

  MountedFolder mount;
  ClockInStep inStep{env.clock};
  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::optional<ui::Clock::TimerId> timer;
  bool writing = false;
  ino_t knownFile = 0;
  std::string next;                   // the copy being written in place
  std::vector<std::size_t> lineEnds;  // of the last copy made
  std::size_t nextLine = 0, written = 0, linesPerTick = 1, copyLength = 0;
  double lastCut = -1000;
  int cuts = 0;
  std::vector<Values> wholeCopies;
  std::vector<double> takes;  // when a link pass took the values of the file
  std::vector<double> mixes;  // when a link pass took values of no copy written whole
  int looksAgain = 0;
  std::vector<double> looksAgainWriting;  // when a look again that took nothing wrote a file
};

TEST_P(RenamingWritersTest, OnlyWholeCopiesAreTakenEveryLinkPeriod) {
  if (!mount.Mounted()) GTEST_SKIP() << "this test program cannot mount a file system";
  // The writers' files are dated by the system's clock, ahead of the test's own: their times tell
  // the reader nothing, and only a second look can find a copy quiet.
  ASSERT_GT(std::chrono::system_clock::now(), env.clock.Now() + 1h);
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  const double from = Now();
  StartWriting();
  Run(WritingPeriods * LinkPeriod);

  if (Shape() == RenamingWriter::RenamedThenRewritten) {
    EXPECT_GE(cuts, WritingPeriods - 1);
  }
  EXPECT_THAT(mixes, ::testing::IsEmpty());
  EXPECT_GT(looksAgain, 0);
  EXPECT_THAT(looksAgainWriting, ::testing::IsEmpty());
  // Each link period takes a copy, soon enough to keep the controller running. The first pass
  // after the writing began may meet a rewrite: its copy is taken once the rewrite has ended, a
  // look after the end of that second has seen it and another half a second later finds it so.
  ASSERT_FALSE(takes.empty());
  const double rewriteLasts =
      std::chrono::duration<double>(WriterTick * static_cast<int>(RewriteTicks)).count();
  EXPECT_LE(takes.front() - from, LinkPeriod + rewriteLasts + 1.5);
  for (std::size_t k = 1; k < takes.size(); ++k) EXPECT_LE(takes[k] - takes[k - 1], LinkPeriod + 1);
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenamingWritersTest,
                         ::testing::Combine(::testing::Values(FolderSystem::Tmpfs,
                                                              FolderSystem::WholeSecondExt4),
                                            ::testing::Values(RenamingWriter::RenamedThenRewritten,
                                                              RenamingWriter::RenamedEvery100ms)),
                         [](const auto& info) {
                           const bool tmpfs =
                               std::get<FolderSystem>(info.param) == FolderSystem::Tmpfs;
                           const bool rewritten = std::get<RenamingWriter>(info.param) ==
                                                  RenamingWriter::RenamedThenRewritten;
                           return std::string(tmpfs ? "Tmpfs" : "WholeSecondExt4") +
                                  (rewritten ? "_RenamedThenRewritten" : "_RenamedEvery100ms");
                         });

}  // namespace
}  // namespace torve::console::testing
