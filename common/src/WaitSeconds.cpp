#include "torve/common/Helpers.h"
#include "torve/textio/DateTime.h"

namespace torve::common {
namespace {

constexpr float SecondsPerDay = 86400.0f;
// How long one pass of the wait lets events run before it looks at the time again.
constexpr ui::Milliseconds WaitTick{10};

float SecondsSinceMidnight(const ui::Clock& clock) {
  const textio::DateTimeFields t = textio::LocalFields(clock.Now());
  return static_cast<float>(t.hour * 3600 + t.minute * 60 + t.second) +
         static_cast<float>(t.hundredths) / 100.0f;
}

}  // namespace

void WaitSeconds(ui::Clock& clock, float seconds) {
  const float start = SecondsSinceMidnight(clock);
  float elapsed = 0.0f;
  while (!(elapsed > seconds)) {
    clock.Wait(WaitTick);
    if (clock.WaitsCutShort()) return;
    elapsed = SecondsSinceMidnight(clock) - start;
    if (elapsed < 0.0f) elapsed += SecondsPerDay;
  }
}

}  // namespace torve::common
