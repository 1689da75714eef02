#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "LinkInputFile.h"
#include "LinkKind.h"
#include "opc/OpcValues.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/online/RunEvents.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink {
namespace {

// Link indexes of the switch tags, the first five of the read part.
constexpr int MasterIndex = 1;
constexpr int WatchdogIndex = 2;
constexpr int PredControlIndex = 3;
constexpr int StandbyIndex = 5;
constexpr int SwitchCount = 5;

enum class EntryRead {
  NoData,    // no fresh data: LinkFileTime emptied
  NoRead,    // nothing read this pass: LinkFileTime kept
  Unopened,  // the file kept failing to open
  Short,     // the file stayed incomplete past its limit: a stop is asked for
  Complete,
};

using SwitchValues = std::array<float, SwitchCount + 1>;  // by link index 1..5
using SwitchFlags = std::array<bool, SwitchCount + 1>;

struct EntryResult {
  EntryRead outcome = EntryRead::NoRead;
  online::FileVersionSlot time;
  SwitchValues switches{};  // of a complete read
  SwitchFlags bad{};        // the switches whose value was bad
  // Set when an OPC read failed: the reason a connect was refused, or empty.
  std::optional<std::string> opcDown{};
  std::filesystem::path file{};  // the link input file that stayed incomplete
  std::string reason{};          // why it stayed incomplete, said after its path; may be empty
};

SwitchValues SwitchesOf(const LinkState& link) {
  SwitchValues values{};
  std::copy_n(link.LinkValues.begin(), values.size(), values.begin());
  return values;
}

SwitchFlags BadSwitchesOf(const LinkState& link) {
  SwitchFlags bad{};
  std::copy_n(link.LinkValueBad.begin(), bad.size(), bad.begin());
  return bad;
}

// A bad master switch asks for nothing; a bad PRED/CONTROL switch changes no mode.
struct Switches {
  std::optional<int> master = 0;
  std::optional<int> predControl = 1;
};

void Debug(const LinkState& link, const char* text) {
  if (link.ShowDebug) link.ShowDebug(text);
}

online::FileVersionSlot Now() {
  return online::FileVersion{forms::Env().Clock().Now(), 0, 0};
}

bool IsDisplayed(const online::OnlineState& state, int entry) {
  return entry == state.Queue.Index();
}

// The library's read tags, tag 0 first, land at link indexes 1 upwards. A read that the library
// refuses (no tag set) moves nothing.
EntryResult ReadLibrary(online::OnlineState& state, LinkState& link, int entry) {
  if (!link.Library || !IsDisplayed(state, entry) ||
      common::TrimRight(link.RegisteredName) != common::TrimRight(state.Queue.Name(entry)))
    return {};
  std::vector<float> read(LinkTagCapacity + 1, 0.0f);
  if (link.Library->ReadValueList(read.data()) == 0) return {};
  std::copy(read.begin(), read.end() - 1, link.LinkValues.begin() + 1);
  link.LinkValueBad.fill(false);
  return {EntryRead::Complete, Now(), SwitchesOf(link)};
}

void Banner(online::OnlineState& state, const std::string& text) {
  online::SayDatedAlarm(state, text);
}

// Values flow again: the banner of the dead link goes, unless another has replaced it.
void ClearDownBanner(online::OnlineState& state, LinkState& link) {
  if (!link.DownBanner.empty() && state.Diagnostics.AlarmMessage() == link.DownBanner)
    online::ClearAlarm(state);
  link.DownBanner.clear();
}

// A read item's value is taken only when it is good; a bad one keeps the value before it.
EntryResult ReadOpc(online::OnlineState& state, LinkState& link, int entry, OpcModule* module) {
  if (link.OpcJustConnected == -1) {
    link.OpcJustConnected = 0;
    return {};
  }
  if (!module || !IsDisplayed(state, entry)) return {};
  // A connect the server's security refused is shown with its reason.
  if (!module->ReadAll(link.OpcReadValues)) {
    EntryResult failed;
    failed.opcDown = module->ConnectRefusal();
    return failed;
  }
  ClearDownBanner(state, link);
  const int count = std::min(link.Counts.ReadCount, OpcReadCapacity);
  link.LinkValueBad.fill(false);
  int bad = 0, uncertain = 0;
  for (int j = 1; j <= count; ++j) {
    const OpcValue& value = link.OpcReadValues[j];
    const std::optional<float> taken = PlantValueOf(value);
    link.LinkValueBad[j] = !taken;
    if (taken) {
      link.LinkValues[j] = *taken;
    } else {
      ++(value == OpcValue(OpcFault::Uncertain) ? uncertain : bad);
    }
  }
  if ((bad > 0 || uncertain > 0) && state.Diagnostics.AlarmMessage().empty())
    Banner(state, std::to_string(bad) + OpcBadValuesText + std::to_string(uncertain) +
                      OpcUncertainValuesText);
  const online::FileVersionSlot now = Now();
  link.OpcLastRead = now->time;
  return {EntryRead::Complete, now, SwitchesOf(link), BadSwitchesOf(link)};
}

// The displayed entry's file fills the whole read part of its controller; the last
// MiscTagCount + 1 values may be missing. Another entry's file gives its five switches. A file
// first seen incomplete gives nothing this pass; the next pass looks again.
EntryResult ReadFile(online::OnlineState& state, LinkState& link, int entry) {
  InputFileResult result;
  SwitchValues switches{};
  if (IsDisplayed(state, entry)) {
    const common::TagTable& t = state.Displayed().Tags;
    const int misc = link.Config.MiscTagCount;
    const int count = 18 * t.NumMV + 21 * t.NumCV + 6 + 6 * t.NumDV + misc + 3 * t.NumCV + 1;
    result = ReadLinkInputFile(state, entry, std::span(link.LinkValues).first(count + 1),
                               count - misc, InputLayout::Whole, link.InputLooks[entry]);
    switches = SwitchesOf(link);
  } else {
    result = ReadLinkInputFile(state, entry, switches, SwitchCount + 1, InputLayout::FirstValues,
                               link.InputLooks[entry]);
  }
  if (result.outcome == InputFileRead::Complete) link.LinkValueBad.fill(false);
  switch (result.outcome) {
    case InputFileRead::None:
      return {EntryRead::NoData, std::nullopt};
    case InputFileRead::Unopened:
      return {EntryRead::Unopened, result.time};
    case InputFileRead::Incomplete:
      return {EntryRead::NoRead, std::nullopt};
    case InputFileRead::Short:
      return {EntryRead::Short, result.time, {}, {}, {}, result.file, result.reason};
    case InputFileRead::Complete:
      break;
  }
  return {EntryRead::Complete, result.time, switches};
}

// The banner of a link that delivered nothing this pass: why an OPC read failed, and whether the
// last values are kept or already too old, or a link input file still incomplete past its limit;
// nothing for a young failure of any other link.
std::string DownBannerText(const EntryResult& read, bool tooOld) {
  if (read.outcome == EntryRead::Short) {
    return common::Trim(IncompleteInputFileNote) + " " + read.file.string() + read.reason;
  }
  if (read.opcDown && read.opcDown->empty())
    return tooOld ? OpcLinkDownTooOldText : OpcLinkDownText;
  if (read.opcDown) return *read.opcDown + (tooOld ? OpcRefusedTooOldText : OpcRefusedLinkDownText);
  return tooOld ? PlantValuesTooOldText : "";
}

// Follows the age of the displayed entry's values in use: a complete read renews them; until the
// first, their age counts from the first pass that looked. Values past the data age limit are
// marked bad, so each variable they feed reads "BAD " with its last value until a read completes
// again; the banner says so.
void TrackValuesAge(online::OnlineState& state, LinkState& link, int entry,
                    const EntryResult& read) {
  using namespace std::chrono;
  const auto now = forms::Env().Clock().Monotonic();
  link.InputNotTaken =
      read.outcome == EntryRead::Short ? read.file.string() + read.reason : std::string();
  if (read.outcome == EntryRead::Complete) {
    const long long ageThen = AgeSeconds(read.time->time, forms::Env().Clock().Now());
    link.ValuesTaken = {entry, now, seconds(std::max(0LL, ageThen))};
    ClearDownBanner(state, link);
    return;
  }
  if (!link.ValuesTaken || link.ValuesTaken->entry != entry)
    link.ValuesTaken = {entry, now, seconds(0)};
  const auto age = link.ValuesTaken->ageThen + (now - link.ValuesTaken->at);
  const bool tooOld = age > seconds(DataAgeLimitSeconds(state, entry));
  if (tooOld) {
    link.LinkValueBad.fill(true);
    Link_Values(state, link);
  }
  const std::string banner = DownBannerText(read, tooOld);
  if (banner.empty()) return;
  Banner(state, banner);
  link.DownBanner = state.Diagnostics.AlarmMessage();
}

// A switch's value as a code, `outside` when it is no code or not among `allowed`.
int SwitchCode(float value, std::initializer_list<int> allowed, int outside) {
  const auto code = PlantCode(value);
  if (!code) return outside;
  for (int a : allowed)
    if (*code == a) return a;
  return outside;
}

// A switch whose value was bad keeps what it gave before.
Switches TakeSwitches(LinkState& link, const SwitchValues& values, const SwitchFlags& bad) {
  if (!bad[WatchdogIndex]) link.WatchdogEcho = SwitchCode(values[WatchdogIndex], {1}, 0);
  if (!bad[StandbyIndex]) link.StandbyFlag = SwitchCode(values[StandbyIndex], {0, 1}, 1);
  Switches taken;
  taken.master =
      bad[MasterIndex] ? std::nullopt : std::optional(SwitchCode(values[MasterIndex], {0, 1}, 0));
  taken.predControl = bad[PredControlIndex]
                          ? std::nullopt
                          : std::optional(SwitchCode(values[PredControlIndex], {0, 1}, 1));
  return taken;
}

// The master switch stops a controller or starts it in PREDICT; PRED/CONTROL sets the predict
// flag of a running controller with no pending request. Each is asked of the queue, which takes it
// when the pass writes the queue; a start asked leaves a start request pending, so PRED/CONTROL is
// not asked with it. True when a request was asked.
bool AskRequests(online::OnlineState& state, int i, const Switches& s) {
  online::QueueRequests& queue = state.Requests.Queue;
  if (s.master == 0 && state.Queue.StartFlag(i) != -1) {
    queue.AskStop(i);
  } else if (s.master == 1 && state.Queue.Countdown(i) <= 0) {
    queue.AskStartFromPlant(i);
  } else if (s.master == 1 && s.predControl && state.Queue.StartFlag(i) == 0 &&
             state.Queue.PredictFlag(i) != *s.predControl) {
    queue.AskPredictFlag(i, *s.predControl);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::chrono::milliseconds> InputRecheckIn(const LinkState& link) {
  std::optional<std::chrono::milliseconds> soonest;
  for (const InputFileLooks& looks : link.InputLooks) {
    const auto in = RecheckIn(looks);
    if (in && (!soonest || *in < *soonest)) soonest = in;
  }
  return soonest;
}

void Read_DDEFile(online::OnlineState& state, LinkState& link) {
  Debug(link, "Read DDEFile");
  if (!online::ReadOnlineQueue(state)) return;
  bool changed = false;
  const LinkKind kind = LinkKindOf(link.Config.LinkProgram);
  // An entry no longer queued or linked has no input to look at again.
  for (int i = state.Queue.Count() + 1; i < static_cast<int>(link.InputLooks.size()); ++i) {
    link.InputLooks[i].forget();
  }
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    state.LinkInput.ClearStatus(i);
    if (state.LinkControl.IsOff(i)) {
      state.LinkInput.ForgetFileTime(i);
      link.InputLooks[i].forget();
      online::WithdrawStopForInputNotTaken(state, i);
      continue;
    }
    EntryResult read;
    switch (kind) {
      case LinkKind::Library:
        read = ReadLibrary(state, link, i);
        break;
      case LinkKind::WtOpc:
        read = ReadOpc(state, link, i, link.WtOpc);
        break;
      case LinkKind::RtpOpc:
        read = ReadOpc(state, link, i, link.RtpOpc);
        break;
      case LinkKind::LinkProgram:
        read = ReadFile(state, link, i);
        break;
    }
    if (IsDisplayed(state, i) && state.LinkControl.IsOn(i)) TrackValuesAge(state, link, i, read);
    // The displayed entry, while it runs on the link, first tells the plant and its history why
    // it makes no run when its input stays not taken (the moves held back for this input); any
    // other read since ends that.
    if (read.outcome != EntryRead::Short) {
      online::WithdrawStopForInputNotTaken(state, i);
    } else if (IsDisplayed(state, i) && state.LinkControl.IsOn(i) &&
               state.Queue.StartFlag(i) != -1 && state.Queue.Countdown(i) >= 1) {
      online::AskStopForInputNotTaken(state, i);
    }
    if (read.outcome == EntryRead::NoData) state.LinkInput.ForgetFileTime(i);
    if (read.outcome == EntryRead::NoData || read.outcome == EntryRead::NoRead) continue;
    state.LinkInput.NoteFileTime(i, read.time);
    if (read.outcome == EntryRead::Unopened) continue;
    // A file still incomplete asks for the stop; its values serve nothing else.
    const Switches switches = read.outcome == EntryRead::Complete
                                  ? TakeSwitches(link, read.switches, read.bad)
                                  : Switches{};
    changed = AskRequests(state, i, switches) || changed;
    if (read.outcome != EntryRead::Complete) continue;
    state.LinkInput.NoteInputTaken(i);
    if (IsDisplayed(state, i) && state.LinkControl.IsOn(i)) Link_Values(state, link);
  }
  // The queue takes the requests asked in this pass as it is written.
  if (changed) online::WriteOnlineQueue(state);
  Debug(link, "Exit Read_DDEFile");
}

void ForgetInputTaken(online::LinkInputState& input, int entry) {
  input.ClearStatus(entry);
}

}  // namespace torve::processlink
