#include <gtest/gtest.h>

#include "torve/library/DataAge.h"

namespace torve::library {
namespace {

DateTime At(int y, int mo, int d, int h, int mi, int s) {
  DateTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

TEST(DataAge, Cases) {
  struct Row {
    const char* what;
    DateTime stored, now;
    int interval;
    std::int32_t result;
  };
  const Row rows[] = {
      {"across midnight, 60 s old, 3 x 20 s allowed", At(2026, 5, 6, 23, 59, 30),
       At(2026, 5, 7, 0, 0, 30), 20, 0},
      {"across midnight, 60 s old, 3 x 19 s allowed", At(2026, 5, 6, 23, 59, 30),
       At(2026, 5, 7, 0, 0, 30), 19, 1},
      {"28 February to 1 March", At(2026, 2, 28, 23, 59, 50), At(2026, 3, 1, 0, 0, 10), 60, 0},
      {"29 February of a leap year to 1 March", At(2028, 2, 29, 23, 59, 50),
       At(2028, 3, 1, 0, 0, 10), 60, 0},
      {"28 February of a leap year is two days before 1 March", At(2028, 2, 28, 23, 59, 50),
       At(2028, 3, 1, 0, 0, 10), 60, 1},
      {"31 December to 1 January", At(2025, 12, 31, 23, 59, 50), At(2026, 1, 1, 0, 0, 10), 60, 0},
      {"two days old", At(2026, 5, 5, 12, 0, 0), At(2026, 5, 7, 12, 0, 0), 86400, 1},
      {"dated tomorrow", At(2026, 5, 8, 0, 0, 0), At(2026, 5, 7, 23, 59, 59), 60, 1},
      {"later today counts as fresh", At(2026, 5, 7, 12, 0, 10), At(2026, 5, 7, 12, 0, 0), 60, 0},
      {"same day, just too old", At(2026, 5, 7, 11, 56, 59), At(2026, 5, 7, 12, 0, 0), 60, 1},
      {"same day, exactly three intervals", At(2026, 5, 7, 11, 57, 0), At(2026, 5, 7, 12, 0, 0), 60,
       0},
  };
  for (const Row& r : rows) EXPECT_EQ(DataAge(r.interval, r.stored, r.now), r.result) << r.what;
}

TEST(DataAge, ConsecutiveDayNumbers) {
  struct Row {
    DateTime before, after;
  };
  const Row rows[] = {{At(2026, 2, 28, 0, 0, 0), At(2026, 3, 1, 0, 0, 0)},
                      {At(2025, 12, 31, 0, 0, 0), At(2026, 1, 1, 0, 0, 0)},
                      {At(2000, 2, 29, 0, 0, 0), At(2000, 3, 1, 0, 0, 0)},
                      {At(2026, 4, 30, 0, 0, 0), At(2026, 5, 1, 0, 0, 0)}};
  for (const Row& r : rows) {
    EXPECT_EQ(DayNumber(r.after.year, r.after.month, r.after.day),
              DayNumber(r.before.year, r.before.month, r.before.day) + 1)
        << r.after.year << "/" << r.after.month << "/" << r.after.day;
  }
}

TEST(DataAge, UsesTheContextClock) {
  LibraryContext ctx;
  ctx.clock = [] { return At(2026, 5, 7, 0, 0, 30); };
  EXPECT_EQ(CHECK_DATA_AGE(ctx, 20, At(2026, 5, 6, 23, 59, 30)), 0);
  EXPECT_EQ(CHECK_DATA_AGE(ctx, 19, At(2026, 5, 6, 23, 59, 30)), 1);
}

}  // namespace
}  // namespace torve::library
