#pragma once
// What the online program asks of the plant, and what it is told when outputs did not reach it.

#include <chrono>
#include <optional>
#include <string>

#include "torve/online/RunOutcome.h"

namespace torve::online {

// Outputs that did not reach the plant: where they were going (the link output file, the link
// library, an OPC module, the link switch), why as the run's outcome knows it, and what the link
// found there in words (its answer to a write, the link input file and why it was not taken);
// empty when the reason says it all. The run's judgement (Judge) makes the cause of it.
struct OutputFailure {
  std::string target;
  std::string found;
  MovesHeldBack reason = MovesHeldBack::OutputsNotCarried;
  bool operator==(const OutputFailure&) const = default;
};

// The process link: the one way the online program reaches the plant. The scheduler's and the
// display cycle's passes call it through OnlineHooks::Link; the program's link, PlantLink
// (online/processlink), implements it: its read pass (ReadPass.cpp) reads the plant input of each
// linked entry through the link kind the interface file names (the link input file, the link
// library, an OPC module), and its writers (OutputWriters.cpp) send the outputs the same way.
class ProcessLink {
 public:
  virtual ~ProcessLink() = default;
  // Reads the plant values of every linked queue entry, turns the plant's switches into queue
  // requests and maps the displayed controller's values onto it.
  virtual void Read_DDEFile() = 0;
  // Sends the current controller's outputs with the cycle's status code (-99 at exit). With status
  // 0, returns why the moves did not reach the plant (a failed write, the link switched off, the
  // plant in standby, the link program not running, plant values past the input age limit);
  // nothing when they reached it. With another status, only a failed write is returned.
  virtual std::optional<OutputFailure> WriteOutputs(int status) = 0;
  // What became of the moves the last WriteOutputs left on their way (MovesOnTheirWay), asked
  // once: nothing when they reached the plant, else why not. Moves still on their way count as
  // not carried; what comes of them later is no other run's.
  virtual std::optional<OutputFailure> SettleMovesOnTheirWay() { return OutputFailure{}; }
  // True once the moves the last WriteOutputs left on their way have an answer (written, refused
  // or failed), or when none are on their way.
  virtual bool MovesOnTheirWayAnswered() const { return true; }
  // Waits, letting window events run, for the answer of the moves the last WriteOutputs left on
  // their way, at most until their calls' limit has passed: they are judged by their own answer,
  // not by what began meanwhile. True once they have it, or when none are on their way.
  virtual bool AwaitMovesOnTheirWay() { return MovesOnTheirWayAnswered(); }
  // True while the interface file read last asks for the lab-sample bias update of the CVs.
  virtual bool LabModelOption() const { return false; }
  // While a plant input found incomplete is to be looked at again soon, in how long: the display
  // cycle then comes back that soon (about a second at most) instead of a link period, rather than
  // wait in its pass. Nothing while no look again is due.
  virtual std::optional<std::chrono::milliseconds> InputRecheckIn() const { return std::nullopt; }
};

}  // namespace torve::online
