// A UaSession's own part: the session opened and ended, its items added, read and written. Its
// namespace table, its subscriptions and its batches within the server's limits are parts of
// their own.

#include "UaSession.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <string_view>

#include "SessionSetup.h"
#include "UaSessionNodes.h"
#include "torve/textio/Encoding.h"

namespace torve::link {
namespace {

using namespace uasession;
using ua::MessageId;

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

// Counts a read as in flight while it lives; its end wakes those waiting on `ended`.
class ReadInFlight {
 public:
  ReadInFlight(std::mutex& mutex, int& out, std::condition_variable& ended)
      : mutex_(mutex), out_(out), ended_(ended) {
    const std::lock_guard lock(mutex_);
    ++out_;
  }
  ~ReadInFlight() {
    const std::lock_guard lock(mutex_);
    --out_;
    ended_.notify_all();
  }
  ReadInFlight(const ReadInFlight&) = delete;
  ReadInFlight& operator=(const ReadInFlight&) = delete;

 private:
  std::mutex& mutex_;
  int& out_;
  std::condition_variable& ended_;
};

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
  session->callTimeout_ = callTimeout;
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
  const auto sentAt = std::chrono::steady_clock::now();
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
  TakeNamespaceTable(values[3], sentAt);
}

std::string UaSession::ItemRefusal(const std::string& itemName) const {
  std::lock_guard lock(mutex_);
  auto found = itemRefusals_.find(itemName);
  return found == itemRefusals_.end() ? std::string() : found->second;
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
  // Both requests leave at once, whatever time the stop has left, so that no wait for the first
  // keeps the session's close from being sent; the server takes them in order. The close is
  // waited for within a call's limit and the stop's deadline, so that the server has ended the
  // session before the channel closes under it.
  const auto limit = std::min(
      std::chrono::steady_clock::now() + callTimeout_,
      std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(deadline_.load())));
  if (!subscriptions.empty()) {
    channel_->Send(
        MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
        [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, subscriptions); }, {},
        static_cast<std::uint32_t>(callTimeout_.count()));
  }
  auto closed = std::make_shared<std::promise<void>>();
  std::future<void> answered = closed->get_future();
  if (channel_->Send(
          MessageId::CloseSessionRequest, MessageId::CloseSessionResponse, ua::WriteCloseSession,
          [closed](const std::optional<ua::Reply>&) { closed->set_value(); },
          static_cast<std::uint32_t>(callTimeout_.count()))) {
    answered.wait_until(limit);
  }
  channel_->Close();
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
    const auto sentAt = std::chrono::steady_clock::now();
    const std::vector<ua::DataValue> read = ReadValues(table);
    if (read.empty()) tableFailure_ = CallFailure(*channel_);
    if (!read.empty()) TakeNamespaceTable(read.front(), sentAt);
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
  std::vector<ua::DataValue> values;
  bool moved = false;
  {
    // A write waiting for this read's table is told once the table was checked.
    const ReadInFlight out(mutex_, tableReadsOut_, tableReadEnded_);
    const auto sentAt = std::chrono::steady_clock::now();
    values = ReadValues(targets, &answered);
    moved =
        values.size() == targets.size() && CheckTable(values.back(), sentAt) == TableCheck::Moved;
  }
  if (values.size() != targets.size() || moved) return reads;
  std::vector<Handle> read;
  for (std::size_t position : positions) read.push_back(items[position]);
  std::lock_guard lock(mutex_);
  const std::vector<ItemRead> taken = TakeValuesLocked(read, values);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    ItemRead& slot = reads[positions[i]];
    if (answered[i]) {
      slot = taken[i];
    } else {
      // Left out of the answer: bad and unread, with why.
      slot = ItemRead{};
      slot.notTaken = kLeftOut;
    }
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
                                        std::span<const OpcVariant> values) {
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
  // Nothing is written by indexes the server gave to other namespaces: a renumbering since the
  // last write is seen first. The reads and the subscription confirm the table at no round trip
  // of the write's own; a pass's read in flight is waited for.
  std::chrono::steady_clock::time_point lastWrite;
  {
    std::lock_guard lock(mutex_);
    lastWrite = lastWriteSentAt_;
  }
  if (!TableConfirmedSince(lastWrite)) {
    const ua::ReadTarget table[] = {{ua::NodeId::Number(kNamespaceArray)}};
    const auto sentAt = std::chrono::steady_clock::now();
    const std::vector<ua::DataValue> read = ReadValues(table);
    if (read.empty() || CheckTable(read.front(), sentAt) != TableCheck::Same) return outcomes;
  }
  {
    std::lock_guard lock(mutex_);
    lastWriteSentAt_ = std::chrono::steady_clock::now();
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

bool UaSession::TableConfirmedSince(std::chrono::steady_clock::time_point since) {
  std::unique_lock lock(mutex_);
  // The read in flight ends within its own call's limit; a write does not wait longer on it.
  tableReadEnded_.wait_for(lock, callTimeout_, [&] {
    return tableConfirmedAt_ > since || tableReadsOut_ == 0 || !channel_->Alive();
  });
  return tableConfirmedAt_ > since;
}

void UaSession::SetSink(NotificationSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::string UaSession::NotificationFailure() const {
  if (!channel_->Alive()) {
    const std::string why = channel_->LastError();
    return why.empty() ? "the connection was lost" : why;
  }
  std::lock_guard lock(mutex_);
  return publishFailure_.empty() ? lostChanges_ : publishFailure_;
}

}  // namespace torve::link
