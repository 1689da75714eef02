// Looks at a file that prove it quiet, or do not: the first look counts only when the file
// system's clock had passed the time of the version it saw before the look (on whole-second times:
// that version's second had ended), and a look half a second or more after it must find the same
// version and text. The file put aside by a rename is read again by the same rule.

#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "torve/processlink/QuietLooks.h"

namespace torve::processlink::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using namespace std::chrono_literals;

// One look: when it was made (from the start of a second, on the monotonic clock and the machine's
// alike), the file system's time just before it (none when it could not be told), and the
// version's time and text it found.
struct Look {
  int atMs;
  std::optional<int> fileSystemMs;
  int versionMs;
  const char* text;
};

struct QuietCase {
  const char* label;
  std::vector<Look> looks;
  std::optional<std::size_t> provedAt;  // the first look that proves the file quiet
};

void PrintTo(const QuietCase& c, std::ostream* out) {
  *out << c.label;
}

// The start of a whole second: the looks and versions of each case are dated from it.
const system_clock::time_point Second{std::chrono::seconds(1'800'000'000)};

class QuietLooksTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietLooksTest, ProvesQuietOnlyFromALookAfterTheLastPossibleWrite) {
  const QuietCase& c = GetParam();
  const std::chrono::steady_clock::time_point start{};
  std::optional<InputFileLooks::SeenVersion> seen;
  std::optional<std::size_t> provedAt;
  for (std::size_t k = 0; k < c.looks.size() && !provedAt; ++k) {
    const Look& l = c.looks[k];
    std::optional<online::FileSystemClockReading> clock;
    if (l.fileSystemMs)
      clock = {Second + milliseconds(*l.fileSystemMs), Second + milliseconds(l.atMs)};
    const VersionLook look{
        {Second + milliseconds(l.versionMs), 120, 7}, l.text, start + milliseconds(l.atMs), clock};
    if (ProvesQuiet(seen, look)) provedAt = k;
  }
  EXPECT_EQ(provedAt, c.provedAt);
}

// Whole-second versions are dated 0 (written within second 0); a file system keeping whole
// seconds gives a look's time cut to its second.
INSTANTIATE_TEST_SUITE_P(
    Looks, QuietLooksTest,
    ::testing::Values(
        // A writer that puts back the bytes already there leaves version and text alone: looks
        // within the version's second prove nothing, the first after it counts.
        QuietCase{
            "WholeSecondLooksInsideTheVersionsSecond",
            {{0, 0, 0, "mix"}, {500, 0, 0, "mix"}, {1000, 1000, 0, "mix"}, {1500, 1000, 0, "mix"}},
            3},
        QuietCase{
            "WholeSecondFirstLookAfterTheSecondEnded", {{0, 1000, 0, "a"}, {500, 1000, 0, "a"}}, 1},
        QuietCase{"SecondLookTooSoon", {{0, 1000, 0, "a"}, {499, 1000, 0, "a"}}, std::nullopt},
        QuietCase{"TextChangedUnderTheSameVersion",
                  {{0, 1000, 0, "a"}, {500, 1000, 0, "b"}, {1000, 1000, 0, "b"}},
                  2},
        QuietCase{"VersionChanged",
                  {{0, 1000, 0, "a"}, {500, 2000, 1000, "a"}, {1000, 2000, 1000, "a"}},
                  2},
        // Fine times: the file system's clock at the very time of the write (its clock ticks
        // coarser than its times) proves nothing; past it, the look counts.
        QuietCase{"FineTimeLookAtTheWritesTick",
                  {{0, 300, 300, "a"}, {500, 800, 300, "a"}, {1000, 1300, 300, "a"}},
                  2},
        QuietCase{"FineTimeLookAfterTheWrite", {{0, 301, 300, "a"}, {500, 801, 300, "a"}}, 1},
        // A file dated ahead of the file system's clock (set by its writer) waits for that clock.
        QuietCase{"DatedAheadOfTheFileSystemsClock",
                  {{0, 0, 5000, "a"},
                   {500, 0, 5000, "a"},
                   {5500, 5000, 5000, "a"},
                   {6000, 6000, 5000, "a"},
                   {6500, 6000, 5000, "a"}},
                  4},
        QuietCase{
            "NoFileSystemTime",
            {{0, std::nullopt, 0, "a"}, {500, std::nullopt, 0, "a"}, {5000, std::nullopt, 0, "a"}},
            std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// When a look that did not count is followed by one that can: the file system's clock read at a
// look made `machineMs` into the second, `fileMs` (whole seconds on a file system keeping them),
// for a version dated `versionMs`; the look is due `due` after the one that did not count.
struct CountsFromCase {
  const char* label;
  int fileMs;
  int machineMs;
  int versionMs;
  milliseconds due;
};

void PrintTo(const CountsFromCase& c, std::ostream* out) {
  *out << c.label;
}

class CountsFromTest : public ::testing::TestWithParam<CountsFromCase> {};

TEST_P(CountsFromTest, ALookWaitsJustPastTheLastPossibleWrite) {
  const CountsFromCase& c = GetParam();
  const std::chrono::steady_clock::time_point at{std::chrono::hours(5)};
  const VersionLook look{{Second + milliseconds(c.versionMs), 120, 7},
                         "a",
                         at,
                         online::FileSystemClockReading{Second + milliseconds(c.fileMs),
                                                        Second + milliseconds(c.machineMs)}};
  EXPECT_EQ(CountsFrom(look) - at, c.due);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CountsFromTest,
    ::testing::Values(
        // Whole seconds: the version's second ends 700 ms, or 50 ms, after the look.
        CountsFromCase{"WholeSecondEarlyInTheSecond", 0, 300, 0, 700ms + PastTheWriteMargin},
        CountsFromCase{"WholeSecondLateInTheSecond", 0, 950, 0, 50ms + PastTheWriteMargin},
        // The machine's clock read just past the second the file system gave: its end is due now.
        CountsFromCase{"WholeSecondEndedByTheMachinesClock", 0, 1000, 0, PastTheWriteMargin},
        // Fine times: the file system's clock ticks past the write within its tick.
        CountsFromCase{"FineTimeAtTheWritesTick", 300, 302, 300, PastTheWriteMargin},
        CountsFromCase{"AlreadyAfterTheLastWrite", 1000, 1300, 0, 0ms},
        // What the clocks cannot tell is looked at again half a second on: a file system whose
        // clock reads another second than the machine's, a version dated seconds ahead.
        CountsFromCase{"FileSystemClockOfItsOwn", -3000, 300, -3000, LookAgainDelay},
        CountsFromCase{"DatedAhead", 0, 300, 5000, LookAgainDelay}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FileSystemClockUnreadTest, ALookLooksAgainHalfASecondOn) {
  const std::chrono::steady_clock::time_point at{std::chrono::hours(5)};
  EXPECT_EQ(CountsFrom({{Second, 120, 7}, "a", at, std::nullopt}) - at, LookAgainDelay);
}

}  // namespace
}  // namespace torve::processlink::testing
