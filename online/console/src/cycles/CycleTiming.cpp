#include "torve/console/CycleTiming.h"

#include <algorithm>
#include <cmath>

#include "torve/console/ControllerModes.h"
#include "torve/textio/DateTime.h"

namespace torve::console {
namespace {

constexpr float MinimumPause = 2.0f;  // seconds
constexpr int MaximumLinkPeriod = 60;
constexpr int DefaultLinkPeriod = 20;

}  // namespace

double SecondsSinceMidnight(ui::WallTime when) {
  const textio::DateTimeFields t = textio::LocalFields(when);
  return static_cast<double>(t.hour * 3600 + t.minute * 60 + t.second) + t.hundredths / 100.0;
}

float PassSeconds(std::chrono::steady_clock::time_point start,
                  std::chrono::steady_clock::time_point end) {
  return std::chrono::duration<float>(end - start).count();
}

int ControlInterval(int schedulerTick, float passSeconds) {
  const float seconds = std::max(static_cast<float>(schedulerTick) - passSeconds, MinimumPause);
  return static_cast<int>(std::lround(seconds * 1000.0f));
}

int DisplayInterval(int linkPeriod, float passSeconds) {
  // A period outside the link frequency's range would otherwise leave the timer on whatever the
  // last pass armed, which every such pass shortens by its own length.
  const int period = linkPeriod >= MinimumLinkPeriod && linkPeriod <= MaximumLinkPeriod
                         ? linkPeriod
                         : DefaultLinkPeriod;
  const float interval =
      std::max(static_cast<float>(period * 1000) - passSeconds * 1000.0f, MinimumPause * 1000.0f);
  return static_cast<int>(std::lround(interval));
}

DisplayArming NextDisplayArming(int untilRegularMs, std::optional<int> recheckInMs) {
  // A timer armed for 0 ms would not fire at all: a regular pass already due comes at once.
  const int untilRegular = std::max(untilRegularMs, 1);
  if (recheckInMs && *recheckInMs < untilRegular) return {true, std::max(*recheckInMs, 1)};
  return {false, untilRegular};
}

bool DisplayMayWaitAgain(int waits, int displayIntervalMs) {
  return static_cast<float>(waits) < 1.5f * static_cast<float>(displayIntervalMs) / 1000.0f;
}

}  // namespace torve::console
