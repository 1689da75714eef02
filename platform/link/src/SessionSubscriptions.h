#pragma once
// A session's subscriptions: one per group, made again when their Publish requests died; the
// Publish requests kept at the server, each answer's sequence checked for lost messages, its
// values taken for the items and handed to the sink, and the items read again after a loss.
//
// The answers come on the channel's reader thread while the link's calls add and remove groups:
// the groups, the Publish requests' count and the notifications' state are under a lock of their
// own. No other part is called while it is held (the lock order in UaSession.h).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NamespaceTable.h"
#include "ServerBatches.h"
#include "SessionItems.h"
#include "torve/link/OpcClient.h"
#include "ua/Channel.h"

namespace torve::link {

class SessionSubscriptions {
 public:
  // Publish requests kept at the server, so that one is there while the answer to another
  // travels.
  static constexpr int kPublishRequests = 2;

  // The subscriptions over `channel`, their monitored items made in `batches`, their values taken
  // for `items`, the namespace table watched for `table`; all of them must outlive the
  // subscriptions. Handles of groups are drawn from `handles`. Removing a group waits for nothing;
  // making one waits at most `setUpTimeout`.
  SessionSubscriptions(ua::Channel& channel, ServerBatches& batches, SessionItems& items,
                       NamespaceTable& table, std::atomic<Handle>& handles,
                       std::chrono::milliseconds callTimeout,
                       std::chrono::milliseconds setUpTimeout)
      : channel_(channel),
        batches_(batches),
        items_(items),
        table_(table),
        handles_(handles),
        callTimeout_(callTimeout),
        setUpTimeout_(setUpTimeout) {}

  // What the subscriptions belong to: the answers that come later are taken only while it lives,
  // and keep it alive while they are taken. Set before the first group is added.
  void SetOwner(std::weak_ptr<const void> owner) { owner_ = std::move(owner); }

  // A group with its subscription at the rate asked (the rate the server gave in its place), and
  // the Publish requests sent when too few are out; kFailed when the server made none.
  Handle Add(std::int32_t& updateRateMs);
  // Forgets the group and its items and asks the server to delete its subscription, without
  // waiting for the answer.
  void Remove(Handle group);
  // The subscription of the group; none when there is no such group.
  std::optional<std::uint32_t> SubscriptionOf(Handle group) const;
  // Forgets every group; the ids of their subscriptions.
  std::vector<std::uint32_t> Clear();
  // Creates each group's subscription and monitored items again and sends the Publish requests,
  // when none is out any more.
  void Recreate();

  void SetSink(NotificationSink sink);
  NotificationSink Sink() const;
  // Notes that the items were read again after value changes were lost.
  void ChangesMadeGood();
  // Why value changes stopped coming or may be missing while the channel is open: no Publish
  // request is out while groups are there, or changes were lost until the items are read again;
  // empty while they come.
  std::string Failure() const;

 private:
  // Creates a subscription at the rate, waiting at most `limit` when given; nothing on failure.
  std::optional<ua::CreatedSubscription> Create(
      double rateMs, std::optional<std::chrono::milliseconds> limit = std::nullopt);
  void Publish(std::vector<ua::Acknowledgement> acknowledgements);
  // The same after a pause, when the last answer brought no values.
  void PublishAfterPause(std::vector<ua::Acknowledgement> acknowledgements);
  // One Publish request fewer is out; when none is left while groups are there, `why` is noted
  // as the notifications' failure. Needs `mutex_` held.
  void PublishEndedLocked(const std::string& why);
  void Published(const ua::Publication& publication);
  // Whether notification messages of the publication's subscription were lost before it: its
  // sequence number does not follow the last one received. Needs `mutex_` held.
  bool FollowsLostMessagesLocked(const ua::Publication& publication);
  // Reads the group's items again without waiting and delivers their values to the sink; once
  // every value came, the changes lost are made good.
  void ReadAgain(Handle group);

  ua::Channel& channel_;
  ServerBatches& batches_;
  SessionItems& items_;
  NamespaceTable& table_;
  std::atomic<Handle>& handles_;
  const std::chrono::milliseconds callTimeout_;
  const std::chrono::milliseconds setUpTimeout_;
  std::weak_ptr<const void> owner_;

  mutable std::mutex mutex_;                // the reader thread's answers share the fields below
  std::map<Handle, std::uint32_t> groups_;  // group handle -> subscription id
  std::map<Handle, double> groupRates_;     // group handle -> the rate asked
  // Subscription id -> the sequence number of its last notification message (0: none yet).
  std::map<std::uint32_t, std::uint32_t> sequenceNumbers_;
  NotificationSink sink_;
  int publishesOut_ = 0;
  int publishFaults_ = 0;  // Publish faults in a row
  std::string publishFailure_;
  std::string lostChanges_;  // why value changes may be missing until the items are read again
};

}  // namespace torve::link
