#include "torve/library/LibraryContext.h"

#include <ctime>
#include <thread>

namespace torve::library {

DateTime GET_DATE_TIME() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          now.time_since_epoch()).count() % 1000;
  DateTime t;
  t.year = static_cast<std::int16_t>(local.tm_year + 1900);
  t.month = static_cast<std::int16_t>(local.tm_mon + 1);
  t.day = static_cast<std::int16_t>(local.tm_mday);
  t.hour = static_cast<std::int16_t>(local.tm_hour);
  t.minute = static_cast<std::int16_t>(local.tm_min);
  t.second = static_cast<std::int16_t>(local.tm_sec);
  t.hundredths = static_cast<std::int16_t>(millis / 10);
  return t;
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace torve::library
