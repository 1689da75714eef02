#include "SessionSubscriptions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "SessionSetup.h"
#include "UaSessionNodes.h"

namespace torve::link {
namespace {

using namespace uasession;
using ua::MessageId;

// Publish faults in a row after which no request is sent again.
constexpr int kPublishRetries = 3;
// After an answer without values for the items (a keep-alive, a status change, changes of
// unknown client handles) the next Publish request waits this long: a server that answers at
// once, again and again, is asked no faster. Faults are bounded by kPublishRetries instead.
constexpr std::chrono::milliseconds kPauseAfterEmptyAnswer{500};

std::string EndedSubscription(std::uint32_t status) {
  return "the server ended the subscription (" + ua::StatusCodeText(status) + ")";
}

}  // namespace

std::optional<ua::CreatedSubscription> SessionSubscriptions::Create(
    double rateMs, std::optional<std::chrono::milliseconds> limit) {
  auto reply = channel_.Call(
      MessageId::CreateSubscriptionRequest, MessageId::CreateSubscriptionResponse,
      [&](ua::BinaryWriter& out) { ua::WriteCreateSubscription(out, rateMs); }, limit);
  return reply ? channel_.DecodeReply(*reply, ua::ReadCreateSubscription) : std::nullopt;
}

Handle SessionSubscriptions::Add(std::int32_t& updateRateMs) {
  const double rate = std::max(0, updateRateMs);
  // A server may take a while to make a subscription: as long as a step of the connection.
  auto created = Create(rate, setUpTimeout_);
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

void SessionSubscriptions::Remove(Handle group) {
  std::uint32_t subscription = 0;
  {
    std::lock_guard lock(mutex_);
    auto found = groups_.find(group);
    if (found == groups_.end()) return;
    subscription = found->second;
    groups_.erase(found);
    groupRates_.erase(group);
  }
  items_.RemoveGroup(group);
  // The group is gone on this side at once: its deletion is not waited for, so that a server late
  // to answer it is not taken for lost, and the session's close that follows is still sent.
  const std::uint32_t ids[] = {subscription};
  channel_.Send(
      MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
      [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, ids); }, {},
      static_cast<std::uint32_t>(callTimeout_.count()));
}

std::optional<std::uint32_t> SessionSubscriptions::SubscriptionOf(Handle group) const {
  std::lock_guard lock(mutex_);
  auto found = groups_.find(group);
  if (found == groups_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::uint32_t> SessionSubscriptions::Clear() {
  std::vector<std::uint32_t> subscriptions;
  std::lock_guard lock(mutex_);
  for (const auto& [group, id] : groups_) subscriptions.push_back(id);
  groups_.clear();
  groupRates_.clear();
  return subscriptions;
}

void SessionSubscriptions::Recreate() {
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
  channel_.Call(MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
                [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, replaced); });
  for (const auto& [group, rate] : rates) {
    const auto created = Create(rate);
    if (!created) return;
    std::uint32_t old = 0;
    {
      std::lock_guard lock(mutex_);
      if (!groups_.contains(group)) continue;
      old = std::exchange(groups_[group], created->id);
      sequenceNumbers_.erase(old);
      sequenceNumbers_[created->id] = 0;
    }
    table_.Unwatch(old);
    std::vector<ua::MonitorTarget> targets;
    for (const auto& [handle, node] : items_.OfGroup(group)) {
      targets.push_back({node, static_cast<std::uint32_t>(handle)});
    }
    targets.push_back({ua::NodeId::Number(kNamespaceArray), kNamespaceTableHandle});
    const std::vector<ua::CreatedItem> items = batches_.CreateMonitoredItems(created->id, targets);
    if (!ua::IsBad(items.back().status)) table_.Watch(created->id);
    for (std::size_t k = 0; k + 1 < targets.size(); ++k) {
      if (!ua::IsBad(items[k].status)) {
        items_.SetMonitored(static_cast<Handle>(targets[k].clientHandle), items[k].id);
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

void SessionSubscriptions::SetSink(NotificationSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

NotificationSink SessionSubscriptions::Sink() const {
  std::lock_guard lock(mutex_);
  return sink_;
}

void SessionSubscriptions::ChangesMadeGood() {
  std::lock_guard lock(mutex_);
  lostChanges_.clear();
}

std::string SessionSubscriptions::Failure() const {
  std::lock_guard lock(mutex_);
  return publishFailure_.empty() ? lostChanges_ : publishFailure_;
}

void SessionSubscriptions::Publish(std::vector<ua::Acknowledgement> acknowledgements) {
  auto answered = [this, owner = owner_](std::optional<ua::Reply> reply) {
    const auto alive = owner.lock();
    if (!alive) return;
    auto publication = reply ? channel_.DecodeReply(*reply, ua::ReadPublish) : std::nullopt;
    if (!publication) {
      // A fault (the server had no request slot, a timeout on its side) does not end the
      // notifications: the request goes out again, a few times in a row at most.
      bool again = false;
      {
        std::lock_guard lock(mutex_);
        again = channel_.Alive() && !groups_.empty() && ++publishFaults_ <= kPublishRetries;
        if (!again) {
          PublishEndedLocked("Publish requests failed in a row: " + CallFailure(channel_));
        }
      }
      if (again) Publish({});
      return;
    }
    {
      std::lock_guard lock(mutex_);
      publishFaults_ = 0;
    }
    Published(*publication);
  };
  const bool sent = channel_.Send(
      MessageId::PublishRequest, MessageId::PublishResponse,
      [&](ua::BinaryWriter& out) { ua::WritePublish(out, acknowledgements); }, answered, 0);
  if (!sent) {
    std::lock_guard lock(mutex_);
    PublishEndedLocked("a Publish request could not be sent");
  }
}

void SessionSubscriptions::PublishAfterPause(std::vector<ua::Acknowledgement> acknowledgements) {
  channel_.RunAfter(
      kPauseAfterEmptyAnswer,
      [this, owner = owner_, acknowledgements = std::move(acknowledgements)]() mutable {
        if (const auto alive = owner.lock()) Publish(std::move(acknowledgements));
      });
}

void SessionSubscriptions::PublishEndedLocked(const std::string& why) {
  if (--publishesOut_ == 0 && !groups_.empty()) publishFailure_ = why;
}

void SessionSubscriptions::Published(const ua::Publication& publication) {
  for (const ua::ItemChange& change : publication.changes) {
    // The message's values may be of nodes whose indexes now mean other namespaces.
    if (change.clientHandle == kNamespaceTableHandle && table_.Moved(change.value)) {
      std::lock_guard lock(mutex_);
      --publishesOut_;
      return;
    }
  }
  const std::vector<ItemNotification> notifications = items_.TakeChanges(publication.changes);
  NotificationSink sink;
  bool ended = false;
  bool again = false;
  Handle readAgain = kFailed;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
    if (FollowsLostMessagesLocked(publication)) {
      lostChanges_ = "value changes were lost before notification message " +
                     std::to_string(publication.sequenceNumber);
      for (const auto& [group, id] : groups_) {
        if (id == publication.subscriptionId) readAgain = group;
      }
    }
    ended = publication.statusChange && ua::IsBad(*publication.statusChange);
    again = !groups_.empty() && !ended;
    if (!again) --publishesOut_;
    // The groups' values stop at once: the link is down until the subscriptions are made again.
    if (ended && !groups_.empty()) publishFailure_ = EndedSubscription(*publication.statusChange);
  }
  if (!ended) table_.NoteAnswer(publication.subscriptionId);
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

bool SessionSubscriptions::FollowsLostMessagesLocked(const ua::Publication& publication) {
  // A keep-alive carries the number the next message will have, not a message of its own.
  if (!publication.hasNotifications) return false;
  auto last = sequenceNumbers_.find(publication.subscriptionId);
  if (last == sequenceNumbers_.end()) return false;
  const bool lost = publication.sequenceNumber != last->second + 1;
  last->second = publication.sequenceNumber;
  return lost;
}

void SessionSubscriptions::ReadAgain(Handle group) {
  std::vector<Handle> items;
  std::vector<ua::ReadTarget> targets;
  for (const auto& [handle, node] : items_.OfGroup(group)) {
    items.push_back(handle);
    targets.push_back({node, ua::kAttributeValue});
  }
  if (targets.empty()) {
    ChangesMadeGood();
    return;
  }
  const std::vector<std::span<const ua::ReadTarget>> parts = batches_.ReadParts(targets);
  auto unanswered = std::make_shared<std::size_t>(parts.size());
  auto failed = std::make_shared<bool>(false);
  for (const auto part : parts) {
    const auto start = part.data() - targets.data();
    std::vector<Handle> partItems(items.begin() + start,
                                  items.begin() + start + static_cast<long>(part.size()));
    // Every answer comes on the reader thread, one after another: the counts need no lock.
    auto answered = [this, owner = owner_, partItems = std::move(partItems), unanswered,
                     failed](std::optional<ua::Reply> reply) {
      const auto alive = owner.lock();
      if (!alive) return;
      auto values = reply ? channel_.DecodeReply(*reply,
                                                 [&](ua::BinaryReader& in) {
                                                   return ua::ReadReadResults(in, partItems.size());
                                                 })
                          : std::nullopt;
      std::vector<ItemNotification> notifications;
      if (values) {
        const std::vector<ItemRead> reads = items_.TakeValues(partItems, *values);
        for (std::size_t i = 0; i < reads.size(); ++i) {
          if (reads[i].read)
            notifications.push_back({partItems[i], reads[i].value, reads[i].quality});
        }
      }
      NotificationSink sink;
      {
        std::lock_guard lock(mutex_);
        // Items the answer left out were not read again: their changes may still be missing.
        *failed = *failed || !values || values->size() < partItems.size();
        if (--*unanswered == 0 && !*failed) lostChanges_.clear();
        sink = sink_;
      }
      if (sink) {
        for (const ItemNotification& notification : notifications) sink(notification);
      }
    };
    const bool sent = channel_.Send(
        MessageId::ReadRequest, MessageId::ReadResponse,
        [&](ua::BinaryWriter& out) { ua::WriteRead(out, part); }, answered, 0);
    if (!sent) return;
  }
}

}  // namespace torve::link
