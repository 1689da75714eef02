// Link programs that rewrite SHELL's input file in place with the next copy of two plant values,
// MIXFIRST and MIXLAST, which the online program sends back to the plant in its output file and
// keeps in its history: the line of MIXFIRST written first, every unchanged line put back over
// more than half a second, the line of MIXLAST written last. One first renames a whole copy into
// place, the other rewrites the file in place as it stands. Each rewrite begins at the start of a
// real second, so that the look of its pass and one half a second later find the same
// whole-second time, size and text on a file system that keeps whole seconds. The online program,
// its clock kept in step with the file system's, never takes a mix of two copies: no output file
// and no history record carries the two values of different copies, on a tmpfs and on an ext4
// keeping whole seconds; and a copy is taken after every rewrite, before the next pass.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClockInStep.h"
#include "MountedFolder.h"
#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {

namespace {

using namespace std::chrono_literals;
using Pair = std::pair<double, double>;  // MIXFIRST, MIXLAST

constexpr int ShortPeriod = 5;  // run and link period, seconds
// The two values of the first copy; each rewrite turns the last digit 1 into 6 and back.
constexpr double FirstCopy = 7001;
constexpr auto RewriteTick = 100ms;
// The unchanged lines are put back over this many ticks, after the tick that wrote MIXFIRST.
constexpr std::size_t UnchangedTicks = 8;
constexpr int Rewrites = 4;

enum class Writer { RenamedThenRewritten, RewrittenInPlace };

// Whether `value` is one of the values a copy gives MIXFIRST and MIXLAST.
bool IsCopyValue(double value) {
  return std::abs(value - FirstCopy) < 0.5 || std::abs(value - (FirstCopy + 5)) < 0.5;
}

class RewrittenEndsWritersTest
    : public ShellPlantFixture,
      public ::testing::WithParamInterface<std::tuple<FolderSystem, Writer>> {
 protected:
  RewrittenEndsWritersTest()
      : ShellPlantFixture(ShortPeriod, ShortPeriod),
        mount(Folder(), std::get<FolderSystem>(GetParam())) {
    Build(PeerLinkProgram, [](processlink::DcsTagConfig& c) {
      c.MiscTagCount = 2;
      c.MiscTagList[1] = "MIXFIRST,MIXFIRST,W";
      c.MiscTagList[2] = "MIXLAST,MIXLAST,W";
    });
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      inStep.Keep();
      NoteNewFile();
      const bool regular = !S().LookAgainArmed;
      if (writing && regular && rewrites < Rewrites) Rewrite();
      inner(w);
      if (writing && rewrites > 0 && S().LinkInput.Status(1) == 1) served.back() = true;
    };
    auto& control = parts->hooks.ControlPass;
    control = [this, inner = control](OnlineMainWindow& w) {
      inStep.Keep();
      inner(w);
      NoteOutputFile();
    };
  }
  ~RewrittenEndsWritersTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  static Writer Shape() { return std::get<Writer>(GetParam()); }
  std::filesystem::path Input() const { return fs::FindFile(File(".in")).value_or(File(".in")); }
  std::string Text() const { return temp.Get(std::filesystem::relative(Input(), temp.path())); }
  ino_t FileNumber() const {
    struct stat status {};
    return ::stat(Input().c_str(), &status) == 0 ? status.st_ino : 0;
  }

  // The plant's peer put a new copy in place: the rewrite of the file it replaced ends.
  void NoteNewFile() {
    if (FileNumber() == knownFile) return;
    knownFile = FileNumber();
    steps.clear();
  }

  // The pair the output file holds after a control pass, when it sends the values.
  void NoteOutputFile() {
    if (!std::filesystem::exists(File(".out"))) return;
    std::vector<double> values;
    for (const std::string& line : textio::SplitLines(temp.Get("online/SHELL/SHELL.out"))) {
      char* end = nullptr;
      const double value = std::strtod(line.c_str(), &end);
      if (end != line.c_str() && IsCopyValue(value)) values.push_back(value);
    }
    if (values.empty()) return;
    ASSERT_EQ(values.size(), 2u) << temp.Get("online/SHELL/SHELL.out");
    outPairs.emplace_back(values[0], values[1]);
  }

  // Writes `bytes` at `at` of the file in place.
  void WriteInPlace(std::size_t at, const std::string& bytes) {
    const int file = ::open(Input().c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(bytes.size()));
    ::close(file);
  }

  // At the start of a real second: the next copy of the present text (the last digit of both
  // values turned), its line of MIXFIRST written at once, the rest of the file but the line of
  // MIXLAST over UnchangedTicks ticks, that line last.
  void Rewrite() {
    inStep.StartSecond();
    const std::string whole = Text();
    if (Shape() == Writer::RenamedThenRewritten) {
      const std::filesystem::path beside = Folder() / "SHELL.new";
      temp.Put(std::filesystem::relative(beside, temp.path()), whole);
      std::filesystem::rename(beside, Input());
    }
    knownFile = FileNumber();
    std::string next = whole;
    std::vector<std::pair<std::size_t, std::size_t>> pairLines;  // begin, end
    std::size_t begin = 0;
    for (std::size_t end = whole.find('\n'); end != std::string::npos;
         begin = end + 1, end = whole.find('\n', begin)) {
      const std::string line = whole.substr(begin, end - begin);
      if (!IsCopyValue(std::strtod(line.c_str(), nullptr))) continue;
      const std::size_t digit = begin + line.find("700") + 3;
      next[digit] = next[digit] == '1' ? '6' : '1';
      pairLines.emplace_back(begin, end + 1);
    }
    ASSERT_EQ(pairLines.size(), 2u) << whole;
    const auto [firstBegin, firstEnd] = pairLines[0];
    const auto [lastBegin, lastEnd] = pairLines[1];
    WriteInPlace(firstBegin, next.substr(firstBegin, firstEnd - firstBegin));
    steps.clear();
    // The unchanged text before MIXFIRST, between the two, and after MIXLAST, in even parts.
    const std::string unchanged = next.substr(0, firstBegin) +
                                  next.substr(firstEnd, lastBegin - firstEnd) +
                                  next.substr(lastEnd);
    const auto at = [&](std::size_t k) {
      return k < firstBegin
                 ? k
                 : (k < firstBegin + (lastBegin - firstEnd) ? k + (firstEnd - firstBegin)
                                                            : k + (lastEnd - firstBegin));
    };
    for (std::size_t t = 0; t < UnchangedTicks; ++t) {
      const std::size_t from = unchanged.size() * t / UnchangedTicks;
      const std::size_t to = unchanged.size() * (t + 1) / UnchangedTicks;
      std::vector<std::pair<std::size_t, std::string>> writes;
      for (std::size_t k = from; k < to; ++k) {
        if (writes.empty() || writes.back().first + writes.back().second.size() != at(k))
          writes.push_back({at(k), ""});
        writes.back().second += unchanged[k];
      }
      steps.push_back(std::move(writes));
    }
    steps.push_back({{lastBegin, next.substr(lastBegin, lastEnd - lastBegin)}});
    ++rewrites;
    served.push_back(false);
  }

  void StartWriting() {
    writing = true;
    inStep.Start();
    timer = env.clock.StartTimer(RewriteTick, [this] {
      inStep.Keep();
      NoteNewFile();
      if (steps.empty()) return;
      for (const auto& [at, bytes] : steps.front()) WriteInPlace(at, bytes);
      steps.erase(steps.begin());
    });
  }

  // MIXFIRST and MIXLAST of each history record after the header, oldest first.
  std::vector<Pair> RecordPairs() const {
    db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
    db::Statement rows = db.Prepare(
        "SELECT \"MIXFIRST\", \"MIXLAST\" FROM \"Service_Factors\" ORDER BY \"Date_Time\"");
    std::vector<Pair> pairs;
    for (bool header = true; rows.Step(); header = false)
      if (!header) pairs.emplace_back(rows.Double(0), rows.Double(1));
    return pairs;
  }

  MountedFolder mount;
  ClockInStep inStep{env.clock};
  std::optional<ui::Clock::TimerId> timer;
  bool writing = false;
  ino_t knownFile = 0;
  // The writes in place still to come, one tick's each.
  std::vector<std::vector<std::pair<std::size_t, std::string>>> steps;
  int rewrites = 0;
  std::vector<bool> served;    // of each rewrite: a copy was taken after it, before the next one
  std::vector<Pair> outPairs;  // the output file's, after each control pass that found one
};

MATCHER(SameCopy, "") {
  return std::get<0>(arg) == std::get<1>(arg);
}

TEST_P(RewrittenEndsWritersTest, NoMixOfTwoCopiesReachesThePlantOrTheHistory) {
  if (!mount.Mounted()) GTEST_SKIP() << "this test program cannot mount a file system";
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  plant->Set("MIXFIRST", FirstCopy);
  plant->Set("MIXLAST", FirstCopy);
  StartWarmBoot();
  Run(30);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  ASSERT_THAT(outPairs, ::testing::Contains(Pair(FirstCopy, FirstCopy)));
  StartWriting();
  // A pass more than the rewrites: the last rewrite is looked at until the next pass.
  Run((Rewrites + 1) * ShortPeriod);

  ASSERT_EQ(rewrites, Rewrites);
  EXPECT_THAT(outPairs, ::testing::Each(SameCopy()));
  EXPECT_THAT(outPairs, ::testing::Contains(Pair(FirstCopy + 5, FirstCopy + 5)));
  EXPECT_THAT(RecordPairs(), ::testing::Each(SameCopy()));
  EXPECT_THAT(served, ::testing::Each(true));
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
