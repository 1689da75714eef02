// A UaSession's own part: the session opened and ended, its items added, read and written. Its
// items, its namespace table, its subscriptions and its batches within the server's limits are
// parts of their own.

#include "UaSession.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <string_view>

#include "SessionSetup.h"
#include "UaSessionNodes.h"
#include "ValueMapping.h"
#include "torve/textio/Encoding.h"

namespace torve::link {
namespace {

using namespace uasession;
using ua::MessageId;

constexpr char kLeftOut[] = "the server's answer to the read left it out";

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

UaSession::UaSession(std::unique_ptr<ua::Channel> channel, std::chrono::milliseconds callTimeout,
                     std::chrono::milliseconds setUpTimeout, std::atomic<Handle>& handles,
                     std::shared_ptr<ItemNamespaces> namespaces)
    : channel_(std::move(channel)),
      handles_(handles),
      callTimeout_(callTimeout),
      batches_(*channel_),
      table_(*channel_, items_, std::move(namespaces)),
      subscriptions_(*channel_, batches_, items_, table_, handles, callTimeout, setUpTimeout) {}

std::shared_ptr<UaSession> UaSession::Open(std::unique_ptr<ua::Channel> channel,
                                           std::chrono::milliseconds callTimeout,
                                           std::chrono::milliseconds setUpTimeout,
                                           std::atomic<Handle>& handles,
                                           std::shared_ptr<ItemNamespaces> namespaces,
                                           std::string& lost) {
  std::shared_ptr<UaSession> session(
      new UaSession(std::move(channel), callTimeout, setUpTimeout, handles, std::move(namespaces)));
  session->subscriptions_.SetOwner(session);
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
  std::vector<ua::DataValue> values = batches_.Read(tables);
  // A server whose limit is below the four nodes refuses them together: each is read by itself,
  // the read limit first.
  if (values.empty() && channel_->Alive()) {
    for (const ua::ReadTarget& table : tables) {
      const std::vector<ua::DataValue> one = batches_.Read(std::span(&table, 1));
      values.push_back(one.empty() ? ua::DataValue{{}, kUnanswered, 0} : one.front());
    }
  }
  if (values.size() != std::size(tables)) return;
  batches_.SetLimits(LimitOf(values[0]), LimitOf(values[1]), LimitOf(values[2]));
  table_.Take(values[3], sentAt);
}

void UaSession::End() {
  const std::vector<std::uint32_t> subscriptions = subscriptions_.Clear();
  items_.Clear();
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
  const std::optional<std::uint32_t> subscription = subscriptions_.SubscriptionOf(group);
  if (!subscription) return handles;
  // A name's index means nothing without the table: the items wait for a session that has it.
  if (!table_.Taken()) {
    const ua::ReadTarget table[] = {{ua::NodeId::Number(kNamespaceArray)}};
    const auto sentAt = std::chrono::steady_clock::now();
    const std::vector<ua::DataValue> read = batches_.Read(table);
    if (read.empty()) table_.NoteUnread(CallFailure(*channel_));
    if (!read.empty()) table_.Take(read.front(), sentAt);
  }
  if (!table_.Taken()) {
    const std::string failure = table_.Failure();
    for (const std::string& name : itemNames) {
      items_.Refuse(name, "the server's namespace table could not be read (" + failure +
                              "), so item " + textio::Cp1252ToUtf8(name) + " is not added");
    }
    return handles;
  }
  // Each item's type decides how written values are converted; an unknown node fails here.
  std::vector<SessionItems::Item> items;
  std::vector<std::size_t> resolved;  // the position of each item in `itemNames`
  std::vector<ua::ReadTarget> targets;
  std::map<std::string, std::string> refusals;
  for (std::size_t i = 0; i < itemNames.size(); ++i) {
    std::string refusal;
    std::optional<ua::NodeId> node = table_.Resolve(itemNames[i], refusal);
    if (!node) {
      refusals[itemNames[i]] = refusal;
      continue;
    }
    items.push_back({*node, ua::BuiltIn::Null, group, 0, 0});
    resolved.push_back(i);
    targets.push_back({*node, ua::kAttributeDataType});
    targets.push_back({*node, ua::kAttributeValue});
  }
  items_.RenewRefusals(itemNames, std::move(refusals));
  const std::vector<ua::DataValue> values = batches_.Read(targets);
  if (values.size() != targets.size()) {
    const std::string why = CallFailure(*channel_);
    for (std::size_t i : resolved) {
      items_.Refuse(itemNames[i], NotAdded(itemNames[i], why, "reading its type"));
    }
    return handles;
  }

  std::vector<ua::MonitorTarget> monitors;
  std::vector<std::size_t> positions;
  // Registered first: the first value may come before the answer.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& name = itemNames[resolved[i]];
    if (ua::IsBad(values[2 * i].status)) {
      items_.Refuse(name, RefusedItem(name, values[2 * i].status));
      continue;
    }
    table_.Remember(name, items[i].node.namespaceIndex);
    items[i].type = WritableType(values[2 * i], values[2 * i + 1]);
    const Handle handle = handles_++;
    items_.Add(handle, items[i]);
    monitors.push_back({items[i].node, static_cast<std::uint32_t>(handle)});
    positions.push_back(resolved[i]);
  }
  // The subscription watches the table its items' indexes mean, in the same call.
  if (!monitors.empty() && !table_.Watched(*subscription)) {
    monitors.push_back({ua::NodeId::Number(kNamespaceArray), kNamespaceTableHandle});
  }
  std::string failure;
  const std::vector<ua::CreatedItem> created =
      batches_.CreateMonitoredItems(*subscription, monitors, &failure);
  if (monitors.size() > positions.size() && !ua::IsBad(created.back().status)) {
    table_.Watch(*subscription);
  }
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const auto handle = static_cast<Handle>(monitors[k].clientHandle);
    if (ua::IsBad(created[k].status)) {
      items_.Forget(handle);
      const std::string& name = itemNames[positions[k]];
      // An item of a part whose call failed was not refused by the server: the call's failure
      // says why.
      items_.Refuse(name, created[k].status == kUnanswered && !failure.empty()
                              ? NotAdded(name, failure, "making its monitored item")
                              : RefusedItem(name, created[k].status));
      continue;
    }
    items_.SetMonitored(handle, created[k].id);
    handles[positions[k]] = handle;
  }
  return handles;
}

void UaSession::RemoveItem(Handle group, Handle item) {
  const std::optional<std::uint32_t> subscription = subscriptions_.SubscriptionOf(group);
  if (!subscription) return;
  const std::optional<std::uint32_t> monitored = items_.Remove(group, item);
  if (!monitored) return;
  const std::uint32_t ids[] = {*monitored};
  channel_->Call(
      MessageId::DeleteMonitoredItemsRequest, MessageId::DeleteMonitoredItemsResponse,
      [&](ua::BinaryWriter& out) { ua::WriteDeleteMonitoredItems(out, *subscription, ids); });
}

std::vector<ItemRead> UaSession::Read(Handle group, std::span<const Handle> items) {
  std::vector<ItemRead> reads(items.size());
  std::vector<ua::ReadTarget> targets;
  std::vector<std::size_t> positions;
  const std::vector<std::optional<SessionItems::Item>> found = items_.Find(group, items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!found[i]) continue;
    targets.push_back({found[i]->node, ua::kAttributeValue});
    positions.push_back(i);
  }
  if (targets.empty()) return reads;
  // The namespace table comes in the same answer: values read by indexes the server gave to
  // other namespaces are not taken.
  targets.push_back({ua::NodeId::Number(kNamespaceArray), ua::kAttributeValue});
  std::vector<bool> answered;
  std::vector<ua::DataValue> values;
  bool moved = false;
  // A write waiting for this read's table is told once the table was checked.
  table_.WhileReadInFlight([&] {
    const auto sentAt = std::chrono::steady_clock::now();
    values = batches_.Read(targets, &answered);
    moved = values.size() == targets.size() &&
            table_.CheckRead(values.back(), sentAt) == NamespaceTable::Check::Moved;
  });
  if (values.size() != targets.size() || moved) return reads;
  std::vector<Handle> read;
  for (std::size_t position : positions) read.push_back(items[position]);
  const std::vector<ItemRead> taken = items_.TakeValues(read, values);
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

std::vector<ItemWrite> UaSession::Write(Handle group, std::span<const Handle> items,
                                        std::span<const OpcVariant> values) {
  std::vector<ItemWrite> outcomes(items.size());
  std::vector<ua::WriteTarget> targets;
  std::vector<std::size_t> positions;
  const std::vector<std::optional<SessionItems::Item>> found = items_.Find(group, items);
  for (std::size_t i = 0; i < items.size() && i < values.size(); ++i) {
    if (!found[i]) continue;
    std::optional<ua::Variant> value = ToUa(values[i], found[i]->type);
    if (!value) {
      outcomes[i].status = WriteStatus::NotSent;
      continue;
    }
    targets.push_back({found[i]->node, std::move(*value)});
    positions.push_back(i);
  }
  if (targets.empty()) return outcomes;
  // Nothing is written by indexes the server gave to other namespaces: a renumbering since the
  // last write is seen first. The reads and the subscription confirm the table at no round trip
  // of the write's own; a pass's read in flight is waited for.
  if (!table_.ConfirmedSinceLastWrite(callTimeout_)) {
    const ua::ReadTarget table[] = {{ua::NodeId::Number(kNamespaceArray)}};
    const auto sentAt = std::chrono::steady_clock::now();
    const std::vector<ua::DataValue> read = batches_.Read(table);
    if (read.empty() || table_.CheckRead(read.front(), sentAt) != NamespaceTable::Check::Same) {
      return outcomes;
    }
  }
  table_.NoteWriteSent();
  const std::vector<std::optional<std::uint32_t>> statuses = batches_.Write(targets);
  for (std::size_t k = 0; k < statuses.size(); ++k) {
    if (!statuses[k]) continue;  // its part stays unanswered
    outcomes[positions[k]] = ua::IsBad(*statuses[k]) ? ItemWrite{WriteStatus::Refused, *statuses[k]}
                                                     : ItemWrite{WriteStatus::Written, 0};
  }
  return outcomes;
}

bool UaSession::Refresh(Handle group) {
  subscriptions_.Recreate();
  const NotificationSink sink = subscriptions_.Sink();
  if (!subscriptions_.SubscriptionOf(group) || !sink) return false;
  std::vector<Handle> items;
  for (const auto& [handle, node] : items_.OfGroup(group)) items.push_back(handle);
  const std::vector<ItemRead> reads = Read(group, items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!reads[i].read) return false;
    sink({items[i], reads[i].value, reads[i].quality});
  }
  subscriptions_.ChangesMadeGood();
  return true;
}

std::string UaSession::NotificationFailure() const {
  if (!channel_->Alive()) {
    const std::string why = channel_->LastError();
    return why.empty() ? "the connection was lost" : why;
  }
  return subscriptions_.Failure();
}

}  // namespace torve::link
