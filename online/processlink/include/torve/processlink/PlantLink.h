#pragma once
// The process link at run time: the read pass over the online queue, the mapping of a read onto
// the displayed controller, and the writing of its outputs through the kind of link of the
// interface file.

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// Reads every queue entry whose link switch is not "OFF" through the link LinkProgram names,
// turns the plant's master, PRED/CONTROL and standby switches and the watchdog echo of each
// complete read into queue requests, WatchdogEcho and StandbyFlag, maps the displayed entry's
// complete read onto the displayed controller (Link_Values) and writes the queue file once when
// a request changed it. An entry is served only by a complete fresh read of its own: a link
// input file of another entry gives its header and five switches; the library's and the OPC
// modules' values belong to the displayed controller they were registered for. A link input file
// found short or damaged is not waited for: it gives nothing until a later pass reads it complete,
// and one still incomplete 5 s after it was first seen so asks for the stop and, for the
// displayed entry, is said in the banner until a complete one is read.
void Read_DDEFile(online::OnlineState& state, LinkState& link);

// While a link input file that a read pass did not take (short, damaged, not yet quiet) was first
// seen so less than 5 s ago, it is read again soon: in how long the soonest of the entries' looks
// again is to come, when a look can next tell more of the version it saw (half a second after a
// look that counts, just after the file system's clock has passed the last write of a version
// seen too soon). Nothing when no look again is due.
std::optional<std::chrono::milliseconds> InputRecheckIn(const LinkState& link);

// Entry `entry`'s last read no longer counts as a whole input taken from the plant: asked when a
// link library whose communication was stopped is shown off, so that nothing reads its frozen
// values.
void ForgetInputTaken(online::LinkInputState& input, int entry);

// Maps link.LinkValues onto the displayed controller: every attribute whose plant tag is set.
// Nothing when the controller is not queued or its link switch is "OFF".
void Link_Values(online::OnlineState& state, LinkState& link);

// Keeps a script's value of misc tag `tag` (SET_MISCTAG) with the plant's values, for the link's
// outputs to write back to the plant and the history to record.
void KeepScriptMiscTag(online::MiscTagValues& tags, int tag, float value);

// Sends the displayed controller's outputs with the cycle's status code (-99 from the link
// switch and the exit, which set the link switch "OFF" first) through the link library, an OPC
// module or the link output file <NAME>.out. Returns the file or the link, what it found and
// why when the values meant for the plant did not reach it: the link
// output file cannot be written, the link library or OPC module is missing, the library holds no
// tag set, the outputs outnumber the write tags, or an OPC module did not write every item; moves
// an OPC module had not written within the pass's wait are MovesOnTheirWay, until
// SettleMovesOnTheirWay tells what became of them.
// Nothing is returned while the link switch is "OFF". Moves of status 0 whose link input file is
// not taken, whose plant values are past the input age limit, or whose link program is not
// running are held back before anything is written: the plant is told the status and service
// factor of the held-back run's judgement (online::Judge) and nothing of its results.
std::optional<online::OutputFailure> WriteOutputs(online::OnlineState& state, LinkState& link,
                                                  int status);

// What became of the moves the last WriteOutputs left on their way to an OPC module, asked once:
// nothing when the module wrote each of them, else the module and why not (not answered within
// the pass while they are still on their way, or the module gone).
std::optional<online::OutputFailure> SettleMovesOnTheirWay(LinkState& link);
// True once the moves the last WriteOutputs left on their way to an OPC module have an answer,
// or when none are on their way.
bool MovesOnTheirWayAnswered(const LinkState& link);
// Waits for the answer of the moves the last WriteOutputs left on their way to an OPC module, at
// most until their calls' limit has passed; true once they have it, or when none are on their
// way.
bool AwaitMovesOnTheirWay(LinkState& link);

// The process link of the online program over one state and one link state.
class PlantLink : public online::ProcessLink {
 public:
  // Both must outlive this object.
  PlantLink(online::OnlineState& state, LinkState& link) : state_(state), link_(link) {}
  void Read_DDEFile() override { processlink::Read_DDEFile(state_, link_); }
  std::optional<online::OutputFailure> WriteOutputs(int status) override {
    return processlink::WriteOutputs(state_, link_, status);
  }
  std::optional<online::OutputFailure> SettleMovesOnTheirWay() override {
    return processlink::SettleMovesOnTheirWay(link_);
  }
  bool MovesOnTheirWayAnswered() const override {
    return processlink::MovesOnTheirWayAnswered(link_);
  }
  bool AwaitMovesOnTheirWay() override { return processlink::AwaitMovesOnTheirWay(link_); }
  bool LabModelOption() const override { return link_.Config.LabModelOption; }
  std::optional<std::chrono::milliseconds> InputRecheckIn() const override {
    return processlink::InputRecheckIn(link_);
  }

 private:
  online::OnlineState& state_;
  LinkState& link_;
};

}  // namespace torve::processlink
