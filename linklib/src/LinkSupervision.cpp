// The supervision timer and its tick: judging the read data, counting silent ticks, the
// diagnostic snapshot, the refresh and the DDE reconnect.

#include <algorithm>
#include <cctype>
#include <limits>

#include "Printf.h"
#include "torve/linklib/LinkCore.h"

namespace torve::linklib {
namespace {

bool ContainsApacs(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text.find("APACS") != std::string::npos;
}

}  // namespace

void LinkCore::SetTimer(std::int32_t periodMs) {
  state_.TimerRunning = host_.StartTimer(periodMs, [this] { TimerTick(); });
}

std::int32_t LinkCore::SetFrequency(std::int32_t seconds) {
  return Exported("SET_FREQUENCY", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised) return 0;
    const std::int64_t wanted = std::int64_t{seconds} * 1000;
    // A period beyond the timer's 32-bit milliseconds changes nothing.
    if (wanted > std::numeric_limits<std::int32_t>::max() ||
        wanted < std::numeric_limits<std::int32_t>::min()) {
      return state_.TimerRunning ? 1 : 0;
    }
    std::int32_t p = static_cast<std::int32_t>(wanted);
    state_.RequestedPeriod = p;
    if (p == 0) {
      p = state_.RecordedPeriod;
      state_.RequestedPeriod = p;
    }
    if (p == state_.RecordedPeriod) return state_.TimerRunning ? 1 : 0;
    if (p < kShortestPeriodMs) {
      Log(Printf("New frequency requested = %d seconds, clamping at 10 seconds", p / 1000));
      state_.RequestedPeriod = kShortestPeriodMs;
    } else {
      Log(Printf("New frequency requested = %d seconds", p / 1000));
    }
    SetTimer(state_.RequestedPeriod);
    state_.RecordedPeriod = state_.RequestedPeriod;
    return state_.TimerRunning ? 1 : 0;
  });
}

// True when the read data are bad this tick.
bool LinkCore::JudgeData() {
  LogOpcFailure();
  if (state_.ReadCount == 0) return false;
  bool bad = false;
  if (ContainsApacs(state_.Server1)) {
    for (std::uint32_t i = 0; i < state_.ReadCount; ++i) {
      if (table_[i].Value > kApacsBadLimit) continue;
      bad = true;
      Log("Bad DDE Data From Tag: " + table_[i].Name);
    }
  }
  return bad || state_.BadData || !LinkAlive();
}

void LinkCore::TimerTick() {
  // A tick that failed half-way is over all the same: the next one runs.
  if (!Guarded("supervision tick", [&] { Tick(); })) state_.TickBusy = false;
}

void LinkCore::Tick() {
  if (!state_.Initialised || state_.TickBusy) return;
  state_.TickBusy = true;
  for (LinkTag& tag : table_) tag.BadLogged = false;
  bool bad = JudgeData();
  if (bad) {
    state_.BadData = true;
    Log("Bad data. OUT file data will not be sent to the server.");
  }
  if (state_.UpdatesSinceTick == 0) {
    ++state_.TicksWithoutUpdate;
  } else {
    state_.TicksWithoutUpdate = 0;
  }
  state_.UpdatesSinceTick = 0;

  bool snapshotFailed = false;
  if (diagnostics_.Enabled() && !bad && !state_.BadData && LinkAlive()) {
    snapshotFailed = !WriteSnapshot();
  }
  state_.ErrorCount = bad ? state_.ErrorCount + 1 : 0;

  // A connection whose notifications ended (its Publish requests failed, the server ended its
  // subscription) is repaired now: the refresh makes the subscriptions again.
  const bool notificationsEnded = state_.OpcMode() && state_.Started &&
                                  opc_->IsConnected(state_.OpcServer) &&
                                  !opc_->NotificationFailure(state_.OpcServer).empty();
  if (notificationsEnded) RefreshOpc();
  // A connection that got none of its items (the server's namespace table could not be read)
  // brings no values: they are asked for again at every tick until they are there.
  if (state_.OpcMode() && state_.Started && !opcReconnecting_ &&
      opc_->IsConnected(state_.OpcServer) && OpcItemsMissing()) {
    AddMissingOpcItems();
  }
  if (Silent()) {
    Log("Communications Refreshing");
    if (state_.OpcMode()) {
      // Values that stopped coming are stale: flagged bad, so the refresh asks for them again.
      if (!state_.BadData) Log("Bad data. OUT file data will not be sent to the server.");
      state_.BadData = bad = true;
      if (!notificationsEnded) RefreshOpc();
    } else {
      state_.ErrorCount = kReconnectAfterBadTicks + 1;
    }
  }

  bool lost = false;
  if (!state_.OpcMode() &&
      (state_.ErrorCount >= kReconnectAfterBadTicks || state_.Conversation == 0)) {
    Reconnect(lost);
    bad = false;
  }
  if (state_.OpcMode() && state_.Started &&
      (opcReconnecting_ || !opc_->IsConnected(state_.OpcServer))) {
    ReconnectOpc();
    lost = true;
  }

  if (snapshotFailed) Log("Bad Data To .IN File");
  if (bad) Log("Bad Data From Server");
  if (lost) Log("Lost Connection With Server");
  state_.TickBusy = false;
  state_.BadData = false;
}

void LinkCore::RefreshOpc() {
  RunOpcCalls("supervision tick", [this, server = state_.OpcServer, group = state_.OpcGroup] {
    opc_->Refresh(server, group);
  });
}

bool LinkCore::Silent() const {
  const std::int64_t silentSeconds =
      std::int64_t{state_.RequestedPeriod / 1000} * state_.TicksWithoutUpdate;
  return silentSeconds > kRefreshAfterSeconds;
}

void LinkCore::Reconnect(bool& lost) {
  lost = true;
  if (state_.Conversation != 0) {
    dde_->Disconnect(state_.Conversation);
    state_.Conversation = 0;
  }
  Log("Trying to reconnect to Server");
  if (state_.BackupInUse && state_.ActiveServer == 1) {
    state_.Conversation = dde_->Connect(state_.Server2Handle, state_.TopicHandle);
    state_.ActiveServer = 2;
    Log("Switching to backup DDE server");
  } else if (state_.BackupInUse) {
    state_.Conversation = dde_->Connect(state_.Server1Handle, state_.TopicHandle);
    state_.ActiveServer = 1;
    Log("Switching to primary DDE server");
  } else {
    state_.Conversation = dde_->Connect(state_.Server1Handle, state_.TopicHandle);
  }
  if (state_.Conversation != 0) {
    Log("Reconnected to Server");
    lost = false;
  } else {
    Log("Can't find Server");
  }
  ResetUpdated();
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
    if (table_[i].Updated != 0) continue;
    const bool started =
        state_.Conversation != 0 &&
        dde_->StartAdvise(state_.Conversation, table_[i].DdeItem, link::kCfText, kDdeTimeoutMs);
    if (!started) Log("Communications for " + table_[i].Name + " could not be started");
  }
  state_.ErrorCount = 0;
}

}  // namespace torve::linklib
