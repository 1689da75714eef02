#pragma once
// One connection of UaOpcClient: its channel with an activated session, the server's operation
// limits, its groups (subscriptions) and items (monitored items), and the Publish requests that
// bring value changes to the sink.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "ItemNamespaces.h"
#include "ValueMapping.h"
#include "torve/link/OpcClient.h"
#include "ua/Channel.h"

namespace torve::link {

class UaSession : public std::enable_shared_from_this<UaSession> {
 public:
  // Publish requests kept at the server, so that one is there while the answer to another
  // travels.
  static constexpr int kPublishRequests = 2;

  // The session over `channel`, whose session is activated (see OpenSessionChannel), with the
  // server's namespace table read; every later call waits at most `callTimeout`, but the set-up
  // of a group, which waits at most `setUpTimeout`. Null when the channel is lost, with why in
  // `lost`. Handles of groups and items are drawn from `handles`, which must outlive the session;
  // the namespaces of the server's items are looked up in and kept in `namespaces`.
  static std::shared_ptr<UaSession> Open(std::unique_ptr<ua::Channel> channel,
                                         std::chrono::milliseconds callTimeout,
                                         std::chrono::milliseconds setUpTimeout,
                                         std::atomic<Handle>& handles,
                                         std::shared_ptr<ItemNamespaces> namespaces,
                                         std::string& lost);
  // Closes the channel; the session must be ended (End) or lost before.
  ~UaSession();

  bool Alive() const { return channel_->Alive(); }
  // Why value changes stopped coming: why the channel closed, or why no Publish request is out
  // any more while groups are there (the server failed them, one could not be sent); empty while
  // they come. A refused Publish answer closes the channel, naming the refusal.
  std::string NotificationFailure() const;
  void SetDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline.time_since_epoch().count();
    channel_->SetDeadline(deadline);
  }
  int Renewals() const { return channel_->Renewals(); }
  // Deletes the subscriptions, closes the session and the channel: the requests are sent however
  // little of the stop's deadline is left, and the session's close is waited for at most a call's
  // limit, never past the deadline.
  void End();

  Handle AddGroup(std::int32_t& updateRateMs);
  // Forgets the group and its items and asks the server to delete its subscription, without
  // waiting for the answer.
  void RemoveGroup(Handle group);
  // Adds the items, reading their types and creating their monitored items in as few calls as
  // the server's limits allow: one handle per name, -1 for each unknown or refused. An item's
  // namespace is the one whose URI its name gives, or whose URI its index named when the item was
  // first added on this server; an item whose URI the server no longer has is refused, and every
  // item while the server's namespace table cannot be read.
  std::vector<Handle> AddItems(Handle group, std::span<const std::string> itemNames);
  // Why the last AddItems refused the item of that name: the server's status for it, a namespace
  // the server does not have, a namespace table not read; empty when it was not refused. UTF-8.
  std::string ItemRefusal(const std::string& itemName) const;
  void RemoveItem(Handle group, Handle item);
  // Reads the items' values, the namespace table with them. A Read and a Write may be in flight
  // together, each called from a thread of its own; the other calls go alone.
  std::vector<ItemRead> Read(Handle group, std::span<const Handle> items);
  // Writes and waits for the answers, part by part within the server's limit. Nothing is written
  // by a namespace table that nothing has confirmed since the last write was sent: a Read asked
  // for since (it carries the table) or the subscription's Publish answers (it watches the table)
  // confirm it, and a renumbering they show ends the connection before the write. A Read in
  // flight brings the table: the write waits for it (at most a call's limit); only when nothing
  // confirms the table is it read before the write.
  std::vector<ItemWrite> Write(Handle group, std::span<const Handle> items,
                               std::span<const OpcVariant> values);
  void SetSink(NotificationSink sink);
  // Makes the subscriptions again first when their Publish requests died.
  bool Refresh(Handle group);

 private:
  struct Item {
    ua::NodeId node;
    ua::BuiltIn type = ua::BuiltIn::Null;  // Null: nothing can be written
    Handle group = kFailed;
    std::uint32_t monitoredId = 0;
    std::int64_t sourceTime = 0;  // the source time of the last value taken (0: none)
  };

  UaSession(std::unique_ptr<ua::Channel> channel, std::atomic<Handle>& handles,
            std::shared_ptr<ItemNamespaces> namespaces)
      : channel_(std::move(channel)), handles_(handles), itemNamespaces_(std::move(namespaces)) {}

  // Reads the server's operation limits and its namespace table.
  void ReadServerTables();
  // Takes the namespace table from the value read by a request sent at `sentAt`; one that is not
  // a table leaves the table as it was, and says why in tableFailure_.
  void TakeNamespaceTable(const ua::DataValue& value, std::chrono::steady_clock::time_point sentAt);
  // The table a value read of the NamespaceArray gives; none, with why in `why`, when the read
  // failed or its value is not a list of names.
  static std::optional<std::vector<std::string>> TableOf(const ua::DataValue& value,
                                                         std::string& why);
  enum class TableCheck { Same, Moved, Unread };
  // What the namespace table read, `table`, by a request sent at `sentAt` shows: the table the
  // items were added by (noted as confirmed at `sentAt`), a renumbering (the channel is closed as
  // lost), or no table (nothing confirms the table any more).
  TableCheck CheckTable(const ua::DataValue& table, std::chrono::steady_clock::time_point sentAt);
  // Notes the namespace table as the server had it at `at`, when later than the last note. Needs
  // `mutex_` held.
  void NoteTableConfirmedLocked(std::chrono::steady_clock::time_point at);
  // The node of the item name in this session's namespace table; none, with why in `refusal`,
  // when the namespace the item is known by is not on the server.
  std::optional<ua::NodeId> ResolveItem(const std::string& itemName, std::string& refusal) const;
  // The values of the targets, in batches within the server's limit; none when a call failed.
  // A target an answer left out has a bad value, and is noted false in `answered` when given.
  std::vector<ua::DataValue> ReadValues(std::span<const ua::ReadTarget> targets,
                                        std::vector<bool>* answered = nullptr);
  // One result per target, in batches within the server's limit; a target left unanswered has a
  // bad status, and why its call failed goes to `failure` when given.
  std::vector<ua::CreatedItem> CreateMonitoredItems(std::uint32_t subscription,
                                                    std::span<const ua::MonitorTarget> targets,
                                                    std::string* failure = nullptr);
  // The batch size for `limit` (0: the server sets none).
  static std::size_t BatchOf(std::uint32_t limit, std::size_t count);
  void Publish(std::vector<ua::Acknowledgement> acknowledgements);
  // The same after a pause, when the last answer brought no values.
  void PublishAfterPause(std::vector<ua::Acknowledgement> acknowledgements);
  // One Publish request fewer is out; when none is left while groups are there, `why` is noted
  // as the notifications' failure. Needs `mutex_` held.
  void PublishEndedLocked(const std::string& why);
  // Creates a subscription at the rate, waiting at most `limit` when given; nothing on failure.
  std::optional<ua::CreatedSubscription> CreateSubscription(
      double rateMs, std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Creates each group's subscription and monitored items again and sends the Publish requests,
  // when none is out any more.
  void RecreateSubscriptions();
  void Published(const ua::Publication& publication);
  // Notes a Publish answer of the subscription that showed no renumbering: when it watches the
  // namespace table, the table is confirmed as of the answer before. Needs `mutex_` held.
  void NoteTableAnswerLocked(std::uint32_t subscription);
  // Whether notification messages of the publication's subscription were lost before it: its
  // sequence number does not follow the last one received. Needs `mutex_` held.
  bool FollowsLostMessagesLocked(const ua::Publication& publication);
  // Whether the namespace table read, `table`, gives an index an item uses to another namespace
  // (the server renumbered its namespaces); then the channel is closed as lost.
  bool NamespacesMoved(const ua::DataValue& table);
  // Reads the group's items again without waiting and delivers their values to the sink; once
  // every value came, the changes lost are made good.
  void ReadAgain(Handle group);
  // Whether the namespace table was confirmed as the server had it after `since`; while a read
  // bringing the table is in flight, its answer is waited for, at most a call's limit.
  bool TableConfirmedSince(std::chrono::steady_clock::time_point since);
  // What the values read for the items give, in their order: a value whose source time is before
  // that of the last value taken for its item is not taken (not read). Needs `mutex_` held.
  std::vector<ItemRead> TakeValuesLocked(std::span<const Handle> items,
                                         std::span<const ua::DataValue> values);

  std::unique_ptr<ua::Channel> channel_;
  std::atomic<Handle>& handles_;
  std::chrono::milliseconds callTimeout_{};
  // The stop's deadline (SetDeadline); none before one is set.
  std::atomic<std::chrono::steady_clock::rep> deadline_{
      std::chrono::steady_clock::time_point::max().time_since_epoch().count()};
  std::chrono::milliseconds setUpTimeout_{};
  std::uint32_t maxNodesPerRead_ = 0;
  std::uint32_t maxNodesPerWrite_ = 0;
  std::uint32_t maxMonitoredItemsPerCall_ = 0;
  std::vector<std::string> namespaceUris_;  // the server's table, by index
  std::string tableFailure_;                // why the last table read gave no table
  std::shared_ptr<ItemNamespaces> itemNamespaces_;

  mutable std::mutex mutex_;  // the reader thread's publish callbacks share the fields below
  std::map<Handle, std::uint32_t> groups_;  // group handle -> subscription id
  std::map<Handle, double> groupRates_;     // group handle -> the rate asked
  // Subscription id -> the sequence number of its last notification message (0: none yet).
  std::map<std::uint32_t, std::uint32_t> sequenceNumbers_;
  std::set<std::uint32_t> tableWatched_;  // subscriptions that watch the namespace table
  std::map<Handle, Item> items_;
  std::map<std::string, std::string>
      itemRefusals_;  // item name -> why the last AddItems refused it
  NotificationSink sink_;
  int publishesOut_ = 0;
  int publishFaults_ = 0;  // Publish faults in a row
  std::string publishFailure_;
  std::string lostChanges_;  // why value changes may be missing until the items are read again
  // The latest time the server is known to have had the namespace table unchanged: the sending
  // of a read that brought it, or the arrival of the Publish answer before one that showed no
  // renumbering (its changes were sampled after that).
  std::chrono::steady_clock::time_point tableConfirmedAt_{};
  // When the last Write request was sent.
  std::chrono::steady_clock::time_point lastWriteSentAt_{};
  // Subscription id -> when its last Publish answer came, for the subscriptions that watch the
  // namespace table.
  std::map<std::uint32_t, std::chrono::steady_clock::time_point> tableAnswerAt_;
  // Reads in flight that bring the namespace table, and the signal of each one's end.
  int tableReadsOut_ = 0;
  std::condition_variable tableReadEnded_;
};

}  // namespace torve::link
