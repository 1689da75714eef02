// A UaSession's subscriptions: one per group, made again when their Publish requests died; the
// Publish requests kept at the server, each answer's sequence checked for lost messages, and the
// items read again after a loss.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "SessionSetup.h"
#include "UaSession.h"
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
  // The group is gone on this side at once: its deletion is not waited for, so that a server late
  // to answer it is not taken for lost, and the session's close that follows is still sent.
  const std::uint32_t ids[] = {subscription};
  channel_->Send(
      MessageId::DeleteSubscriptionsRequest, MessageId::DeleteSubscriptionsResponse,
      [&](ua::BinaryWriter& out) { ua::WriteDeleteSubscriptions(out, ids); }, {},
      static_cast<std::uint32_t>(callTimeout_.count()));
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
    if (!ended) NoteTableAnswerLocked(publication.subscriptionId);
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

void UaSession::NoteTableAnswerLocked(std::uint32_t subscription) {
  if (!tableWatched_.contains(subscription)) return;
  const auto now = std::chrono::steady_clock::now();
  // A renumbering is sampled within the publishing interval and reported in the next answer: an
  // answer without one vouches for the table as the server had it when the answer before came.
  const auto [last, first] = tableAnswerAt_.try_emplace(subscription, now);
  if (first) return;
  NoteTableConfirmedLocked(last->second);
  last->second = now;
}

}  // namespace torve::link
