/*
 * Supplies the local wall clock and a sleep that blocks the calling thread.
 */
#include "torve/library/LibraryContext.h"

#include <thread>

#include "torve/textio/DateTime.h"

namespace torve::library {

DateTime GET_DATE_TIME() {
  return textio::LocalNow();
}

void SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace torve::library
