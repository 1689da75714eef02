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

// One look: when it was made (monotonic, from the first), the file system's time just before it
// (none when it could not be told), and the version's time and text it found.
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
    std::optional<system_clock::time_point> fileSystemNow;
    if (l.fileSystemMs) fileSystemNow = Second + milliseconds(*l.fileSystemMs);
    const VersionLook look{{Second + milliseconds(l.versionMs), 120, 7},
                           l.text,
                           start + milliseconds(l.atMs),
                           fileSystemNow};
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

}  // namespace
}  // namespace torve::processlink::testing
