// Starting and stopping communications over DDE or OPC, the values arriving through the DDE
// callback and the OPC notifications, and the write of one tag.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "Printf.h"
#include "torve/link/Deadline.h"
#include "torve/link/StatusCodeText.h"
#include "torve/linklib/LinkCore.h"
#include "torve/linklib/ValueText.h"

namespace torve::linklib {
namespace {

// An empty name, or one that begins with a line break, marks a table place without a tag: "\r\n"
// is none, while " A" is one.
bool NameHasNoTag(const std::string& name) {
  return name.empty() || name.front() == '\r' || name.front() == '\n';
}

// Null means the error has no line of its own, and WriteTagValue then logs nothing.
const char* DdeErrorLine(link::DdeError error) {
  switch (error) {
    case link::DdeError::PokeAckTimeout:
      return "DdeClientTransaction timed out error";
    case link::DdeError::LowMemory:
      return "DdeClientTransaction low memory error";
    case link::DdeError::NotProcessed:
      return "DdeClientTransaction not processed error";
    case link::DdeError::InvalidParameter:
      return "DdeClientTransaction invalid parameter error";
    case link::DdeError::Busy:
      return "DdeClientTransaction busy error";
    case link::DdeError::MemoryError:
      return "DdeClientTransaction memory error";
    case link::DdeError::SysError:
      return "DdeClientTransaction internal error";
    default:
      return nullptr;
  }
}

// Names the transactions that DdeCallback only logs. The ones it acts on, such as AdvData and
// Disconnect, are missing here because they never reach this lookup.
const char* TransactionName(link::DdeTransactionType type) {
  using T = link::DdeTransactionType;
  switch (type) {
    case T::AdvStart:
      return "XTYP_ADVSTART";
    case T::Connect:
      return "XTYP_CONNECT";
    case T::AdvReq:
      return "XTYP_ADVREQ";
    case T::Request:
      return "XTYP_REQUEST";
    case T::WildConnect:
      return "XTYP_WILDCONNECT";
    case T::Execute:
      return "XTYP_EXECUTE";
    case T::Poke:
      return "XTYP_POKE";
    case T::AdvStop:
      return "XTYP_ADVSTOP";
    case T::ConnectConfirm:
      return "XTYP_CONNECT_CONFIRM";
    case T::Monitor:
      return "XTYP_MONITOR";
    default:
      return nullptr;
  }
}

// Why a write did not reach the item, in the words of the log.
std::string WriteFailure(const link::ItemWrite& outcome) {
  // Written must be sorted out by the caller, as SendQueuedWrites does: here it would fall to the
  // default and read as "no answer".
  switch (outcome.status) {
    case link::WriteStatus::Refused:
      return "refused: " + link::StatusCodeText(outcome.serverStatus);
    case link::WriteStatus::NotSent:
      return "does not fit the item";
    default:
      return "no answer";
  }
}

}  // namespace

// The overall time limit of an export's exchanges with the OPC server: every call of the client
// ends by it, and it is lifted when the export ends.
class ExchangeDeadline {
 public:
  // The limit becomes one fixed point in time that all the steps share: with a limit of 30 s, a
  // connect that takes 12 s leaves 18 s for the rest. The steady clock keeps it clear of changes
  // to the system time.
  ExchangeDeadline(link::OpcClient& client, std::chrono::milliseconds limit)
      : client_(client), at_(std::chrono::steady_clock::now() + limit) {
    client_.SetDeadline(at_);
  }
  // Sets no limit at all; it does not bring back one that was set before this object.
  ~ExchangeDeadline() { client_.SetDeadline(std::chrono::steady_clock::time_point::max()); }
  // A copy's destructor would lift the limit while the first object still counts on it.
  ExchangeDeadline(const ExchangeDeadline&) = delete;
  ExchangeDeadline& operator=(const ExchangeDeadline&) = delete;

  bool Passed() const { return std::chrono::steady_clock::now() >= at_; }
  // `ms`, or less when the deadline comes first.
  std::int32_t Within(std::int32_t ms) const {
    return static_cast<std::int32_t>(
        link::WithinDeadline(at_, std::chrono::milliseconds(ms)).count());
  }

 private:
  link::OpcClient& client_;
  std::chrono::steady_clock::time_point at_;
};

// Looks at the clock after a step has returned; it interrupts nothing. A start gives up on true,
// while a stop uses it only for the log line.
bool LinkCore::TimedOut(const ExchangeDeadline& deadline, const char* exportName,
                        const char* step) {
  if (!deadline.Passed()) return false;
  Log(std::string(exportName) + " timed out while " + step);
  return true;
}

// Places without a tag are marked as updated from the outset, so that the start and Reconnect ask
// for no DDE advise for them and the wait for first OPC values passes over them. The table must
// hold at least ReadCount + WriteCount entries.
void LinkCore::ResetUpdated() {
  const std::uint32_t end = state_.ReadCount + state_.WriteCount;
  for (std::uint32_t i = 0; i < end; ++i) table_[i].Updated = NameHasNoTag(table_[i].Name) ? 1 : 0;
}

bool LinkCore::LinkAlive() const {
  if (state_.OpcMode()) {
    // A connection whose notifications ended brings no values: its table goes stale.
    return state_.OpcServer != link::kFailed && opc_->IsConnected(state_.OpcServer) &&
           opc_->NotificationFailure(state_.OpcServer).empty() && !OpcItemsMissing();
  }
  return state_.Conversation != 0;
}

// True only when there are named tags and not one of them has an item. Both kFailed and 0 mean no
// item: three named tags with kFailed, 0 and 7 give false, because the 7 is enough. A table
// without named tags misses nothing.
bool LinkCore::OpcItemsMissing() const {
  bool named = false;
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
    if (NameHasNoTag(table_[i].Name)) continue;
    if (table_[i].OpcItem != link::kFailed && table_[i].OpcItem != 0) return false;
    named = true;
  }
  return named;
}

void LinkCore::LogOpcFailure() {
  if (!state_.OpcMode() || state_.OpcServer == link::kFailed) return;
  const std::string why = opc_->NotificationFailure(state_.OpcServer);
  if (!why.empty() && why != loggedOpcFailure_) Log("OPC notifications ended: " + why);
  // JudgeData comes here at every tick, so the last reason is remembered and a lasting failure is
  // logged once. An empty reason clears it, and the same failure is logged again if it returns
  // after a recovery.
  loggedOpcFailure_ = why;
}

// Ends what an earlier start left connected, so that a new start does not leak it.
void LinkCore::ReleaseConnections() {
  // Each handle is put back to its empty value once released, so a repeated call releases nothing
  // twice. Stop depends on this, having already disconnected the OPC server itself.
  if (state_.Conversation != 0) {
    dde_->Disconnect(state_.Conversation);
    state_.Conversation = 0;
  }
  // The OPC thread's reconnect or item repair under way ends at its next step.
  ++opcGeneration_;
  // The flag belongs to the work that the new generation ends. Left set, it would make Tick call
  // ReconnectOpc on a later connection that is up.
  opcReconnecting_ = false;
  opcAddingItems_ = false;
  if (state_.OpcServer != link::kFailed) {
    opc_->Disconnect(state_.OpcServer);
    state_.OpcServer = link::kFailed;
    state_.OpcGroup = link::kFailed;
  }
  for (link::DdeString* handle :
       {&state_.Server1Handle, &state_.Server2Handle, &state_.TopicHandle}) {
    if (*handle != 0) dde_->FreeStringHandle(*handle);
    *handle = 0;
  }
  for (LinkTag& tag : table_) {
    if (tag.DdeItem != 0) dde_->FreeStringHandle(tag.DdeItem);
    tag.DdeItem = 0;
  }
}

std::int32_t LinkCore::StartCommunications() {
  return Exported("START_COMMUNICATIONS", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised) return 0;
    Log("Entering START_COMMUNICATIONS");
    const ExchangeDeadline deadline(*opc_, startStopLimit_);
    // Must come before the generation is read, because it raises it: the start would otherwise
    // take its own release for a stop.
    ReleaseConnections();
    // A STOP_COMMUNICATIONS from the host's events that the start runs changes it: the start ends.
    const std::uint64_t generation = opcGeneration_;
    state_.Started = false;
    loggedOpcFailure_.clear();
    // The transaction is captured by copy, since DdeCallback handles it only after this callback
    // has returned its acknowledgement.
    const link::DdeError initialised =
        dde_->Initialize([this](const link::DdeTransaction& transaction) {
          // Delivered on the host's thread in its event processing, as a message would be.
          host_.Post(
              [this, transaction] { Guarded("DDE callback", [&] { DdeCallback(transaction); }); });
          return link::kDdeFack;
        });
    if (initialised != link::DdeError::NoError) {
      Log("Initialization failed");
      return 0;
    }
    state_.DdeInstance = true;
    Log(state_.OpcMode() ? "OPC_Switch == TRUE" : "OPC_Switch == FALSE");
    // The backup server counts for DDE alone; with OPC, Server2 only leads to the log line below.
    state_.BackupInUse = !state_.Server2.empty() && !state_.OpcMode();
    state_.ActiveServer = 1;
    if (!state_.Server2.empty() && state_.OpcMode()) {
      Log("Redundant OPC Servers Not Supported At This Time");
    }
    if (state_.BackupInUse) Log("Redundant DDE Servers");
    Log("Server #1 = " + state_.Server1);
    Log("Server #2 = " + state_.Server2);
    Log("Topic = " + state_.Topic);
    // The three strings get handles in OPC mode too. A failure is only logged at this point, and
    // the check after the connect decides whether the start ends.
    state_.Server1Handle = dde_->CreateStringHandle(state_.Server1);
    if (state_.Server1Handle == 0) Log("Error creating handle to Server Name #1");
    state_.Server2Handle = dde_->CreateStringHandle(state_.Server2);
    if (state_.Server2Handle == 0) Log("Error creating handle to Server Name #2");
    state_.TopicHandle = dde_->CreateStringHandle(state_.Topic);
    if (state_.TopicHandle == 0) Log("Error creating handle to Topic");
    if (!state_.OpcMode()) {
      for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
        table_[i].DdeItem = dde_->CreateStringHandle(table_[i].Name);
      }
    } else {
      // The host's events run after each step, so that it may show the progress meanwhile; a
      // timer of an earlier start does not tick into this one.
      if (state_.TimerRunning) host_.StopTimer();
      state_.TimerRunning = false;
      if (StoppedDuringStart(0, generation)) return 0;
      const bool connected = InitializeOpc(generation);
      // A stop is looked for before a failure: InitializeOpc returns false for both, and a stop
      // has already been logged by StoppedDuringStart.
      if (generation != opcGeneration_) return 0;
      // The deadline is asked first, so a connect that failed by running out of time is logged as
      // a time-out as well.
      if (TimedOut(deadline, "START_COMMUNICATIONS", "connecting") || !connected) {
        Log("OPC Initialization Failure");
        return 0;
      }
    }
    // In DDE mode the first tag must have a handle; a handle of 0 for another tag does not end the
    // start here.
    const bool masterMissing = !state_.OpcMode() && table_[0].DdeItem == 0;
    // Checked in both modes. Server2Handle is left out, so failing to create it ends nothing.
    if (state_.Server1Handle == 0 || state_.TopicHandle == 0) {
      Log(masterMissing ? "Master Tag Not Defined" : "Creation of strings failed.");
      return 0;
    }
    if (masterMissing) {
      Log("Master Tag Not Defined");
      return 0;
    }
    if (!state_.OpcMode() && !StartDde()) return 0;
    // Comes before the items and advises, because the Updated flags it sets choose which tags are
    // started and waited for.
    ResetUpdated();
    if (state_.OpcMode()) {
      AddOpcItems();
      if (TimedOut(deadline, "START_COMMUNICATIONS", "adding the items")) return 0;
      if (StoppedDuringStart(50, generation)) return 0;
      EnableOpcNotification(deadline);
      if (TimedOut(deadline, "START_COMMUNICATIONS", "asking for the first values")) return 0;
      if (StoppedDuringStart(100, generation)) return 0;
    } else {
      const std::uint32_t n = state_.TagCount;
      for (std::uint32_t i = 0; i < n && state_.Conversation != 0; ++i) {
        // Multiplying in 64 bits keeps 100 * (i + 1) from overflowing, and the division drops the
        // fraction: three tags give 33, 66 and 100.
        state_.Percent = static_cast<float>(std::uint64_t{100} * (i + 1) / n);
        if (table_[i].Updated == 0 && !dde_->StartAdvise(state_.Conversation, table_[i].DdeItem,
                                                         link::kCfText, kDdeTimeoutMs)) {
          Log("Communications for " + table_[i].Name + " could not be started");
        }
        // Posted DDE callbacks and a stop can run here. A Disconnect clears the conversation and
        // ends the loop, but the start still succeeds and Tick reconnects later; a stop is told
        // apart by the generation below.
        host_.PumpMessages(1);
      }
      if (generation != opcGeneration_) {
        Log("START_COMMUNICATIONS ended by STOP_COMMUNICATIONS");
        return 0;
      }
    }
    SetTimer(kStartPeriodMs);
    // A busy mark left over from before would make every later Tick return at once.
    state_.TickBusy = false;
    state_.Started = true;
    Log("Leaving START_COMMUNICATIONS");
    return 1;
  });
}

// Shows the progress, lets the host's events run, then compares generations, as one of those
// events may be a stop. On true the caller must return without using the connection, which the
// stop has already released.
bool LinkCore::StoppedDuringStart(float percent, std::uint64_t generation) {
  state_.Percent = percent;
  host_.PumpMessages(1);
  if (generation == opcGeneration_) return false;
  Log("START_COMMUNICATIONS ended by STOP_COMMUNICATIONS");
  return true;
}

// Keeps the conversation with the first server but opens the one with the backup only as a test.
// If the test fails, the start ends even though the first server answered, and that conversation
// stays in state_ until ReleaseConnections ends it.
bool LinkCore::StartDde() {
  state_.Conversation = dde_->Connect(state_.Server1Handle, state_.TopicHandle);
  if (state_.Conversation == 0) {
    Log("Can not find Server");
    return false;
  }
  if (!state_.BackupInUse) return true;
  const link::DdeConversation test = dde_->Connect(state_.Server2Handle, state_.TopicHandle);
  if (test == 0) {
    Log("Can not find backup Server");
    return false;
  }
  dde_->Disconnect(test);
  return true;
}

bool LinkCore::InitializeOpc(std::uint64_t generation) {
  SetSettingsFolder(state_.HostFolder);
  OpcSetUp made;
  ConnectOpc(*opc_, state_.Machine, state_.Server1, state_.Topic, made,
             [&](link::Handle server) {
               // The connection is the link's before the host's events run: a stop there
               // closes it.
               state_.OpcServer = server;
               return StoppedDuringStart(25, generation);
             });
  LogLines(made.lines);
  // After a stop the handles in made are dropped: storing them would put a closed connection back
  // into state_.
  if (generation != opcGeneration_) return false;
  state_.OpcServer = made.server;
  state_.OpcGroup = made.group;
  state_.UpdateRate = made.updateRate;
  return made.server != link::kFailed;
}

void LinkCore::AddOpcItems() {
  // Begins with the present connection and item handles, and the result is copied back by index,
  // so made.items has to keep one entry per tag in table order.
  OpcSetUp made{state_.OpcServer, state_.OpcGroup, state_.UpdateRate, {}, {}};
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) made.items.push_back(table_[i].OpcItem);
  AddOpcItems(*opc_, NamesToStart(), made);
  LogLines(made.lines);
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) table_[i].OpcItem = made.items[i];
}

link::NotificationSink LinkCore::OpcSink() {
  return [this](const link::ItemNotification& change) {
    // From the client's thread: handled on the host's thread, the newest of each item.
    if (opcChanges_.Put(change)) {
      // A post is made only when Put asks for one; TakeOpcChanges then handles everything Take
      // hands over, not this change alone.
      host_.Post([this] { Guarded("OPC notification", [&] { TakeOpcChanges(); }); });
    }
  };
}

void LinkCore::EnableOpcNotification(const ExchangeDeadline& deadline) {
  // Failing to enable the callback is only logged, and the start goes on.
  const bool enabled = opc_->EnableNotification(state_.OpcServer, OpcSink());
  Log(enabled ? "Callback enabled" : "Callback not enabled");
  // The first values are asked for at once, and the host's thread stays blocked until every item
  // has one, from the refresh or the subscription, at most for the start's whole wait: a server
  // that answers at once is not waited for.
  opc_->Refresh(state_.OpcServer, state_.OpcGroup);
  const std::int32_t wait = deadline.Within(kOpcStartWaitMs);
  // Waits in short slices and cuts the last one to what is left: slices of 200 and a wait of 500
  // would give 200, 200 and 100. A wait of 0 skips the loop.
  for (std::int32_t waited = 0; waited < wait && !EveryOpcItemHasAValue();
       waited += kOpcStartLookMs) {
    host_.BusyWait(std::min(kOpcStartLookMs, wait - waited));
  }
}

// Looks into opcChanges_ as well as at Updated, because the host's thread is blocked in the wait
// and what has arrived is not yet stored in the table. Tags without an item are passed over, since
// no value could come for them.
bool LinkCore::EveryOpcItemHasAValue() const {
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
    const LinkTag& tag = table_[i];
    if (tag.Updated != 0 || tag.OpcItem == link::kFailed || tag.OpcItem == 0) continue;
    if (!opcChanges_.Holds(tag.OpcItem)) return false;
  }
  return true;
}

std::int32_t LinkCore::StopCommunications() {
  return Exported("STOP_COMMUNICATIONS", 0, [&] { return Stop(); }, true);
}

std::int32_t LinkCore::Stop() {
  RunPostedWithoutHost();
  if (!state_.Initialised) return 0;
  Log("Entering STOP_COMMUNICATIONS");
  // The timer goes first, so that no tick tries to repair a connection being taken down.
  if (state_.TimerRunning) host_.StopTimer();
  state_.TimerRunning = false;
  if (state_.OpcMode() && state_.OpcServer != link::kFailed) {
    // The group's items go with it: the server deletes them with their subscription. At the
    // unload, the unload's deadline comes first.
    const auto now = std::chrono::steady_clock::now();
    // Takes the nearer of the two limits and never a negative one: with a limit of 10 s, an unload
    // due in 4 s gives 4 s, and one due a second ago gives 0.
    const ExchangeDeadline deadline(
        *opc_, std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::min(unloadBy_, now + startStopLimit_) - now),
                          std::chrono::milliseconds(0), startStopLimit_));
    // The group must go while the connection still stands.
    opc_->RemoveGroup(state_.OpcServer, state_.OpcGroup);
    // The result is left unused on purpose of the teardown: a stop that runs out of time still
    // disconnects and releases everything.
    TimedOut(deadline, "STOP_COMMUNICATIONS", "removing the group");
    opc_->Disconnect(state_.OpcServer);
    TimedOut(deadline, "STOP_COMMUNICATIONS", "disconnecting");
    state_.OpcServer = link::kFailed;
    state_.OpcGroup = link::kFailed;
  }
  if (state_.DdeInstance && state_.Conversation != 0) {
    for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
      // Has to run before ReleaseConnections, which ends the conversation and frees the item
      // handles used here.
      dde_->StopAdvise(state_.Conversation, table_[i].DdeItem, link::kCfText);
    }
  }
  // Also raises the generation, which is how a start that was running the host's events learns of
  // this stop.
  ReleaseConnections();
  state_.Started = false;
  Log("Leaving STOP_COMMUNICATIONS");
  // From here a second stop or a new start returns 0 until Initialised is set again.
  state_.Initialised = false;
  return 1;
}

std::uint32_t LinkCore::DdeCallback(const link::DdeTransaction& transaction) {
  using T = link::DdeTransactionType;
  switch (transaction.type) {
    case T::AdvData:
    case T::XactComplete: {
      if (!transaction.data) break;
      // Only the first kDdeDataBytes bytes are read as a number; anything longer is cut off.
      const std::string text = transaction.data->substr(0, kDdeDataBytes);
      for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
        // A tag whose handle was never made holds 0 and must not match a transaction that carries
        // 0. The loop goes on after a match, so every tag with the same handle gets the value.
        if (table_[i].DdeItem == 0 || table_[i].DdeItem != transaction.string2) continue;
        StoreValue(table_[i], ReadNumber(text), "Bad DDE Data From Tag: ");
      }
      break;
    }
    case T::Disconnect:
      Log("Disconnect received from DDE Server");
      // Only forgets the conversation; the next Tick finds it at 0 and reconnects.
      state_.Conversation = 0;
      break;
    case T::Error:
      host_.MessageBox("A critical DDE error has occured", "OPC/DDE Client Program");
      break;
    default:
      if (const char* name = TransactionName(transaction.type)) Log(name);
  }
  return link::kDdeFack;
}

void LinkCore::TakeOpcChanges() {
  for (const link::ItemNotification& change : opcChanges_.Take()) OpcDataCallback(change);
}

void LinkCore::OpcDataCallback(const link::ItemNotification& notification) {
  // Uncertain quality itself still counts as good; only what lies below it, or an empty value, is
  // bad.
  const bool bad = notification.quality < link::kQualityUncertain ||
                   notification.value.type == link::VariantType::Empty;
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
    LinkTag& tag = table_[i];
    if (tag.OpcItem != notification.item || tag.OpcItem == 0) continue;
    if (bad) {
      // Stays set until the end of a Tick, so one bad item is enough to make that tick's data bad.
      state_.BadData = true;
      LogBadValue(tag, "Bad OPC Data From Tag: ");
      continue;
    }
    // WriteTagValue takes the type for its writes from here, so it is kept even if StoreValue then
    // finds the number unfit to store.
    tag.LastOpcValue = notification.value;
    StoreValue(tag, VariantToDouble(notification.value), "Bad OPC Data From Tag: ");
  }
}

// Stores a good value; a value that is not finite or does not fit a float is bad data instead.
void LinkCore::StoreValue(LinkTag& tag, double value, const char* badLine) {
  // A bad value leaves the old Value and Updated as they were and is not counted as an update, so
  // Tick sees a link that brings only bad values as silent.
  if (!IsStorable(value)) {
    state_.BadData = true;
    LogBadValue(tag, badLine);
    return;
  }
  tag.Value = static_cast<float>(value);
  ++state_.UpdatesSinceTick;
  tag.Updated = 1;
}

void LinkCore::LogBadValue(LinkTag& tag, const char* badLine) {
  // Tick clears the mark, which limits a tag to one such line between two ticks.
  if (tag.BadLogged) return;
  tag.BadLogged = true;
  Log(badLine + tag.Name);
}

void LinkCore::WriteTagValue(std::uint32_t index, const std::string& text) {
  const LinkTag& tag = table_[index];
  // Checked before the modes part, so neither DDE nor OPC is sent a text that does not read as a
  // finite number.
  if (!std::isfinite(ReadNumber(text))) {
    Log("Value Not Written");
    return;
  }
  if (!state_.OpcMode()) {
    if (state_.Conversation == 0) return;
    // The block has a fixed size and starts out as zeros. Copying at most one byte less than that
    // keeps a terminating zero: in a block of 8, "12.5" would be followed by four zeros, and a
    // longer text is cut to 7 characters.
    std::string block(kPokeBlockBytes, '\0');
    std::copy_n(text.begin(), std::min(text.size(), kPokeBlockBytes - 1), block.begin());
    dde_->Poke(state_.Conversation, tag.DdeItem, link::kCfText, block, kDdeTimeoutMs);
    if (const char* line = DdeErrorLine(dde_->LastError())) Log(line);
    return;
  }
  if (state_.OpcServer == link::kFailed) {
    Log("Value Not Written: " + tag.Name + " (not connected)");
    return;
  }
  // This first value stands when the tag has no OPC value yet: its type is unknown, no conversion
  // is tried, and the unsupported type line is logged.
  WriteRefusal refusal = WriteRefusal::UnsupportedType;
  std::optional<link::OpcVariant> value;
  if (tag.LastOpcValue) value = WrittenVariant(tag.LastOpcValue->type, text, refusal);
  if (!value) {
    if (refusal == WriteRefusal::UnsupportedType) Log("Unknown or Unsupported OPC Type");
    Log("Value Not Written");
    return;
  }
  // Only gathers the write; nothing goes out before FlushOpcWrites.
  pendingWrites_.writes.push_back({tag.OpcItem, std::move(*value), tag.Name});
}

// The writes wait on the server away from the host's thread, merged item by item while they wait:
// however often the host writes, one send is under way and one waits at most, and a value goes
// with the next send that begins.
void LinkCore::FlushOpcWrites(const char* exportName) {
  // Empties the gathered list in the same step, so a later flush does not send these writes again.
  // The server and group go with the batch, tying it to the connection it was made for.
  OpcWrites gathered = std::exchange(pendingWrites_, {});
  gathered.server = state_.OpcServer;
  gathered.group = state_.OpcGroup;
  std::vector<OpcWrite> dropped;
  const bool askSend = opcWrites_.Put(std::move(gathered), dropped);
  LogWritesNotSent(dropped, "its connection was made again");
  if (askSend) RunOpcCalls(exportName, [this] { SendQueuedWrites(); });
}

void LinkCore::SendQueuedWrites() {
  const OpcWrites batch = opcWrites_.Take();
  if (batch.writes.empty()) return;
  // The three lists run in step: index k is the same write in each, and in outcomes too.
  std::vector<link::Handle> items;
  std::vector<link::OpcVariant> values;
  std::vector<std::string> tags;
  for (const OpcWrite& write : batch.writes) {
    items.push_back(write.item);
    values.push_back(write.value);
    tags.push_back(write.tag);
  }
  std::vector<link::ItemWrite> outcomes =
      opc_->WriteItems(batch.server, batch.group, items, values);
  // Makes sure every write has an outcome to look at: five writes with three outcomes get two
  // default ones, so outcomes[k] below stays within bounds.
  outcomes.resize(items.size());
  // The lines are logged on the host's thread after this method may have returned, so the lists
  // are moved into the posted call instead of being referred to.
  host_.Post([this, tags = std::move(tags), outcomes = std::move(outcomes)] {
    Guarded("OPC write", [&] {
      for (std::size_t k = 0; k < tags.size(); ++k) {
        if (outcomes[k].status == link::WriteStatus::Written) continue;
        Log("Value Not Written: " + tags[k] + " (" + WriteFailure(outcomes[k]) + ")");
      }
    });
  });
}

void LinkCore::LogWritesNotSent(const std::vector<OpcWrite>& writes, const char* why) {
  for (const OpcWrite& write : writes) Log("Value Not Written: " + write.tag + " (" + why + ")");
}

}  // namespace torve::linklib
