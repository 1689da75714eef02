// Date_Time texts, minute and day differences on the local clock.
#include <gtest/gtest.h>

#include "torve/history/HistoryTime.h"

namespace torve::history {
namespace {

TEST(HistoryTime, StampsReadAndWriteBack) {
  // Among them are a leap day and the last second of a year.
  for (const char* text : {"2026-03-05 08:00:00", "1999-12-31 23:59:59", "2024-02-29 00:00:01"}) {
    const auto seconds = ParseStamp(text);
    ASSERT_TRUE(seconds) << text;
    EXPECT_EQ(StampText(*seconds), text);
  }
  // These fail in different ways: too few fields, a day the month lacks, hour 24, and a character
  // after the seconds.
  for (const char* bad : {"", "2026-03-05", "2026-02-30 08:00:00", "2026-03-05 24:00:00",
                          "2026-03-05 08:00:00x", "yesterday"}) {
    EXPECT_FALSE(ParseStamp(bad)) << bad;
  }
  EXPECT_EQ(*ParseStamp("1970-01-01 00:01:00"), 60);
  // A count below 0 must round down to the day before; rounding toward zero would leave it on
  // 1970-01-01 with a negative time.
  EXPECT_EQ(StampText(-1), "1969-12-31 23:59:59");
}

TEST(HistoryTime, DifferencesCountBoundariesPassed) {
  struct Case {
    const char* from;
    const char* to;
    long long minutes, days;
  };
  // One second across midnight counts as a minute and a day, while 59 seconds within one minute
  // count as nothing. Going back 30 seconds over a boundary gives -1. The year's 365 days of 1440
  // minutes make 525600.
  const Case cases[] = {
      {"2026-03-05 08:00:59", "2026-03-05 08:01:00", 1, 0},
      {"2026-03-05 08:00:00", "2026-03-05 08:00:59", 0, 0},
      {"2026-03-05 08:01:00", "2026-03-05 08:00:30", -1, 0},
      {"2026-03-04 23:59:59", "2026-03-05 00:00:00", 1, 1},
      {"2025-03-05 08:00:00", "2026-03-05 08:00:00", 525600, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MinutesBetween(*ParseStamp(c.from), *ParseStamp(c.to)), c.minutes) << c.from;
    EXPECT_EQ(DaysBetween(*ParseStamp(c.from), *ParseStamp(c.to)), c.days) << c.from;
  }
}

}  // namespace
}  // namespace torve::history
