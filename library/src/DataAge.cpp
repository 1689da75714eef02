/*
 * Tells whether a stored time stamp is recent enough to use. Both dates become day numbers, so
 * that a stamp from yesterday can be compared across midnight, month ends and year ends; anything
 * else is too old.
 */
#include "torve/library/DataAge.h"

namespace torve::library {

std::int32_t DayNumber(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day
  // last: 29 February 2024 gives 739388 and 1 March 2024 gives 739389.
  const int y = month > 2 ? year : year - 1;
  const int m = month > 2 ? month : month + 12;
  // Integer parts by truncation, in double as the formula's reals.
  const auto a = static_cast<std::int32_t>(static_cast<double>(y) / 100.0);
  return static_cast<std::int32_t>(365.25 * y) + static_cast<std::int32_t>(30.6001 * (m + 1)) +
         day + 2 - a + static_cast<std::int32_t>(static_cast<double>(a) / 4.0);
}

std::int32_t DataAge(std::int32_t intervalSeconds, const DateTime& stored, const DateTime& now) {
  const std::int32_t storedDay = DayNumber(stored.year, stored.month, stored.day);
  const std::int32_t today = DayNumber(now.year, now.month, now.day);
  const std::int64_t storedSeconds = stored.hour * 3600 + stored.minute * 60 + stored.second;
  const std::int64_t nowSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  std::int64_t age;
  if (storedDay == today) {
    age = nowSeconds - storedSeconds;
  } else if (storedDay == today - 1) {
    // Stored 23:59:30 and now 00:00:30 gives 30 + 86400 - 86370 = 60 seconds.
    age = nowSeconds + 86400 - storedSeconds;
  } else {
    return 1;
  }
  return age <= 3 * static_cast<std::int64_t>(intervalSeconds) ? 0 : 1;
}

std::int32_t CHECK_DATA_AGE(const LibraryContext& ctx, std::int32_t intervalSeconds,
                            const DateTime& stored) {
  return DataAge(intervalSeconds, stored, ctx.clock());
}

}  // namespace torve::library
