#pragma once
// Restoring the controller's memory from the state file (internal to the process-data reader).

#include <cstdint>
#include <string_view>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

enum class RestoreResult {
  kRestored,     // held values, predictions, plan and lab values carried on
  kNotRestored,  // no file, unreadable date or time lines, or (online) too old: nothing changed
  kBrokeOff,     // the file ended or a record was unreadable after it opened (logged ".TVS");
                 // what was restored before stays
};

// Reads the state file and applies the carry-over rules: bad values stand in by their last good
// held ones, a reset CV restarts its prediction from its value, a calculated CV takes its
// prediction (with a new lab bias added), an analyzer without a new value is marked -1.
RestoreResult RestoreState(const LibraryContext& ctx, ControllerCommon& cc,
                           std::string_view stateFile, std::int32_t mode,
                           std::int32_t intervalSeconds);

}  // namespace torve::library
