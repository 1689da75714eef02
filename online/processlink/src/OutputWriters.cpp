#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "LinkInputFile.h"
#include "LinkKind.h"
#include "LinkOutputFile.h"
#include "OutputSet.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/LabBias.h"
#include "torve/online/Messages.h"
#include "torve/online/RunOutcome.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink {
namespace {

// The library skips every list value from -1000000 to -999999.98.
constexpr float NotWrittenMarker = -1000000.0f;

bool LinkIsOn(const online::OnlineState& state) {
  return state.LinkControl.IsOn(state.Queue.Index());
}

void ClearLabBiasChanged(online::OnlineState& state, const LinkState& link) {
  if (!common::TrimRight(link.Config.LabUpdateSwitchTag).empty())
    online::NoteLabUpdateCarried(state);
}

// The few values a standby plant or a failed cycle gets, in the order of the write part:
// the watchdog, then the status, then the service factor.
int ShortWriteCount(const LinkState& link, int status) {
  if (link.StandbyFlag == 1) return 1;
  if (status < 0) return 2;
  return 3;
}

// The link that did not carry the outputs, named by the link program of the interface file.
std::optional<online::OutputFailure> NotCarried(const LinkState& link, std::string cause) {
  return online::OutputFailure{common::Trim(link.Config.LinkProgram), std::move(cause)};
}

// Whether a write sends the few values of ShortWriteCount rather than the whole output set: a
// plant on standby, a status other than 0, or a message without the run's results.
bool ShortWrite(const LinkState& link, const PlantMessage& message) {
  return message.status != 0 || !message.results || link.StandbyFlag == 1;
}

std::optional<online::OutputFailure> WriteOutputsLnk(online::OnlineState& state, LinkState& link,
                                                     const PlantMessage& message) {
  if (!LinkIsOn(state)) return std::nullopt;
  if (!link.Library) return NotCarried(link, LibraryNotLoadedCause);
  const DcsTagConfig& c = link.Config;
  if (ShortWrite(link, message)) {
    const int count = ShortWriteCount(link, message.status);
    link.Library->WriteValue(c.WatchdogTag, static_cast<float>(WatchdogValue(link)));
    if (count >= 2) link.Library->WriteValue(c.AbortCodeTag, static_cast<float>(message.status));
    if (count >= 3) link.Library->WriteValue(c.ServiceFactorTag, message.serviceFactor);
    return std::nullopt;
  }
  const std::vector<OutputSlot> set = BuildOutputSet(state, link, message, false);
  std::vector<float> values(static_cast<std::size_t>(std::max(link.RegisteredWriteCount, 0L)) + 2,
                            0.0f);
  // A set larger than the registered list (the configuration changed since the registration)
  // is not sent.
  if (set.size() > values.size()) return NotCarried(link, UnregisteredOutputsCause);
  for (std::size_t n = 0; n < set.size(); ++n)
    values[n] = set[n].kind == SlotKind::NotWritten ? NotWrittenMarker : set[n].value;
  ClearLabBiasChanged(state, link);
  link.LinkWriteValues = std::move(values);
  if (link.Library->WriteValueList(link.LinkWriteValues.data()) == 0)
    return NotCarried(link, NoTagSetCause);
  return std::nullopt;
}

OpcValue OpcValueOf(const OutputSlot& slot) {
  switch (slot.kind) {
    case SlotKind::Status:
    case SlotKind::Code:
    case SlotKind::PredictionTime:
      return static_cast<std::int16_t>(slot.value);
    case SlotKind::NotWritten:
      return std::string("X");
    default:
      return slot.value;
  }
}

// Write item n is the link tag list entry ReadCount + n.
long WriteItemHandle(const LinkState& link, int n) {
  const int index = link.Counts.ReadCount + n;
  return index >= 0 && index <= LinkTagCapacity ? link.OpcItemHandles[index] : 0;
}

std::optional<online::OutputFailure> WriteOutputsOpc(online::OnlineState& state, LinkState& link,
                                                     const PlantMessage& message,
                                                     OpcModule* module) {
  if (!LinkIsOn(state)) return std::nullopt;
  if (!module) return NotCarried(link, OpcModuleMissingCause);
  if (ShortWrite(link, message)) {
    const int count = ShortWriteCount(link, message.status);
    module->WriteOne(static_cast<float>(WatchdogValue(link)), WriteItemHandle(link, 1));
    if (count >= 2) module->WriteOne(static_cast<float>(message.status), WriteItemHandle(link, 2));
    if (count >= 3) module->WriteOne(message.serviceFactor, WriteItemHandle(link, 3));
    return std::nullopt;
  }
  const std::vector<OutputSlot> set = BuildOutputSet(state, link, message, false);
  if (set.size() > OpcWriteCapacity) return NotCarried(link, UnregisteredOutputsCause);
  for (std::size_t n = 0; n < set.size(); ++n) link.OpcWriteValues[n + 1] = OpcValueOf(set[n]);
  ClearLabBiasChanged(state, link);
  const bool written = module->WriteAll(link.OpcWriteValues);
  link.OpcLastWrite = forms::Env().Clock().Now();
  if (!written && module->WritesOnTheirWay()) {
    return online::OutputFailure{common::Trim(link.Config.LinkProgram), module->WriteFailure(),
                                 online::MovesHeldBack::MovesOnTheirWay};
  }
  if (!written) {
    const std::string why = module->WriteFailure();
    return NotCarried(link, why.empty() ? OpcNotWrittenCause : why);
  }
  return std::nullopt;
}

// The OPC module of the link's kind; none for another kind of link.
OpcModule* OpcModuleOf(const LinkState& link) {
  switch (LinkKindOf(link.Config.LinkProgram)) {
    case LinkKind::RtpOpc:
      return link.RtpOpc;
    case LinkKind::WtOpc:
      return link.WtOpc;
    default:
      return nullptr;
  }
}

// Moves held back from a plant that nothing failed to write to, and why.
online::OutputFailure HeldBack(const LinkState& link, online::MovesHeldBack reason,
                               std::string found = {}) {
  return {common::Trim(link.Config.LinkProgram), std::move(found), reason};
}

// Whether the plant values the displayed controller's moves were computed from are past the
// input age limit now: the older of the values taken by the last complete read (as old as the
// link found them) and those held when the newest run called the library.
bool PlantValuesTooOld(const online::OnlineState& state, const LinkState& link) {
  const int q = state.Queue.Index();
  std::optional<std::chrono::steady_clock::time_point> inputs = state.RunCalledAt[q];
  if (link.ValuesTaken && link.ValuesTaken->entry == q) {
    const auto read = link.ValuesTaken->at - link.ValuesTaken->ageThen;
    if (!inputs || read < *inputs) inputs = read;
  }
  return inputs && forms::Env().Clock().Monotonic() - *inputs >
                       std::chrono::seconds(DataAgeLimitSeconds(state, q));
}

std::optional<online::OutputFailure> WriteByTransport(online::OnlineState& state, LinkState& link,
                                                      const PlantMessage& message) {
  switch (LinkKindOf(link.Config.LinkProgram)) {
    case LinkKind::RtpOpc:
      return WriteOutputsOpc(state, link, message, link.RtpOpc);
    case LinkKind::WtOpc:
      return WriteOutputsOpc(state, link, message, link.WtOpc);
    case LinkKind::Library:
      return WriteOutputsLnk(state, link, message);
    case LinkKind::LinkProgram:
      break;
  }
  // The file of a link switched off carries nothing meant for the plant.
  if (auto failure = WriteLinkOutputFile(state, link, message))
    return LinkIsOn(state) ? failure : std::nullopt;
  if (LinkIsOn(state) && link.StandbyFlag != 1) ClearLabBiasChanged(state, link);
  return std::nullopt;
}

// Why moves due now, with the link on and the plant not on standby, must not be written at all:
// the link input file is not taken (the plant stands behind no values), the values they were
// computed from are too old now, or no link program runs to carry the link output file (one that
// comes back would carry whatever moves the file holds).
std::optional<online::OutputFailure> MovesToHoldBack(const online::OnlineState& state,
                                                     const LinkState& link) {
  if (!link.InputNotTaken.empty()) {
    return HeldBack(link, online::MovesHeldBack::PlantValuesNotTaken, link.InputNotTaken);
  }
  if (PlantValuesTooOld(state, link)) {
    return HeldBack(link, online::MovesHeldBack::PlantValuesTooOld);
  }
  if (LinkKindOf(link.Config.LinkProgram) == LinkKind::LinkProgram && link.LinkProgramMissing) {
    return HeldBack(link, online::MovesHeldBack::LinkProgramDown);
  }
  return std::nullopt;
}

// Tells the plant the judgement of a run whose moves are held back or were not carried: the status
// and service factor its record keeps, and nothing of its results.
void TellHeldBack(online::OnlineState& state, LinkState& link, const online::OutputFailure& held) {
  const online::RunVerdict verdict = online::Judge({.heldBack = held.reason, .found = held.found});
  WriteByTransport(state, link, {verdict.status, verdict.serviceFactor, false});
}

}  // namespace

std::optional<online::OutputFailure> WriteOutputs(online::OnlineState& state, LinkState& link,
                                                  int status) {
  if (state.Queue.Index() < 1 || state.Queue.Index() > online::MaxQueueEntries) return std::nullopt;
  const bool moves = status == 0;
  if (moves && LinkIsOn(state) && link.StandbyFlag != 1) {
    if (const std::optional<online::OutputFailure> held = MovesToHoldBack(state, link)) {
      TellHeldBack(state, link, *held);
      return held;
    }
  }
  const std::optional<online::OutputFailure> failure =
      WriteByTransport(state, link, {status, state.Runs.ServiceFactor(state.Queue.Index())});
  // Moves an OPC server did not take within the pass claimed control with the factor sent among
  // them: the plant is told the run's own status and factor after them, as their own writes.
  if (moves && failure && failure->reason == online::MovesHeldBack::OutputsNotCarried &&
      OpcModuleOf(link) != nullptr)
    TellHeldBack(state, link, *failure);
  if (failure || !moves) return failure;
  // Written, and still at no plant; in PREDICT a link switched off is meant to carry nothing.
  if (!LinkIsOn(state)) {
    if (state.Queue.PredictFlag(state.Queue.Index()) == 1) return std::nullopt;
    return online::OutputFailure{online::LinkSwitchTarget, {}, online::MovesHeldBack::LinkOff};
  }
  if (link.StandbyFlag == 1) return HeldBack(link, online::MovesHeldBack::PlantStandby);
  return std::nullopt;
}

std::optional<online::OutputFailure> SettleMovesOnTheirWay(LinkState& link) {
  OpcModule* module = OpcModuleOf(link);
  if (!module) return NotCarried(link, OpcModuleMissingCause);
  if (module->SettleWritesOnTheirWay()) return std::nullopt;
  const std::string why = module->WriteFailure();
  return NotCarried(link, why.empty() ? OpcNotWrittenCause : why);
}

bool MovesOnTheirWayAnswered(const LinkState& link) {
  const OpcModule* module = OpcModuleOf(link);
  return module == nullptr || module->WritesOnTheirWayEnded();
}

bool AwaitMovesOnTheirWay(LinkState& link) {
  OpcModule* module = OpcModuleOf(link);
  return module == nullptr || module->AwaitWritesOnTheirWay();
}

}  // namespace torve::processlink
