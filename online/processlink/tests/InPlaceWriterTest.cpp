// Link programs that write their input file in place, met by the read pass at every byte they have
// written and at each look the display cycle makes after that, on a file system with fine file
// times and on one that keeps whole seconds: every file taken is one the writer
// wrote whole (the old file, or the new one with only the optional values it has not written yet
// read as 0); none is taken cut inside a value or mixed from the old file and the new one, and the
// new file is taken at the first look half a second after its writer is done (the second look
// after it is done, when it has no optional values or its times are whole seconds), unless the
// writer left the old file's end after its last value: then it is never taken.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "RuntimeFixture.h"
#include "WholeSecondFolder.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink::testing {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// The display cycle's next look while an input is to be looked at again, and a link period.
constexpr milliseconds LookAgain = 500ms;
constexpr milliseconds NextPass = 20s;
// How long the looks at a file whose writer was killed go on: past the short-file limit.
constexpr milliseconds KilledWatch = 6s;

constexpr const char* Fixed8 = "%8.4f";  // as the link library writes its values

struct WriterCase {
  const char* label;
  bool empties;           // the writer empties the file first; else it writes over the old one
  const char* oldFormat;  // how the file before holds its values
  const char* newFormat;  // how the writer writes its values
  bool optionalValues;    // the writer writes the last MiscTagCount + 1 values
  int lineGapMs;          // between two lines
  int lastValuePauseMs;   // inside the last value, after half its characters; 0 for none
  bool killed;            // the writer stops for good at the byte the trial begins at
};

// One write: the new file's bytes up to `end` stand in the file from `at` on.
struct Write {
  std::size_t end;
  milliseconds at;
};

// What one look found taken.
enum class Taken { Nothing, OldFile, NewFile, Mixed, NeverWritten };

// How the file system keeps file times: to the nanosecond, or in whole seconds.
enum class FileTimes { Fine, WholeSeconds };

class InPlaceWriterTest : public RuntimeFixture,
                          public ::testing::WithParamInterface<std::tuple<WriterCase, FileTimes>> {
 protected:
  InPlaceWriterTest() {
    if (std::get<1>(GetParam()) == FileTimes::WholeSeconds) {
      wholeSeconds = std::make_unique<WholeSecondFolder>(state.StartUp().OnlineDir / "LINK1");
    }
    link.Config.LinkProgram = "PLANTLNK";
    n = ReadCount();
    firstOptional = n - link.Config.MiscTagCount;
    oldBytes = FileOf(Case().oldFormat, 1, true, oldValues);
    newBytes = FileOf(Case().newFormat, 2, Case().optionalValues, newValues);
    PlanWrites();
  }

  // A file of `version` with one value a line, written with `format`, and its values by link
  // index (0 where not written). The switches ask for nothing in either version.
  std::string FileOf(const char* format, int version, bool optional,
                     std::vector<float>& values) const {
    const int written = optional ? n : firstOptional - 1;
    values.assign(n + 1, 0.0f);
    std::string bytes = "LINK1\r\n\"2026/03/05\"\r\n\"07:59:0" + std::to_string(version) + "\"\r\n";
    for (int k = 1; k <= written; ++k) {
      const float value = k <= 3 ? 1.0f
                          : k <= 5
                              ? 0.0f
                              : 100.0f * static_cast<float>(version) +
                                    (1.2345f + static_cast<float>(version)) * static_cast<float>(k);
      char text[32];
      std::snprintf(text, sizeof text, format, value);
      values[k] = std::strtof(text, nullptr);
      bytes += std::string(text) + "\r\n";
    }
    return bytes;
  }

  // One write a line, `lineGapMs` apart; the last line in two writes `lastValuePauseMs` apart.
  void PlanWrites() {
    const WriterCase& c = Case();
    milliseconds at{0};
    if (c.empties) writes.push_back({0, at});
    std::size_t begin = 0;
    while (begin < newBytes.size()) {
      const std::size_t end = newBytes.find('\n', begin) + 1;
      if (end == newBytes.size() && c.lastValuePauseMs > 0) {
        writes.push_back({begin + (end - begin - 2) / 2, at});
        at += milliseconds(c.lastValuePauseMs);
      }
      writes.push_back({end, at});
      at += milliseconds(c.lineGapMs);
      begin = end;
    }
    writerDone = writes.back().at;
  }

  // The time of the write that brings the file to `bytes` of the new file: the old file's time
  // before the writer's first write.
  milliseconds WrittenAt(std::size_t bytes) const {
    if (bytes == 0 && !Case().empties) return -NextPass;
    for (const Write& w : writes) {
      if (w.end >= bytes) return w.at;
    }
    return writerDone;
  }
  // How many bytes of the new file stand in the file at `at`.
  std::size_t WrittenBy(milliseconds at) const {
    std::size_t bytes = 0;
    for (const Write& w : writes) {
      if (w.at <= at) bytes = w.end;
    }
    return bytes;
  }

  // The file holding the first `bytes` of the new file, as the writer leaves it, written in place.
  void Show(std::size_t bytes, ui::WallTime base) {
    std::string text = newBytes.substr(0, bytes);
    if (!Case().empties && bytes < oldBytes.size()) text += oldBytes.substr(bytes);
    const auto path = InputPath("LINK1", ".in");
    if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary).flush();
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << text;
    std::filesystem::resize_file(path, text.size());
    if (wholeSeconds) {
      wholeSeconds->SetTime(path, base + WrittenAt(bytes));
    } else {
      std::filesystem::last_write_time(path,
                                       std::chrono::file_clock::from_sys(base + WrittenAt(bytes)));
    }
  }

  const WriterCase& Case() const { return std::get<0>(GetParam()); }

  Taken TakenFile() const {
    if (state.LinkInput.Status(1) != 1) return Taken::Nothing;
    bool old = true, whole = true;
    for (int k = 1; k <= n; ++k) {
      const float v = link.LinkValues[k];
      const bool isOld = v == oldValues[k];
      const bool isNew = v == newValues[k] || (k >= firstOptional && v == 0.0f);
      if (!isOld && !isNew) return Taken::NeverWritten;
      old = old && isOld;
      whole = whole && isNew;
    }
    return whole ? Taken::NewFile : old ? Taken::OldFile : Taken::Mixed;
  }

  std::unique_ptr<WholeSecondFolder> wholeSeconds;
  int n = 0, firstOptional = 0;
  std::string oldBytes, newBytes;
  std::vector<float> oldValues, newValues;
  std::vector<Write> writes;
  milliseconds writerDone{0};
};

// A trial per byte boundary: the first look meets the file with exactly that many bytes written,
// and the display cycle goes on looking as the read pass asks it to, while the writer goes on
// (or, killed, never does).
TEST_P(InPlaceWriterTest, EveryFileTakenIsOneTheWriterWroteWhole) {
  const WriterCase& c = Case();
  std::vector<std::size_t> neverWritten, mixed, newNotTaken, oldTailTaken;
  // A whole new file is taken at the first look half a second after its writer is done. One
  // without its optional values is taken only when a second look finds it the same, and so is
  // one whose time, in whole seconds, may stand for a write later than its writer's last: at the
  // second look that finds the writer done.
  const bool wholeSecondTimes = std::get<1>(GetParam()) == FileTimes::WholeSeconds;
  const int looksToTake = c.optionalValues && !wholeSecondTimes ? 1 : 2;
  const milliseconds countedFrom = looksToTake == 1 ? writerDone + LookAgain : writerDone;
  // A writer that writes less than the file held leaves the old file's end after its last value:
  // that file is never taken.
  const bool oldTailLeft = !c.empties && newBytes.size() < oldBytes.size();
  for (std::size_t cut = 0; cut <= newBytes.size(); ++cut) {
    // Each trial begins a quarter of a second into a second, so that the writes of the first
    // half-second and the next share a second where times are kept in whole seconds.
    const ui::WallTime now = env.clock.Now();
    env.clock.Hold(1min + 250ms -
                   std::chrono::duration_cast<milliseconds>(
                       now - std::chrono::floor<std::chrono::seconds>(now)));
    const ui::WallTime base = env.clock.Now();
    PutQueue({"\"LINK1\",0,30,1,60"});
    link.InputLooks[1].forget();
    link.ValuesTaken.reset();
    link.LinkValues.fill(-7.0f);
    const milliseconds first = std::max(WrittenAt(cut), milliseconds{0});
    bool tookNeverWritten = false, tookMixed = false, tookNewFile = false;
    int looksAfterDone = 0;
    for (milliseconds at = first;;) {
      env.clock.Hold(std::chrono::duration_cast<milliseconds>(base + at - env.clock.Now()));
      const std::size_t shown = c.killed || at == first ? cut : WrittenBy(at);
      Show(shown, base);
      state.LinkInput.ClearStatus(1);
      Read_DDEFile(state, link);
      const Taken taken = TakenFile();
      tookNeverWritten = tookNeverWritten || taken == Taken::NeverWritten;
      tookMixed = tookMixed || taken == Taken::Mixed;
      tookNewFile = tookNewFile || (taken == Taken::NewFile && at >= writerDone);
      if (at >= countedFrom && shown == newBytes.size()) ++looksAfterDone;
      if (c.killed ? at >= first + KilledWatch : looksAfterDone == looksToTake) {
        if (!c.killed && !oldTailLeft && !tookNewFile) newNotTaken.push_back(cut);
        if (oldTailLeft && tookNewFile) oldTailTaken.push_back(cut);
        break;
      }
      at += InputRecheckIn(link).has_value() ? LookAgain : NextPass;
    }
    if (tookNeverWritten) neverWritten.push_back(cut);
    if (tookMixed) mixed.push_back(cut);
  }
  EXPECT_THAT(neverWritten, ::testing::IsEmpty())
      << neverWritten.size() << " cuts took a value never written whole, of " << newBytes.size() + 1
      << " cuts";
  EXPECT_THAT(mixed, ::testing::IsEmpty())
      << mixed.size() << " cuts took old and new values mixed, of " << newBytes.size() + 1
      << " cuts";
  EXPECT_THAT(newNotTaken, ::testing::IsEmpty());
  EXPECT_THAT(oldTailTaken, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, InPlaceWriterTest,
    ::testing::Combine(
        ::testing::Values(
            WriterCase{"EmptiedAllAtOnce", true, Fixed8, Fixed8, true, 0, 0, false},
            WriterCase{"EmptiedLineByLine", true, Fixed8, Fixed8, true, 100, 0, false},
            WriterCase{"EmptiedPausing600msInTheLastValue", true, Fixed8, Fixed8, false, 0, 600,
                       false},
            WriterCase{"EmptiedPausing1500msInTheLastValue", true, Fixed8, Fixed8, false, 0, 1500,
                       false},
            WriterCase{"EmptiedPausing5sInTheLastValue", true, Fixed8, Fixed8, false, 0, 5000,
                       false},
            WriterCase{"EmptiedPausing1500msInTheLastOptionalValue", true, Fixed8, Fixed8, true, 0,
                       1500, false},
            WriterCase{"EmptiedAndKilled", true, Fixed8, Fixed8, true, 0, 0, true},
            WriterCase{"EmptiedWithoutOptionalValuesAndKilled", true, Fixed8, Fixed8, false, 0, 0,
                       true},
            WriterCase{"OverwrittenAllAtOnce", false, Fixed8, Fixed8, true, 0, 0, false},
            WriterCase{"OverwrittenLineByLine", false, Fixed8, Fixed8, true, 200, 0, false},
            WriterCase{"OverwrittenWithNarrowerValues", false, Fixed8, "%.2f", true, 0, 0, false},
            WriterCase{"OverwrittenWithWiderValuesLineByLine", false, "%.2f", "%10.5f", true, 100,
                       0, false}),
        ::testing::Values(FileTimes::Fine, FileTimes::WholeSeconds)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) +
             (std::get<1>(info.param) == FileTimes::Fine ? "" : "WholeSecondTimes");
    });

}  // namespace
}  // namespace torve::processlink::testing
