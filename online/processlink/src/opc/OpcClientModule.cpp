#include "torve/processlink/OpcClientModule.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "OpcValues.h"
#include "OpcWriteOrder.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/link/StatusCodeText.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

constexpr int Tries = 3;
// Every call to the server, each step of a connection and the set-up of its group wait at most
// this long; each runs away from the window thread, whose events run meanwhile.
constexpr std::chrono::milliseconds ConnectLimit = 5000ms;
// The longest a pass waits for the answer of a call it began: long enough for a slow server's
// answer, far below the link period. A pass never waits out a silent server's call limit, nor on
// a call still in flight: a read asked for meanwhile waits its turn behind the read in flight, a
// write behind the write, and the pass goes on (the values left unread are bad). Reads and writes
// have lanes of their own, so that a pass's read never waits behind the writes of the pass
// before. A read answered after its pass's wait is taken by the next pass, so a server slower
// than this but inside the call limit still gives its values, a pass late. A pass waits for its
// own writes as long again, also behind a write in flight, and is credited only with its own
// writes that ended written: within its wait, or, for writes still on their way when it ends,
// once it asks what became of them (at the latest at the next pass). An outcome is never counted
// for another pass; one that comes after the asking is only listed.
constexpr std::chrono::milliseconds PassWait = 1500ms;
// The longest the writes of a pass may take from when they were asked: the wait for the
// namespace table a read in flight brings, then the write itself, each within a call's limit.
constexpr std::chrono::milliseconds WritesLimit = 2 * ConnectLimit;
constexpr float RetryWaitSeconds = 0.5f;
constexpr char HandlePattern[] = "##########0";
constexpr char ServerNotConnecting[] = " Server Not Connecting";
constexpr char ErrorPrefix[] = "Error: ";

void Wait(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

// The name as the client gets it: the buffer's text up to its first zero; nothing when the name
// does not fit.
std::optional<std::string> BufferedName(const std::string& name) {
  OpcNameBuffer buffer;
  if (!WtStringToBytes(name, buffer)) return std::nullopt;
  return std::string(buffer.data());
}

// "mm/dd hh:mm" of now.
std::string ShortNow() {
  const textio::DateTimeFields t = textio::LocalFields(forms::Env().Clock().Now());
  return textio::FormatNumber(t.month, "00") + "/" + textio::FormatNumber(t.day, "00") + " " +
         textio::FormatNumber(t.hour, "00") + ":" + textio::FormatNumber(t.minute, "00");
}

// Why the client refused each item it can tell about, of the items asked by `names` that got
// the handles `made`.
std::vector<std::string> ItemRefusals(link::OpcClient& client, link::Handle connection,
                                      std::span<const std::string> names,
                                      std::span<const link::Handle> made) {
  std::vector<std::string> refusals;
  for (std::size_t a = 0; a < names.size() && a < made.size(); ++a) {
    if (made[a] != link::kFailed) continue;
    std::string why = client.ItemRefusal(connection, names[a]);
    if (!why.empty()) refusals.push_back(std::move(why));
  }
  return refusals;
}

// The line of a connect to `server` that the security refused for `reason`; empty without one.
std::string RefusalLine(const std::string& server, const std::string& reason) {
  return reason.empty() ? "" : ErrorPrefix + server + " " + reason;
}

}  // namespace

link::UaClientSettings OpcModuleClientSettings() {
  link::UaClientSettings settings;
  settings.callTimeout = ConnectLimit;
  settings.connectTimeout = ConnectLimit;
  return settings;
}

OpcClientModule::OpcClientModule(const OpcModuleTraits& traits, link::OpcClient& client,
                                 online::OnlineState& state, WindowSource window)
    : traits_(traits), client_(client), state_(state), window_(std::move(window)) {}

OpcClientModule::~OpcClientModule() = default;

void OpcClientModule::Connect(const std::string& server, const std::string& topic,
                              const std::string& title) {
  path_.Settle();
  NoteEndedWrites();
  TakeReconnection();
  if (connection_ > 0) Disconnect();
  keepConnected_ = false;
  lastAttempt_.reset();
  title_ = title;
  const std::size_t point = topic.find('.');
  const std::string group = topic.substr(0, point);
  const std::string computer = point == std::string::npos ? "" : topic.substr(point + 1);

  window_().ClearLinkLists();
  window_().AddLinkMessage(online::GeneralDate(forms::Env().Clock().Now()) +
                           ": OPCEnum Server Check For");
  window_().AddLinkMessage("ServerName  = " + server);
  window_().AddLinkMessage("MachineName = " + computer);
  const std::optional<std::string> serverName = BufferedName(server);
  const std::optional<std::string> computerName = BufferedName(computer);
  if (!serverName || !computerName) {
    connection_ = link::kFailed;
    Fail(server + ServerNotConnecting);
    return;
  }
  // The module that stops without servers says so in the list too: the link switch, which reads
  // the list, then leaves the link off instead of switching it on over no connection.
  if (!ListServers(*computerName, *serverName)) {
    window_().AddLinkMessage("Error: " + server + ServerNotConnecting);
    return;
  }
  if (!ConnectServer(*serverName, *computerName)) return;
  server_ = *serverName;
  computer_ = *computerName;
  AddGroup(group, topic);
}

bool OpcClientModule::ListServers(const std::string& computer, const std::string& server) {
  const std::vector<std::string> names = path_.Await(
      [&client = client_, computer, server] { return client.ServerNames(computer, server); });
  const int count = static_cast<int>(names.size());
  window_().AddLinkMessage("Number of OPC Servers Found = " + textio::FormatNumber(count, "##0"));
  if (count > 0) window_().AddLinkMessage("Names of these Servers are:");
  for (const std::string& name : names) window_().AddLinkMessage(name);
  if (count == 0 && traits_.stopWithoutServers) {
    ui::MsgBox(forms::Env().Dialogs(), "RTP OPCClient - No OPC Server Names Found", ui::Buttons::OK,
               ui::Icon::Stop, online::OnlineTitle);
    window_().UncheckLinkStatus();
    return false;
  }
  return true;
}

bool OpcClientModule::ConnectServer(const std::string& server, const std::string& computer) {
  connection_ = link::kFailed;
  window_().AddLinkMessage("Now Trying Connection To: " + server);
  for (int attempt = 1; attempt <= Tries; ++attempt) {
    const link::Handle handle = path_.Await(
        [&client = client_, computer, server] { return client.Connect(computer, server); });
    window_().AddLinkMessage("Connect Handle = " + textio::FormatNumber(handle, HandlePattern));
    if (handle != link::kFailed) {
      connection_ = handle;
      refusal_.clear();
      return true;
    }
    if (attempt < Tries) Wait(RetryWaitSeconds);
  }
  // A refusal by the security (no matching endpoint, a certificate, the user) says so.
  const std::string reason = client_.LastConnectRefused() ? client_.LastConnectError() : "";
  Fail(server + (reason.empty() ? ServerNotConnecting : " " + reason));
  refusal_ = RefusalLine(server, reason);
  return false;
}

void OpcClientModule::AddGroup(const std::string& group, const std::string& topic) {
  LowerLinkPeriodToRunFrequency();
  std::int32_t rate = UpdateRateMs();
  window_().AddLinkMessage("GroupName   = " + group);
  const std::optional<std::string> groupName = BufferedName(group);
  rate_ = rate;
  for (int attempt = 1; groupName && attempt <= Tries; ++attempt) {
    if (!client_.IsConnected(connection_)) ConnectAgain();
    const link::Handle handle =
        path_.Await([&client = client_, connection = connection_, &groupName, &rate] {
          return client.AddGroup(connection, *groupName, rate);
        });
    window_().AddLinkMessage("Group Handle = " + textio::FormatNumber(handle, HandlePattern));
    if (handle != link::kFailed) {
      group_ = handle;
      groupName_ = *groupName;
      readCount_ = writeCount_ = 0;
      indexOfHandle_.clear();
      listedFailure_.clear();
      itemsMissing_ = false;
      lastItemsTry_.reset();
      keepConnected_ = true;
      return;
    }
    if (attempt < Tries) Wait(RetryWaitSeconds);
  }
  Fail(topic + " Group Not Connecting");
}

void OpcClientModule::ConnectAgain() {
  connection_ =
      path_.Await([&client = client_, lost = connection_, computer = computer_, server = server_] {
        client.Disconnect(lost);
        return client.Connect(computer, server);
      });
  window_().AddLinkMessage("Connect Handle = " + textio::FormatNumber(connection_, HandlePattern));
}

void OpcClientModule::LowerLinkPeriodToRunFrequency() {
  const int entry = state_.Queue.Index();
  if (entry < 0 || entry > online::MaxQueueEntries || state_.Hooks.LinkControl == nullptr) return;
  state_.Hooks.LinkControl->KeepPeriodWithin(entry, state_.RunSettings.RunFrequency());
}

std::int32_t OpcClientModule::UpdateRateMs() const {
  const int period = LinkPeriod();
  return period > 0 ? static_cast<std::int32_t>(period) * 1000 : 0;
}

int OpcClientModule::LinkPeriod() const {
  const int entry = state_.Queue.Index();
  return entry >= 0 && entry <= online::MaxQueueEntries ? state_.LinkControl.Period(entry) : 0;
}

void OpcClientModule::Fail(const std::string& text) {
  const std::string message = ErrorPrefix + text;
  ui::MsgBox(forms::Env().Dialogs(), message, ui::Buttons::OK, ui::Icon::Stop, title_);
  window_().AddLinkMessage(message);
}

long OpcClientModule::AddReadItem(const std::string& name) {
  return AddItems(std::span(&name, 1), {}).front();
}

long OpcClientModule::AddWriteItem(const std::string& name) {
  return AddItems({}, std::span(&name, 1)).front();
}

std::vector<long> OpcClientModule::AddItems(std::span<const std::string> readTags,
                                            std::span<const std::string> writeTags) {
  // The index of each tag in the handle table; 0 where the table is full.
  std::vector<int> indexes;
  std::vector<std::string> names;
  for (const std::string& tag : readTags) {
    const bool room = readCount_ + writeCount_ < OpcItemCapacity;
    indexes.push_back(room ? ++readCount_ : 0);
    names.push_back(tag);
  }
  for (const std::string& tag : writeTags) {
    const bool room = readCount_ + writeCount_ < OpcItemCapacity;
    indexes.push_back(room ? readCount_ + ++writeCount_ : 0);
    names.push_back(tag);
  }
  return AddItemsAt(indexes, names);
}

// A lost connection (a call without answer counts as one) makes every item fail at once.
std::vector<long> OpcClientModule::AddItemsAt(std::span<const int> indexes,
                                              std::span<const std::string> names) {
  std::vector<long> handles(names.size(), link::kFailed);
  std::vector<std::string> asked;
  std::vector<std::size_t> askedFor;  // the position in `names` of each name asked
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int index = indexes[k];
    if (index == 0) continue;
    itemNames_[index].clear();
    itemHandles_[index] = link::kFailed;
    if (common::TrimRight(names[k]).empty()) {
      itemHandles_[index] = traits_.blankHandle;
      handles[k] = traits_.blankHandle;
      continue;
    }
    const std::optional<std::string> itemName = BufferedName(names[k]);
    if (!itemName) continue;
    itemNames_[index] = *itemName;
    asked.push_back(*itemName);
    askedFor.push_back(k);
  }
  std::vector<link::Handle> made(asked.size(), link::kFailed);
  if (!asked.empty() && client_.IsConnected(connection_)) {
    made = path_.Await([&client = client_, connection = connection_, group = group_, &asked] {
      return client.AddItems(connection, group, asked);
    });
  }
  for (const std::string& refusal : ItemRefusals(client_, connection_, asked, made))
    window_().AddLinkMessage(ErrorPrefix + refusal);
  for (std::size_t a = 0; a < asked.size() && a < made.size(); ++a) {
    const std::size_t k = askedFor[a];
    itemHandles_[indexes[k]] = made[a];
    handles[k] = made[a];
    if (IsItem(made[a])) indexOfHandle_[made[a]] = indexes[k];
  }
  // A connection that took none of the items asked (its server could not tell its namespace
  // table, say) is asked for them again at a later read.
  if (!asked.empty()) {
    itemsMissing_ = client_.IsConnected(connection_) &&
                    std::ranges::none_of(made, [this](link::Handle h) { return IsItem(h); });
  }
  return handles;
}

void OpcClientModule::AddMissingItems() {
  if (!itemsMissing_ || path_.Busy()) return;
  const auto now = forms::Env().Clock().Monotonic();
  if (lastItemsTry_ && now - *lastItemsTry_ < std::chrono::seconds(std::max(LinkPeriod(), 1)))
    return;
  lastItemsTry_ = now;
  std::vector<int> indexes;
  std::vector<std::string> names;
  for (int i = 1; i <= readCount_ + writeCount_; ++i) {
    if (itemHandles_[i] != link::kFailed || itemNames_[i].empty()) continue;
    indexes.push_back(i);
    names.push_back(itemNames_[i]);
  }
  if (names.empty()) {
    itemsMissing_ = false;
    return;
  }
  window_().AddLinkMessage("OPC Items Asked Again @ " + ShortNow());
  AddItemsAt(indexes, names);
}

OpcValue OpcClientModule::ReadValue(int n, const link::ItemRead& read) const {
  if (itemHandles_[n] == traits_.blankHandle) return std::string();
  if (!IsItem(itemHandles_[n]) || read.quality < link::kQualityUncertain) return OpcFault::Bad;
  if (read.quality < link::kQualityGood) return OpcFault::Uncertain;
  return ValueOfVariant(read.value);
}

bool OpcClientModule::ReadAll(std::vector<OpcValue>& values) {
  TakeReconnection();
  if (reconnection_) return false;
  if (!client_.IsConnected(connection_)) {
    Reconnect();
    return false;
  }
  AddMissingItems();
  std::vector<link::Handle> items;
  for (int n = 1; n <= readCount_; ++n)
    if (IsItem(itemHandles_[n])) items.push_back(itemHandles_[n]);
  const bool besideAWrite = path_.Busy(OpcCallPath::Lane::Writes);
  const std::optional<std::vector<link::ItemRead>> reads = ReadWithinPass(items);
  if (values.size() <= static_cast<std::size_t>(readCount_)) values.resize(readCount_ + 1);
  // Neither this pass's read nor an earlier one answered, or an earlier call is still in flight:
  // every value is bad this pass.
  const auto allBad = [&] {
    for (int n = 1; n <= readCount_; ++n) values[n] = ReadValue(n, link::ItemRead{});
    return true;
  };
  if (!reads) return allBad();
  // A read that did not complete is no read: no values rather than blanks. When a write was out
  // beside it, the connection may have been lost for that write (a server gone silent leaves it
  // unanswered): the pass's values are bad, as when its read waits behind a write in flight, and
  // the link is down from the next pass.
  if (!client_.IsConnected(connection_)) {
    Reconnect();
    return besideAWrite ? allBad() : false;
  }
  if (reads->size() != items.size()) return false;
  // An item whose value could not be taken is that item's fault: its value is bad, the others'
  // flow.
  std::size_t next = 0;
  for (int n = 1; n <= readCount_; ++n) {
    if (!IsItem(itemHandles_[n])) {
      values[n] = ReadValue(n, link::ItemRead{});
      continue;
    }
    const link::ItemRead& read = (*reads)[next++];
    NoteReadFault(n, read);
    values[n] = ReadValue(n, read);
  }
  return true;
}

void OpcClientModule::NoteReadFault(int n, const link::ItemRead& read) {
  if (read.read) {
    listedReadFault_.erase(n);
    return;
  }
  const std::string why = read.notTaken.empty() ? "Not Read" : read.notTaken;
  const auto listed = listedReadFault_.find(n);
  if (listed != listedReadFault_.end() && listed->second == why) return;
  listedReadFault_[n] = why;
  window_().AddLinkMessage("OPC Read Value Not Taken: " + itemNames_[n] + " - " + why + " @ " +
                           ShortNow());
}

std::optional<std::vector<link::ItemRead>> OpcClientModule::ReadWithinPass(
    const std::vector<link::Handle>& items) {
  std::optional<std::vector<link::ItemRead>> late;
  if (lateRead_ && OpcCallPath::Ended(lateRead_->answer)) {
    const LateRead left = std::move(*lateRead_);
    lateRead_.reset();
    // An answer about other items, or over another connection, is none about these.
    if (left.connection == connection_ && left.group == group_ && left.items == items)
      late = left.answer.get();
  }
  // A read still waiting or in flight is the next pass's: no second one behind it.
  if (lateRead_) return late;
  const auto own = path_.Ask(OpcCallPath::Lane::Reads, PassWait,
                             [&client = client_, connection = connection_, group = group_, items] {
                               return client.ReadItems(connection, group, items);
                             });
  if (OpcCallPath::Ended(own)) return own.get();
  lateRead_ = LateRead{connection_, group_, items, own};
  return late;
}

void OpcClientModule::Reconnect() {
  if (!keepConnected_ || reconnection_ || path_.Busy()) return;
  const auto now = forms::Env().Clock().Monotonic();
  if (lastAttempt_ && now - *lastAttempt_ < std::chrono::seconds(std::max(LinkPeriod(), 1))) return;
  lastAttempt_ = now;
  window_().AddLinkMessage("OPC Reconnecting @ " + ShortNow());
  Reconnection plan;
  plan.connection = connection_;
  plan.handles.assign(itemHandles_.begin(), itemHandles_.begin() + readCount_ + writeCount_ + 1);
  std::vector<std::string> names(itemNames_.begin(), itemNames_.begin() + plan.handles.size());
  // In the background: the connection, the group and every item again, as the link start made
  // them; taken over by the first call of the module after it ended.
  reconnection_ = std::make_shared<Reconnection>();
  path_.Begin([&client = client_, server = server_, computer = computer_, group = groupName_,
               rate = rate_, plan = std::move(plan), names = std::move(names),
               result = reconnection_]() mutable {
    client.Disconnect(plan.connection);
    Reconnection made;
    made.connection = client.Connect(computer, server);
    if (made.connection == link::kFailed)
      made.refusedFor = client.LastConnectRefused() ? client.LastConnectError() : "";
    std::int32_t granted = rate;
    if (made.connection != link::kFailed)
      made.group = client.AddGroup(made.connection, group, granted);
    made.handles = std::move(plan.handles);
    std::vector<std::string> asked;
    std::vector<std::size_t> askedFor;  // the index of each name asked
    for (std::size_t i = 1; i < names.size(); ++i) {
      if (names[i].empty()) continue;
      asked.push_back(names[i]);
      askedFor.push_back(i);
    }
    if (made.group != link::kFailed && !asked.empty()) {
      const std::vector<link::Handle> items = client.AddItems(made.connection, made.group, asked);
      for (std::size_t a = 0; a < askedFor.size() && a < items.size(); ++a)
        made.handles[askedFor[a]] = items[a];
      made.itemRefusals = ItemRefusals(client, made.connection, asked, items);
      if (!client.IsConnected(made.connection)) made.group = link::kFailed;
    }
    if (made.group == link::kFailed && made.connection != link::kFailed) {
      client.Disconnect(made.connection);
      made.connection = link::kFailed;
    }
    *result = std::move(made);
  });
}

void OpcClientModule::TakeReconnection() {
  if (!reconnection_ || path_.Busy()) return;
  const Reconnection made = std::move(*reconnection_);
  reconnection_.reset();
  refusal_ = RefusalLine(server_, made.refusedFor);
  if (made.connection == link::kFailed) {
    window_().AddLinkMessage("OPC Reconnect Failed @ " + ShortNow());
    if (!refusal_.empty()) window_().AddLinkMessage(refusal_);
    SendHeldSingles(false);
    return;
  }
  connection_ = made.connection;
  group_ = made.group;
  std::copy(made.handles.begin(), made.handles.end(), itemHandles_.begin());
  // The handles given out at the link start stay valid: each still names its index.
  window_().AddLinkMessage("OPC Reconnected @ " + ShortNow());
  for (const std::string& refusal : made.itemRefusals)
    window_().AddLinkMessage(ErrorPrefix + refusal);
  SendHeldSingles(true);
}

void OpcClientModule::NoteWrites(std::span<const std::pair<int, link::ItemWrite>> outcomes) {
  for (const auto& [index, outcome] : outcomes) {
    if (outcome.status == link::WriteStatus::Written) {
      listedFailure_.erase(index);
      continue;
    }
    ++writeFailures_;
    // Listed once while the item's writes keep failing the same way: a refusal by its status,
    // a value that could not be sent and a write without an answer each by a code of their own.
    constexpr std::uint32_t kNotSentCode = 1;
    constexpr std::uint32_t kUnansweredCode = 2;
    std::uint32_t code = kUnansweredCode;
    std::string why = "Unanswered";
    if (outcome.status == link::WriteStatus::Refused) {
      code = outcome.serverStatus;
      why = "Refused " + link::StatusCodeText(outcome.serverStatus);
    } else if (outcome.status == link::WriteStatus::NotSent) {
      code = kNotSentCode;
      why = "Does Not Fit The Item";
    }
    if (listedFailure_[index] == code) continue;
    listedFailure_[index] = code;
    window_().AddLinkMessage("OPC Write " + why + ": " + itemNames_[index] + " @ " + ShortNow());
  }
}

bool OpcClientModule::WriteAll(const std::vector<OpcValue>& values) {
  TakeReconnection();
  writeFailure_.clear();
  onTheirWay_.reset();
  if (reconnection_) {
    writeFailure_ = OpcWriteReconnectingCause;
    return false;
  }
  std::vector<OpcItemWrite> writes;
  for (int n = 1; n <= writeCount_ && static_cast<std::size_t>(n) < values.size(); ++n) {
    const link::Handle handle = itemHandles_[readCount_ + n];
    if (!IsItem(handle)) continue;
    if (std::optional<link::OpcVariant> variant = VariantToWrite(values[n]))
      writes.push_back({readCount_ + n, handle, std::move(*variant), false});
  }
  if (writes.empty()) return true;
  const bool written = Send(std::move(writes));
  // A connection lost on the way (the server ended the session) is made again at once.
  if (!client_.IsConnected(connection_)) Reconnect();
  return written;
}

void OpcClientModule::WriteOne(const OpcValue& value, long handle) {
  TakeReconnection();
  const auto index = indexOfHandle_.find(handle);
  if (handle < traits_.lowestItemHandle || index == indexOfHandle_.end()) return;
  const std::optional<float> single = SingleOf(value);
  if (!single || !std::isfinite(*single)) return;
  // While the connection is made again the value waits for it, the newest of each item.
  if (reconnection_) {
    heldSingles_[index->second] = *single;
    return;
  }
  Queue({{index->second, itemHandles_[index->second], link::OpcVariant::Float(*single), true}});
}

bool OpcClientModule::Send(std::vector<OpcItemWrite> writes) {
  const auto deadline = std::chrono::steady_clock::now() + PassWait;
  std::vector<int> own;
  for (const OpcItemWrite& write : writes) own.push_back(write.index);
  // The caller is credited only with its own writes: those that ended within its wait now, the
  // others once it asks what became of them.
  const auto outcomes = Queue(std::move(writes));
  if (!path_.AwaitWithin(outcomes, deadline)) {
    writeFailure_ = OpcWriteUnconfirmedCause;
    onTheirWay_ = OwnWrites{std::move(own), outcomes, deadline - PassWait + WritesLimit};
    return false;
  }
  NoteEndedWrites();
  return OwnWritten(own, outcomes.get());
}

bool OpcClientModule::AwaitWritesOnTheirWay() {
  if (!onTheirWay_) return true;
  // A copy: the window events run meanwhile may settle them.
  const OwnWrites asked = *onTheirWay_;
  return path_.AwaitWithin(asked.outcomes, asked.answerDue);
}

bool OpcClientModule::SettleWritesOnTheirWay() {
  writeFailure_ = OpcWriteUnconfirmedCause;
  const std::optional<OwnWrites> asked = std::exchange(onTheirWay_, std::nullopt);
  // Writes still waiting their turn may yet take a later call's values in place of theirs: from
  // now on they are no one's.
  if (!asked || !OpcCallPath::Ended(asked->outcomes)) return false;
  NoteEndedWrites();
  return OwnWritten(asked->indexes, asked->outcomes.get());
}

bool OpcClientModule::WritesOnTheirWayEnded() const {
  return !onTheirWay_ || OpcCallPath::Ended(onTheirWay_->outcomes);
}

bool OpcClientModule::OwnWritten(std::span<const int> own,
                                 std::span<const std::pair<int, link::ItemWrite>> outcomes) {
  writeFailure_.clear();
  for (const auto& [index, outcome] : outcomes) {
    if (std::ranges::find(own, index) == own.end()) continue;
    switch (outcome.status) {
      case link::WriteStatus::Written:
        continue;
      case link::WriteStatus::Refused:
        writeFailure_ = OpcWriteRefusedCause;
        break;
      case link::WriteStatus::NotSent:
        writeFailure_ = OpcWriteNotFittingCause;
        break;
      case link::WriteStatus::Unanswered:
        writeFailure_ = OpcWriteUnansweredCause;
        break;
    }
    return false;
  }
  return true;
}

OpcCallPath::Answering<std::vector<std::pair<int, link::ItemWrite>>> OpcClientModule::Queue(
    std::vector<OpcItemWrite> writes) {
  NoteEndedWrites();
  // Writes of the same kind not yet sent are replaced item by item: the newest value of an item
  // is the one sent. Singles never join the writes of a whole output set, nor these the singles:
  // each goes to the plant as asked, after those asked for before it.
  const bool single = writes.front().single;
  if (!writeOrders_.empty() && writeOrders_.back().single == single &&
      writeOrders_.back().order->TakeIn(connection_, group_, writes))
    return writeOrders_.back().outcomes;
  auto order = std::make_shared<OpcWriteOrder>(connection_, group_, std::move(writes));
  auto outcomes = path_.Ask(OpcCallPath::Lane::Writes, PassWait,
                            [&client = client_, order] { return order->SendBy(client); });
  writeOrders_.push_back({std::move(order), outcomes, single});
  return outcomes;
}

void OpcClientModule::NoteEndedWrites() {
  while (!writeOrders_.empty() && OpcCallPath::Ended(writeOrders_.front().outcomes)) {
    const std::vector<std::pair<int, link::ItemWrite>> outcomes =
        writeOrders_.front().outcomes.get();
    writeOrders_.pop_front();
    NoteWrites(outcomes);
  }
}

void OpcClientModule::SendHeldSingles(bool connected) {
  const std::map<int, float> held = std::exchange(heldSingles_, {});
  std::vector<OpcItemWrite> writes;
  for (const auto& [index, value] : held) {
    if (connected && IsItem(itemHandles_[index])) {
      writes.push_back({index, itemHandles_[index], link::OpcVariant::Float(value), true});
      continue;
    }
    ++writeFailures_;
    window_().AddLinkMessage("OPC Write Not Sent, Link Down: " + itemNames_[index] + " @ " +
                             ShortNow());
  }
  if (!writes.empty()) Queue(std::move(writes));
}

void OpcClientModule::Disconnect() {
  path_.Settle();
  NoteEndedWrites();
  TakeReconnection();
  keepConnected_ = false;
  window_().ShowBusy(true);
  // The group's removal removes its items with it, in one call to the server.
  path_.Await([&client = client_, connection = connection_, group = group_] {
    client.RemoveGroup(connection, group);
  });
  window_().AddLinkMessage("OPC Group Disconnect @ " + ShortNow());
  Wait(RetryWaitSeconds);
  path_.Await([&client = client_, connection = connection_] { client.Disconnect(connection); });
  window_().AddLinkMessage("OPC Disconnect @ " + ShortNow());
  connection_ = link::kFailed;
  Wait(RetryWaitSeconds);
  window_().ShowBusy(false);
}

}  // namespace torve::processlink
