#pragma once
// The ordered output set of the displayed controller, slot for slot in the order of the write
// part of the link tag list, with the kind of each slot that decides how a transport carries it.

#include <string>
#include <vector>

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

enum class SlotKind {
  Watchdog,        // the watchdog value, 1 or 0
  Status,          // the cycle's status code
  Single,          // a single-precision value
  Code,            // an acknowledgement or setpoint status code
  PredictionTime,  // one of the 15 prediction times
  ProgramVersion,  // the program's version, major "." minor and revision
  LinkVersion,     // the link program's version (link output file only)
  NotWritten,      // a slot not written this time ("X")
};

// What one write tells the plant: the status code, the service factor sent with it, and whether
// the run's results go with them. A run whose moves are held back tells its status and factor
// alone.
struct PlantMessage {
  int status = 0;
  float serviceFactor = 0.0f;
  bool results = true;
};

struct OutputSlot {
  SlotKind kind;
  float value = 0;
  std::string text;  // the two versions
};

// 1, or 0 when the watchdog option is "ALT " and the plant echoed 1, so that the written value
// alternates from cycle to cycle.
int WatchdogValue(const LinkState& link);

// The output set carrying `message`; the link program's version slot only for the link output
// file. A value that is not finite, and a new setpoint outside its MV's limits (other than one on
// its way back into them from the present setpoint), is a slot not written, with its setpoint
// status. Without the results every slot after the service factor is one not written, so the set
// keeps its length and order. The displayed controller must be queued (QueueIndex 1..50).
std::vector<OutputSlot> BuildOutputSet(const online::OnlineState& state, const LinkState& link,
                                       const PlantMessage& message, bool forOutputFile);

// The program's version as the output set sends it ("6.11" for version 6.1.1).
std::string ProgramVersionText();

}  // namespace torve::processlink
