// A link program that renames a whole copy of its input file into place and then rewrites it in
// place (the changed first value, the unchanged values, the changed last value), and renames a
// new copy over it before that rewrite is done, on a file system that keeps whole seconds of file
// times, looked at in real time on the display cycle's own schedule: the file renamed over is put
// aside and read again through the opening the look that saw it in place held. That look came
// inside the second of the rewrite's first write, so it proves nothing of the writes still to come
// in that second: the mix it saw is never taken, however unchanged a re-read finds it, and the new
// copy is taken once quiet.

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "RuntimeFixture.h"
#include "WholeSecondFolder.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using namespace std::chrono_literals;

constexpr int ChangedFrom = 6;  // the first value that differs between copies; the last does too
// How far into a second the writer begins, so that its first writes and the look after them share
// that second.
constexpr milliseconds IntoTheSecond = 100ms;
// How long the looks go on: the new copy is quiet about a second and a half after it was put.
constexpr milliseconds Watch = 3s;
// Trials whose setup, held up by the machine's load, did not fit in one second are made again.
constexpr int Tries = 5;

// What one look took.
enum class CopyTaken { Nothing, Copy1, Copy2, Copy3, Mixed };

void PrintTo(CopyTaken taken, std::ostream* out) {
  static constexpr const char* Names[] = {"nothing", "copy 1", "copy 2", "copy 3", "a mix"};
  *out << Names[static_cast<int>(taken)];
}

class RenamedOverMidRewriteTest : public RuntimeFixture {
 protected:
  RenamedOverMidRewriteTest() : folder(state.StartUp().OnlineDir / "LINK1") {
    link.Config.LinkProgram = "PLANTLNK";
    n = ReadCount();
    PutQueue({"\"LINK1\",0,30,1,60"});
  }

  // Copy `k`: the switches ask for nothing, the first changed and the last value read k, the
  // values between them read 50 in every copy.
  std::string Copy(int k) const {
    std::string text = "LINK1\r\n\"2026/03/05\"\r\n\"08:00:00\"\r\n";
    for (int i = 1; i <= n; ++i) {
      const double value = i < ChangedFrom              ? (i == 1 || i == 3 ? 1.0 : 0.0)
                           : i == ChangedFrom || i == n ? k
                                                        : 50.0;
      char line[32];
      std::snprintf(line, sizeof line, "%8.4f\r\n", value);
      text += line;
    }
    return text;
  }

  // Where the rewrite's first write ends: after the first changed value's line.
  std::size_t FirstChangeEnd() const {
    const std::string text = Copy(2);
    std::size_t end = 0;
    for (int line = 0; line < 3 + ChangedFrom; ++line) end = text.find('\n', end) + 1;
    return end;
  }

  // Writes copy `k` beside the input file and renames it into place.
  void RenameIntoPlace(int k) const {
    const std::filesystem::path beside = InputPath("LINK1", ".tmp");
    std::ofstream(beside, std::ios::binary) << Copy(k);
    std::filesystem::rename(beside, InputPath("LINK1", ".in"));
  }

  // Brings the virtual clock to the real time passed since `start` (virtual `virtualStart`).
  void FollowRealTime(std::chrono::steady_clock::time_point start,
                      std::chrono::steady_clock::time_point virtualStart) {
    const auto behind =
        (std::chrono::steady_clock::now() - start) - (env.clock.Monotonic() - virtualStart);
    if (behind > behind.zero()) env.clock.Hold(std::chrono::ceil<milliseconds>(behind));
  }

  CopyTaken TakenCopy() const {
    if (state.LinkInput.Status(1) != 1) return CopyTaken::Nothing;
    const float first = link.LinkValues[ChangedFrom], last = link.LinkValues[n];
    for (int i = ChangedFrom + 1; i < n; ++i) {
      if (link.LinkValues[i] != 50.0f) return CopyTaken::Mixed;
    }
    if (first != last) return CopyTaken::Mixed;
    if (first == 1.0f) return CopyTaken::Copy1;
    if (first == 2.0f) return CopyTaken::Copy2;
    if (first == 3.0f) return CopyTaken::Copy3;
    return CopyTaken::Mixed;
  }

  WholeSecondFolder folder;
  int n = 0;
};

TEST_F(RenamedOverMidRewriteTest, TheMixSeenInPlaceIsNeverTakenFromThePutAsideFile) {
  if (!folder.Mounted())
    GTEST_SKIP() << "needs a file system that keeps whole seconds of file times, mounted here";
  const std::filesystem::path in = InputPath("LINK1", ".in");
  const std::string rewrite = Copy(2);
  const std::size_t firstChangeEnd = FirstChangeEnd();
  for (int attempt = 1;; ++attempt) {
    ASSERT_LE(attempt, Tries) << "the machine never let the writer's first second pass unhurried";
    link.InputLooks[1].forget();
    std::filesystem::remove(in);
    // The virtual clock follows the real one from here: the file times and the file system's
    // clock are real.
    const auto now = std::chrono::system_clock::now();
    const auto second = std::chrono::ceil<seconds>(now);
    std::this_thread::sleep_for(second + IntoTheSecond - now);
    env.clock.SetNow(std::chrono::system_clock::now());
    const auto start = std::chrono::steady_clock::now();
    const auto virtualStart = env.clock.Monotonic();

    RenameIntoPlace(1);
    std::fstream writer(in, std::ios::binary | std::ios::in | std::ios::out);
    writer << rewrite.substr(0, firstChangeEnd) << std::flush;
    // The first look, inside the second of the writer's first write: it sees the mix.
    FollowRealTime(start, virtualStart);
    state.LinkInput.ClearStatus(1);
    Read_DDEFile(state, link);
    const CopyTaken atFirstLook = TakenCopy();
    RenameIntoPlace(3);
    if (std::chrono::floor<seconds>(std::chrono::system_clock::now()) != second) continue;
    EXPECT_EQ(atFirstLook, CopyTaken::Nothing);

    std::vector<CopyTaken> taken;
    bool rewriteDone = false;
    for (;;) {
      const std::optional<milliseconds> recheck = InputRecheckIn(link);
      ASSERT_TRUE(recheck) << "the looks stopped with nothing taken";
      const auto at = env.clock.Monotonic() + *recheck;
      std::this_thread::sleep_until(start + (at - virtualStart));
      FollowRealTime(start, virtualStart);
      state.LinkInput.ClearStatus(1);
      Read_DDEFile(state, link);
      taken.push_back(TakenCopy());
      // The writer ends its rewrite of the file put aside only after a look met it unfinished.
      if (!rewriteDone) {
        writer << rewrite.substr(firstChangeEnd) << std::flush;
        rewriteDone = true;
      }
      if (taken.back() != CopyTaken::Nothing || env.clock.Monotonic() - virtualStart > Watch) break;
    }
    EXPECT_THAT(taken, ::testing::Not(::testing::Contains(CopyTaken::Mixed)));
    EXPECT_EQ(taken.back(), CopyTaken::Copy3)
        << "the looks ended without taking the copy renamed over";
    return;
  }
}

}  // namespace
}  // namespace torve::processlink::testing
