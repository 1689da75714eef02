/*
 * Keeps the activity log newest first: entry 1 is the latest, and passes read it as the record's
 * holder.
 */
#include "torve/console/ActivityLog.h"

#include <algorithm>

namespace torve::console {

void WriteActivity(ActivityLogTable& log, const std::string& activity, const std::string& time) {
  // Runs from the back because the ranges overlap; the last entry drops out and entry 0 is
  // untouched.
  std::move_backward(log.begin() + 1, log.end() - 1, log.end());
  log[1] = {activity, time};
}

}  // namespace torve::console
