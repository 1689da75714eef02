#include "torve/library/LibraryContext.h"

#include <thread>

#include "torve/textio/DateTime.h"

namespace torve::library {

DateTime GET_DATE_TIME() {
  const textio::DateTimeFields now = textio::LocalFields(std::chrono::system_clock::now());
  DateTime t;
  t.year = static_cast<std::int16_t>(now.year);
  t.month = static_cast<std::int16_t>(now.month);
  t.day = static_cast<std::int16_t>(now.day);
  t.hour = static_cast<std::int16_t>(now.hour);
  t.minute = static_cast<std::int16_t>(now.minute);
  t.second = static_cast<std::int16_t>(now.second);
  t.hundredths = static_cast<std::int16_t>(now.hundredths);
  return t;
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace torve::library
