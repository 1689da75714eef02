#include "UaSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "SessionSetup.h"
#include "torve/textio/Encoding.h"
#include "ua/NodeIdText.h"

namespace torve::link {
namespace {

using ua::MessageId;

// Publish faults in a row after which no request is sent again.
constexpr int kPublishRetries = 3;
// After an answer without values for the items (a keep-alive, a status change, changes of
// unknown client handles) the next Publish request waits this long: a server that answers at
// once, again and again, is asked no faster. Faults are bounded by kPublishRetries instead.
constexpr std::chrono::milliseconds kPauseAfterEmptyAnswer{500};
constexpr std::uint32_t kMaxNodesPerRead = 11705;
constexpr std::uint32_t kMaxNodesPerWrite = 11707;
constexpr std::uint32_t kMaxMonitoredItemsPerCall = 11714;
constexpr std::uint32_t kNamespaceArray = 2255;
// The client handle of the monitored item that watches the server's namespace table in each
// subscription; items' handles start at 1.
constexpr std::uint32_t kNamespaceTableHandle = 0;
constexpr char kNamespacesRenumbered[] = "the server renumbered its namespaces";
constexpr char kSourceTimeBack[] = "its source time went back before that of the value taken last";
constexpr char kLeftOut[] = "the server's answer to the read left it out";
// How far ahead of this computer's clock a source's clock may be and still bar older values.
constexpr std::chrono::minutes kSourceClockAhead{5};

// The time as a source time: 100 ns ticks since 1601-01-01 UTC.
std::int64_t SourceTicksOf(std::chrono::system_clock::time_point time) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          time.time_since_epoch());
  return ticks.count() + kSecondsFrom1601To1970 * 10000000;
}
// The status of a monitored item the server did not answer for.
constexpr std::uint32_t kUnanswered = 0x80000000;

std::string EndedSubscription(std::uint32_t status) {
  return "the server ended the subscription (" + ua::StatusCodeText(status) + ")";
}

// Why the server refused the item, with its status.
std::string RefusedItem(const std::string& itemName, std::uint32_t status) {
  return "the server refused item " + textio::Cp1252ToUtf8(itemName) + " (" +
         ua::StatusCodeText(status) + ")";
}

// Why the item was not added: the call of that step failed for `why`.
std::string NotAdded(const std::string& itemName, const std::string& why, std::string_view step) {
  return "item " + textio::Cp1252ToUtf8(itemName) + " was not added: " + why + " while " +
         std::string(step);
}

std::uint32_t LimitOf(const ua::DataValue& value) {
  const auto* limit = std::get_if<std::uint64_t>(&value.value.value);
  if (ua::IsBad(value.status) || limit == nullptr || *limit > UINT32_MAX) return 0;
  return static_cast<std::uint32_t>(*limit);
}

}  // namespace

std::shared_ptr<UaSession> UaSession::Open(std::unique_ptr<ua::Channel> channel,
                                           std::chrono::milliseconds callTimeout,
                                           std::chrono::milliseconds setUpTimeout,
                                           std::atomic<Handle>& handles,
                                           std::shared_ptr<ItemNamespaces> namespaces,
                                           std::string& lost) {
  std::shared_ptr<UaSession> session(
      new UaSession(std::move(channel), handles, std::move(namespaces)));
  session->setUpTimeout_ = setUpTimeout;
  session->ReadServerTables();
  session->channel_->SetCallTimeout(callTimeout);
  if (session->Alive()) return session;
  lost = session->channel_->LastError();
  return nullptr;
}

UaSession::~UaSession() {
  channel_->Close();
}

void UaSession::ReadServerTables() {
  const ua::ReadTarget tables[] = {{ua::NodeId::Number(kMaxNodesPerRead)},
                                   {ua::NodeId::Number(kMaxNodesPerWrite)},
                                   {ua::NodeId::Number(kMaxMonitoredItemsPerCall)},
                                   {ua::NodeId::Number(kNamespaceArray)}};
  std::vector<ua::DataValue> values = ReadValues(tables);
  // A server whose limit is below the four nodes refuses them together: each is read by itself,
  // the read limit first.
  if (values.empty() && channel_->Alive()) {
    for (const ua::ReadTarget& table : tables) {
      const std::vector<ua::DataValue> one = ReadValues(std::span(&table, 1));
      values.push_back(one.empty() ? ua::DataValue{{}, kUnanswered, 0} : one.front());
    }
  }
  if (values.size() != std::size(tables)) return;
  maxNodesPerRead_ = LimitOf(values[0]);
  maxNodesPerWrite_ = LimitOf(values[1]);
  maxMonitoredItemsPerCall_ = LimitOf(values[2]);
  TakeNamespaceTable(values[3]);
}

std::optional<std::vector<std::string>> UaSession::TableOf(const ua::DataValue& value,
                                                           std::string& why) {
  if (ua::IsBad(value.status)) {
    why = "the server answered " + ua::StatusCodeText(value.status);
    return std::nullopt;
  }
  // The table starts with the standard namespace: an empty one is no table either.
  if (value.value.type != ua::BuiltIn::String || !value.value.array || value.value.texts.empty()) {
    why = "its value is not a list of names";
    return std::nullopt;
  }
  return value.value.texts;
}

void UaSession::TakeNamespaceTable(const ua::DataValue& value) {
  std::string why;
  if (auto table = TableOf(value, why)) {
    namespaceUris_ = std::move(*table);
    tableFailure_.clear();
  } else {
    tableFailure_ = why;
  }
}

UaSession::TableCheck UaSession::CheckTable(const ua::DataValue& table) {
  std::string why;
  if (!TableOf(table, why)) return TableCheck::Unread;
  if (NamespacesMoved(table)) return TableCheck::Moved;
  std::lock_guard lock(mutex_);
  tableConfirmedAt_ = std::chrono::steady_clock::now();
  return TableCheck::Same;
}

std::optional<ua::NodeId> UaSession::ResolveItem(const std::string& itemName,
                                                 std::string& refusal) const {
  ua::ItemNode item = ua::ItemNodeOf(textio::Cp1252ToUtf8(itemName));
  std::string uri = item.namespaceUri;
  if (uri.empty() && itemNamespaces_) uri = itemNamespaces_->UriOf(itemName).value_or("");
  // Never named before: the index stands as the name gives it, and names its namespace from now.
  if (uri.empty()) return item.node;
  const auto found = std::find(namespaceUris_.begin(), namespaceUris_.end(), uri);
  const auto index = found - namespaceUris_.begin();
  if (found == namespaceUris_.end() || index > UINT16_MAX) {
    refusal = "the namespace " + uri + " of item " + textio::Cp1252ToUtf8(itemName) +
              " is not on the server";
    return std::nullopt;
  }
  item.node.namespaceIndex = static_cast<std::uint16_t>(index);
  return item.node;
}

std::string UaSession::ItemRefusal(const std::string& itemName) const {
  std::lock_guard lock(mutex_);
  auto found = itemRefusals_.find(itemName);
  return found == itemRefusals_.end() ? std::string() : found->second;
}

std::size_t UaSession::BatchOf(std::uint32_t limit, std::size_t count) {
  return limit == 0 ? std::max<std::size_t>(count, 1) : limit;
}

std::vector<ua::DataValue> UaSession::ReadValues(std::span<const ua::ReadTarget> targets,
                                                 std::vector<bool>* answered) {
  std::vector<ua::DataValue> values;
  if (answered != nullptr) answered->clear();
  const std::size_t batch = BatchOf(maxNodesPerRead_, targets.size());
  for (std::size_t start = 0; start < targets.size(); start += batch) {
    const auto part = targets.subspan(start, std::min(batch, targets.size() - start));
    auto reply = channel_->Call(MessageId::ReadRequest, MessageId::ReadResponse,
                                [&](ua::BinaryWriter& out) { ua::WriteRead(out, part); });
    auto read = reply ? channel_->DecodeReply(*reply,
                                              [&](ua::BinaryReader& in) {
                                                return ua::ReadReadResults(in, part.size());
                                              })
                      : std::nullopt;
    if (!read) return {};
    values.insert(values.end(), read->begin(), read->end());
    if (answered != nullptr) answered->insert(answered->end(), read->size(), true);
    // Nodes the answer left out are unanswered: bad, the others' values stand.
    const std::size_t missing = part.size() - read->size();
    values.insert(values.end(), missing, ua::DataValue{{}, kUnanswered, 0});
    if (answered != nullptr) answered->insert(answered->end(), missing, false);
  }
  return values;
}

void UaSession::End() {
  std::vector<std::uint32_t> subscriptions;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [group, id] : groups_) subscriptions.push_back(id);
    groups_.clear();
    groupRates_.clear();
    items_.clear();
  }
  if (channel_->Alive() && !subscriptions.empty()) {
    channel_->Call(
        MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
        [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, subscriptions); });
  }
  if (channel_->Alive()) {
    channel_->Call(MessageId::CloseSessionRequest, MessageId::CloseSessionResponse,
                   ua::WriteCloseSession);
  }
  channel_->Close();
}

std::optional<ua::CreatedSubscription> UaSession::CreateSubscription(
    double rateMs, std::optional<std::chrono::milliseconds> limit) {
  auto reply = channel_->Call(
      MessageId::CreateSubscriptionRequest, MessageId::CreateSubscriptionResponse,
      [&](ua::BinaryWriter& out) { ua::WriteCreateSubscription(out, rateMs); }, limit);
  return reply ? channel_->DecodeReply(*reply, ua::ReadCreateSubscription) : std::nullopt;
}

Handle UaSession::AddGroup(std::int32_t& updateRateMs) {
  const double rate = std::max(0, updateRateMs);
  // A server may take a while to make a subscription: as long as a step of the connection.
  auto created = CreateSubscription(rate, setUpTimeout_);
  if (!created) return kFailed;
  updateRateMs = static_cast<std::int32_t>(std::lround(created->publishingIntervalMs));
  const Handle group = handles_++;
  int missing = 0;
  {
    std::lock_guard lock(mutex_);
    groups_[group] = created->id;
    groupRates_[group] = rate;
    sequenceNumbers_[created->id] = 0;
    missing = kPublishRequests - publishesOut_;
    publishesOut_ += std::max(missing, 0);
    if (missing > 0) publishFailure_.clear();
  }
  for (int i = 0; i < missing; ++i) Publish({});
  return group;
}

void UaSession::RemoveGroup(Handle group) {
  std::uint32_t subscription = 0;
  {
    std::lock_guard lock(mutex_);
    auto found = groups_.find(group);
    if (found == groups_.end()) return;
    subscription = found->second;
    groups_.erase(found);
    groupRates_.erase(group);
    std::erase_if(items_, [&](const auto& entry) { return entry.second.group == group; });
  }
  const std::uint32_t ids[] = {subscription};
  channel_->Call(MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
                 [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, ids); });
}

std::vector<ua::CreatedItem> UaSession::CreateMonitoredItems(
    std::uint32_t subscription, std::span<const ua::MonitorTarget> targets, std::string* failure) {
  std::vector<ua::CreatedItem> results(targets.size(), ua::CreatedItem{kUnanswered, 0});
  const std::size_t batch = BatchOf(maxMonitoredItemsPerCall_, targets.size());
  for (std::size_t start = 0; start < targets.size(); start += batch) {
    const auto part = targets.subspan(start, std::min(batch, targets.size() - start));
    auto reply = channel_->Call(
        MessageId::CreateMonitoredItemsRequest, MessageId::CreateMonitoredItemsResponse,
        [&](ua::BinaryWriter& out) { ua::WriteCreateMonitoredItems(out, subscription, part); });
    auto created =
        reply ? channel_->DecodeReply(*reply,
                                      [&](ua::BinaryReader& in) {
                                        return ua::ReadCreateMonitoredItems(in, part.size());
                                      })
              : std::nullopt;
    if (!created) {
      if (failure != nullptr) *failure = CallFailure(*channel_);
      return results;
    }
    std::copy(created->begin(), created->end(), results.begin() + static_cast<long>(start));
  }
  return results;
}

std::vector<Handle> UaSession::AddItems(Handle group, std::span<const std::string> itemNames) {
  std::vector<Handle> handles(itemNames.size(), kFailed);
  std::uint32_t subscription = 0;
  {
    std::lock_guard lock(mutex_);
    auto found = groups_.find(group);
    if (found == groups_.end()) return handles;
    subscription = found->second;
  }
  // A name's index means nothing without the table: the items wait for a session that has it.
  if (namespaceUris_.empty()) {
    const ua::ReadTarget table[] = {{ua::NodeId::Number(kNamespaceArray)}};
    const std::vector<ua::DataValue> read = ReadValues(table);
    if (read.empty()) tableFailure_ = CallFailure(*channel_);
    if (!read.empty()) TakeNamespaceTable(read.front());
  }
  if (namespaceUris_.empty()) {
    std::lock_guard lock(mutex_);
    for (const std::string& name : itemNames) {
      itemRefusals_[name] = "the server's namespace table could not be read (" + tableFailure_ +
                            "), so item " + textio::Cp1252ToUtf8(name) + " is not added";
    }
    return handles;
  }
  // Each item's type decides how written values are converted; an unknown node fails here.
  std::vector<Item> items;
  std::vector<std::size_t> resolved;  // the position of each item in `itemNames`
  std::vector<ua::ReadTarget> targets;
  std::map<std::string, std::string> refusals;
  for (std::size_t i = 0; i < itemNames.size(); ++i) {
    std::string refusal;
    std::optional<ua::NodeId> node = ResolveItem(itemNames[i], refusal);
    if (!node) {
      refusals[itemNames[i]] = refusal;
      continue;
    }
    items.push_back({*node, ua::BuiltIn::Null, group, 0, 0});
    resolved.push_back(i);
    targets.push_back({*node, ua::kAttributeDataType});
    targets.push_back({*node, ua::kAttributeValue});
  }
  {
    std::lock_guard lock(mutex_);
    for (const std::string& name : itemNames) itemRefusals_.erase(name);
    itemRefusals_.merge(refusals);
  }
  const std::vector<ua::DataValue> values = ReadValues(targets);
  if (values.size() != targets.size()) {
    const std::string why = CallFailure(*channel_);
    std::lock_guard lock(mutex_);
    for (std::size_t i : resolved) {
      itemRefusals_[itemNames[i]] = NotAdded(itemNames[i], why, "reading its type");
    }
    return handles;
  }

  std::vector<ua::MonitorTarget> monitors;
  std::vector<std::size_t> positions;
  {
    // Registered first: the first value may come before the answer.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (ua::IsBad(values[2 * i].status)) {
        itemRefusals_[itemNames[resolved[i]]] =
            RefusedItem(itemNames[resolved[i]], values[2 * i].status);
        continue;
      }
      const std::string& name = itemNames[resolved[i]];
      const std::uint16_t ns = items[i].node.namespaceIndex;
      if (itemNamespaces_ && ns < namespaceUris_.size()) {
        itemNamespaces_->Remember(name, namespaceUris_[ns]);
      }
      items[i].type = WritableType(values[2 * i], values[2 * i + 1]);
      const Handle handle = handles_++;
      items_[handle] = items[i];
      monitors.push_back({items[i].node, static_cast<std::uint32_t>(handle)});
      positions.push_back(resolved[i]);
    }
    // The subscription watches the table its items' indexes mean, in the same call.
    if (!monitors.empty() && !tableWatched_.contains(subscription)) {
      monitors.push_back({ua::NodeId::Number(kNamespaceArray), kNamespaceTableHandle});
    }
  }
  std::string failure;
  const std::vector<ua::CreatedItem> created =
      CreateMonitoredItems(subscription, monitors, &failure);
  std::lock_guard lock(mutex_);
  if (monitors.size() > positions.size() && !ua::IsBad(created.back().status)) {
    tableWatched_.insert(subscription);
  }
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const auto handle = static_cast<Handle>(monitors[k].clientHandle);
    if (ua::IsBad(created[k].status)) {
      items_.erase(handle);
      const std::string& name = itemNames[positions[k]];
      // An item of a part whose call failed was not refused by the server: the call's failure
      // says why.
      itemRefusals_[name] = created[k].status == kUnanswered && !failure.empty()
                                ? NotAdded(name, failure, "making its monitored item")
                                : RefusedItem(name, created[k].status);
      continue;
    }
    items_[handle].monitoredId = created[k].id;
    handles[positions[k]] = handle;
  }
  return handles;
}

void UaSession::RemoveItem(Handle group, Handle item) {
  std::uint32_t subscription = 0;
  std::uint32_t monitored = 0;
  {
    std::lock_guard lock(mutex_);
    auto found = items_.find(item);
    auto owner = groups_.find(group);
    if (found == items_.end() || owner == groups_.end() || found->second.group != group) return;
    subscription = owner->second;
    monitored = found->second.monitoredId;
    items_.erase(found);
  }
  const std::uint32_t ids[] = {monitored};
  channel_->Call(
      MessageId::DeleteMonitoredItemsRequest, MessageId::DeleteMonitoredItemsResponse,
      [&](ua::BinaryWriter& out) { ua::WriteDeleteMonitoredItems(out, subscription, ids); });
}

std::vector<ItemRead> UaSession::Read(Handle group, std::span<const Handle> items) {
  std::vector<ItemRead> reads(items.size());
  std::vector<ua::ReadTarget> targets;
  std::vector<std::size_t> positions;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto found = items_.find(items[i]);
      if (found == items_.end() || found->second.group != group) continue;
      targets.push_back({found->second.node, ua::kAttributeValue});
      positions.push_back(i);
    }
  }
  if (targets.empty()) return reads;
  // The namespace table comes in the same answer: values read by indexes the server gave to
  // other namespaces are not taken.
  targets.push_back({ua::NodeId::Number(kNamespaceArray), ua::kAttributeValue});
  std::vector<bool> answered;
  const std::vector<ua::DataValue> values = ReadValues(targets, &answered);
  if (values.size() != targets.size() || CheckTable(values.back()) == TableCheck::Moved) {
    return reads;
  }
  std::vector<Handle> read;
  for (std::size_t position : positions) read.push_back(items[position]);
  std::lock_guard lock(mutex_);
  const std::vector<ItemRead> taken = TakeValuesLocked(read, values);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    reads[positions[i]] = taken[i];
    if (!answered[i]) reads[positions[i]] = {{}, kQualityBad, false, kLeftOut};
  }
  return reads;
}

std::vector<ItemRead> UaSession::TakeValuesLocked(std::span<const Handle> items,
                                                  std::span<const ua::DataValue> values) {
  std::vector<ItemRead> reads(items.size());
  const std::int64_t latestBar =
      SourceTicksOf(std::chrono::system_clock::now() + kSourceClockAhead);
  for (std::size_t i = 0; i < items.size() && i < values.size(); ++i) {
    auto found = items_.find(items[i]);
    if (found != items_.end() && values[i].sourceTime != 0) {
      // A source whose clock went back gives no newer value than the one taken.
      if (values[i].sourceTime < found->second.sourceTime) {
        reads[i].notTaken = kSourceTimeBack;
        continue;
      }
      // A time far ahead of ours would hold back every later value: it is no bar.
      if (values[i].sourceTime <= latestBar) found->second.sourceTime = values[i].sourceTime;
    }
    reads[i] = ItemReadOf(values[i]);
  }
  return reads;
}

std::vector<ItemWrite> UaSession::Write(Handle group, std::span<const Handle> items,
                                        std::span<const OpcVariant> values,
                                        std::chrono::steady_clock::time_point askedAt) {
  std::vector<ItemWrite> outcomes(items.size());
  std::vector<ua::WriteTarget> targets;
  std::vector<std::size_t> positions;
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items.size() && i < values.size(); ++i) {
      auto found = items_.find(items[i]);
      if (found == items_.end() || found->second.group != group) continue;
      std::optional<ua::Variant> value = ToUa(values[i], found->second.type);
      if (!value) {
        outcomes[i].status = WriteStatus::NotSent;
        continue;
      }
      targets.push_back({found->second.node, std::move(*value)});
      positions.push_back(i);
    }
  }
  if (targets.empty()) return outcomes;
  // Nothing is written by indexes the server gave to other namespaces. An answer that came after
  // the values were asked for was made after that too: a write that waited for a read carrying
  // the table (a pass's read in flight) is sent on that read's table, at no round trip of its own.
  bool confirmed = false;
  {
    std::lock_guard lock(mutex_);
    confirmed = tableConfirmedAt_ >= askedAt;
  }
  if (!confirmed) {
    const ua::ReadTarget table[] = {{ua::NodeId::Number(kNamespaceArray)}};
    const std::vector<ua::DataValue> read = ReadValues(table);
    if (read.empty() || CheckTable(read.front()) != TableCheck::Same) return outcomes;
  }
  const std::span<const ua::WriteTarget> all(targets);
  const std::size_t batch = BatchOf(maxNodesPerWrite_, all.size());
  for (std::size_t start = 0; start < all.size(); start += batch) {
    const auto part = all.subspan(start, std::min(batch, all.size() - start));
    auto reply = channel_->Call(MessageId::WriteRequest, MessageId::WriteResponse,
                                [&](ua::BinaryWriter& out) { ua::WriteWrite(out, part); });
    auto results = reply ? channel_->DecodeReply(*reply,
                                                 [&](ua::BinaryReader& in) {
                                                   return ua::ReadStatusResults(in, part.size());
                                                 })
                         : std::nullopt;
    if (!results) continue;  // the part stays unanswered
    for (std::size_t k = 0; k < part.size(); ++k) {
      const std::uint32_t status = (*results)[k];
      outcomes[positions[start + k]] = ua::IsBad(status) ? ItemWrite{WriteStatus::Refused, status}
                                                         : ItemWrite{WriteStatus::Written, 0};
    }
  }
  return outcomes;
}

void UaSession::SetSink(NotificationSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void UaSession::RecreateSubscriptions() {
  std::map<Handle, double> rates;
  std::vector<std::uint32_t> replaced;
  {
    std::lock_guard lock(mutex_);
    if (publishesOut_ > 0 || groups_.empty()) return;
    rates = groupRates_;
    for (const auto& [group, id] : groups_) replaced.push_back(id);
  }
  // Each group keeps one subscription: the old ones go before the new are made, also because a
  // server allows a session only so many. One the server ended already is refused, harmlessly.
  channel_->Call(MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
                 [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, replaced); });
  for (const auto& [group, rate] : rates) {
    const auto created = CreateSubscription(rate);
    if (!created) return;
    std::vector<ua::MonitorTarget> targets;
    {
      std::lock_guard lock(mutex_);
      if (!groups_.contains(group)) continue;
      sequenceNumbers_.erase(groups_[group]);
      tableWatched_.erase(groups_[group]);
      groups_[group] = created->id;
      sequenceNumbers_[created->id] = 0;
      for (const auto& [handle, item] : items_) {
        if (item.group == group) targets.push_back({item.node, static_cast<std::uint32_t>(handle)});
      }
      targets.push_back({ua::NodeId::Number(kNamespaceArray), kNamespaceTableHandle});
    }
    const std::vector<ua::CreatedItem> items = CreateMonitoredItems(created->id, targets);
    std::lock_guard lock(mutex_);
    if (!ua::IsBad(items.back().status)) tableWatched_.insert(created->id);
    for (std::size_t k = 0; k < targets.size(); ++k) {
      auto found = items_.find(static_cast<Handle>(targets[k].clientHandle));
      if (found != items_.end() && !ua::IsBad(items[k].status)) {
        found->second.monitoredId = items[k].id;
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    publishFaults_ = 0;
    publishesOut_ = kPublishRequests;
    publishFailure_.clear();
  }
  for (int i = 0; i < kPublishRequests; ++i) Publish({});
}

bool UaSession::Refresh(Handle group) {
  RecreateSubscriptions();
  std::vector<Handle> items;
  NotificationSink sink;
  {
    std::lock_guard lock(mutex_);
    if (!groups_.contains(group) || !sink_) return false;
    for (const auto& [handle, item] : items_) {
      if (item.group == group) items.push_back(handle);
    }
    sink = sink_;
  }
  const std::vector<ItemRead> reads = Read(group, items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!reads[i].read) return false;
    sink({items[i], reads[i].value, reads[i].quality});
  }
  std::lock_guard lock(mutex_);
  lostChanges_.clear();
  return true;
}

void UaSession::Publish(std::vector<ua::Acknowledgement> acknowledgements) {
  std::weak_ptr<UaSession> weak = weak_from_this();
  auto answered = [weak](std::optional<ua::Reply> reply) {
    auto self = weak.lock();
    if (!self) return;
    auto publication = reply ? self->channel_->DecodeReply(*reply, ua::ReadPublish) : std::nullopt;
    if (!publication) {
      // A fault (the server had no request slot, a timeout on its side) does not end the
      // notifications: the request goes out again, a few times in a row at most.
      bool again = false;
      {
        std::lock_guard lock(self->mutex_);
        again = self->channel_->Alive() && !self->groups_.empty() &&
                ++self->publishFaults_ <= kPublishRetries;
        if (!again) {
          self->PublishEndedLocked("Publish requests failed in a row: " +
                                   CallFailure(*self->channel_));
        }
      }
      if (again) self->Publish({});
      return;
    }
    {
      std::lock_guard lock(self->mutex_);
      self->publishFaults_ = 0;
    }
    self->Published(*publication);
  };
  const bool sent = channel_->Send(
      MessageId::PublishRequest, MessageId::PublishResponse,
      [&](ua::BinaryWriter& out) { ua::WritePublish(out, acknowledgements); }, answered, 0);
  if (!sent) {
    std::lock_guard lock(mutex_);
    PublishEndedLocked("a Publish request could not be sent");
  }
}

void UaSession::PublishAfterPause(std::vector<ua::Acknowledgement> acknowledgements) {
  std::weak_ptr<UaSession> weak = weak_from_this();
  channel_->RunAfter(kPauseAfterEmptyAnswer,
                     [weak, acknowledgements = std::move(acknowledgements)]() mutable {
                       if (auto self = weak.lock()) self->Publish(std::move(acknowledgements));
                     });
}

void UaSession::PublishEndedLocked(const std::string& why) {
  if (--publishesOut_ == 0 && !groups_.empty()) publishFailure_ = why;
}

std::string UaSession::NotificationFailure() const {
  if (!channel_->Alive()) {
    const std::string why = channel_->LastError();
    return why.empty() ? "the connection was lost" : why;
  }
  std::lock_guard lock(mutex_);
  return publishFailure_.empty() ? lostChanges_ : publishFailure_;
}

void UaSession::Published(const ua::Publication& publication) {
  std::vector<ItemNotification> notifications;
  NotificationSink sink;
  bool again = false;
  Handle readAgain = kFailed;
  for (const ua::ItemChange& change : publication.changes) {
    // The message's values may be of nodes whose indexes now mean other namespaces.
    if (change.clientHandle == kNamespaceTableHandle && NamespacesMoved(change.value)) {
      std::lock_guard lock(mutex_);
      --publishesOut_;
      return;
    }
  }
  {
    std::lock_guard lock(mutex_);
    for (const ua::ItemChange& change : publication.changes) {
      const auto handle = static_cast<Handle>(change.clientHandle);
      if (!items_.contains(handle)) continue;
      const ItemRead read = TakeValuesLocked(std::span(&handle, 1), std::span(&change.value, 1))[0];
      if (read.read) notifications.push_back({handle, read.value, read.quality});
    }
    sink = sink_;
    if (FollowsLostMessagesLocked(publication)) {
      lostChanges_ = "value changes were lost before notification message " +
                     std::to_string(publication.sequenceNumber);
      for (const auto& [group, id] : groups_) {
        if (id == publication.subscriptionId) readAgain = group;
      }
    }
    const bool ended = publication.statusChange && ua::IsBad(*publication.statusChange);
    again = !groups_.empty() && !ended;
    if (!again) --publishesOut_;
    // The groups' values stop at once: the link is down until the subscriptions are made again.
    if (ended && !groups_.empty()) publishFailure_ = EndedSubscription(*publication.statusChange);
  }
  if (sink) {
    for (const ItemNotification& notification : notifications) sink(notification);
  }
  if (readAgain != kFailed) ReadAgain(readAgain);
  if (!again) return;
  std::vector<ua::Acknowledgement> acknowledgements;
  if (publication.hasNotifications) {
    acknowledgements.push_back({publication.subscriptionId, publication.sequenceNumber});
  }
  // Paced on what reached the items: changes that name only handles this client never gave
  // bring nothing, and are asked for no faster than an answer without values.
  if (notifications.empty()) {
    PublishAfterPause(std::move(acknowledgements));
  } else {
    Publish(std::move(acknowledgements));
  }
}

bool UaSession::FollowsLostMessagesLocked(const ua::Publication& publication) {
  // A keep-alive carries the number the next message will have, not a message of its own.
  if (!publication.hasNotifications) return false;
  auto last = sequenceNumbers_.find(publication.subscriptionId);
  if (last == sequenceNumbers_.end()) return false;
  const bool lost = publication.sequenceNumber != last->second + 1;
  last->second = publication.sequenceNumber;
  return lost;
}

void UaSession::ReadAgain(Handle group) {
  std::vector<Handle> items;
  std::vector<ua::ReadTarget> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, item] : items_) {
      if (item.group != group) continue;
      items.push_back(handle);
      targets.push_back({item.node, ua::kAttributeValue});
    }
    if (targets.empty()) {
      lostChanges_.clear();
      return;
    }
  }
  const std::size_t batch = BatchOf(maxNodesPerRead_, targets.size());
  auto unanswered = std::make_shared<std::size_t>((targets.size() + batch - 1) / batch);
  auto failed = std::make_shared<bool>(false);
  std::weak_ptr<UaSession> weak = weak_from_this();
  for (std::size_t start = 0; start < targets.size(); start += batch) {
    const std::size_t count = std::min(batch, targets.size() - start);
    std::vector<ua::ReadTarget> part(targets.begin() + static_cast<long>(start),
                                     targets.begin() + static_cast<long>(start + count));
    std::vector<Handle> partItems(items.begin() + static_cast<long>(start),
                                  items.begin() + static_cast<long>(start + count));
    // Every answer comes on the reader thread, one after another: the counts need no lock.
    auto answered = [weak, partItems = std::move(partItems), unanswered,
                     failed](std::optional<ua::Reply> reply) {
      auto self = weak.lock();
      if (!self) return;
      auto values =
          reply ? self->channel_->DecodeReply(*reply,
                                              [&](ua::BinaryReader& in) {
                                                return ua::ReadReadResults(in, partItems.size());
                                              })
                : std::nullopt;
      std::vector<ItemNotification> notifications;
      NotificationSink sink;
      {
        std::lock_guard lock(self->mutex_);
        if (values) {
          const std::vector<ItemRead> reads = self->TakeValuesLocked(partItems, *values);
          for (std::size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].read)
              notifications.push_back({partItems[i], reads[i].value, reads[i].quality});
          }
        }
        // Items the answer left out were not read again: their changes may still be missing.
        *failed = *failed || !values || values->size() < partItems.size();
        if (--*unanswered == 0 && !*failed) self->lostChanges_.clear();
        sink = self->sink_;
      }
      if (sink) {
        for (const ItemNotification& notification : notifications) sink(notification);
      }
    };
    const bool sent = channel_->Send(
        MessageId::ReadRequest, MessageId::ReadResponse,
        [&](ua::BinaryWriter& out) { ua::WriteRead(out, part); }, answered, 0);
    if (!sent) return;
  }
}

bool UaSession::NamespacesMoved(const ua::DataValue& table) {
  std::string why;
  if (!TableOf(table, why)) return false;
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, item] : items_) {
      const std::size_t index = item.node.namespaceIndex;
      if (index >= namespaceUris_.size()) continue;
      moved = moved || index >= table.value.texts.size() ||
              table.value.texts[index] != namespaceUris_[index];
    }
  }
  // A lost connection: the link adds its items again, each by the URI it was first added with.
  if (moved) channel_->Fail(kNamespacesRenumbered);
  return moved;
}

}  // namespace torve::link
