#pragma once
// A session's view of the server's namespace table: the table taken when the session starts, the
// nodes of item names resolved in it, and whether the server still has it. Reads bring the table
// with them and the subscriptions watch it; a renumbering they show ends the connection, and a
// write waits for a confirmation of the table newer than the write before.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ItemNamespaces.h"
#include "SessionItems.h"
#include "ua/Channel.h"

namespace torve::link {

class NamespaceTable {
 public:
  using Clock = std::chrono::steady_clock;

  // The table of the server at the other end of `channel`, guarding the namespace indexes of
  // `items`; both must outlive the table. The namespaces of the server's items are looked up in
  // and kept in `itemNamespaces` (may be null).
  NamespaceTable(ua::Channel& channel, const SessionItems& items,
                 std::shared_ptr<ItemNamespaces> itemNamespaces)
      : channel_(channel), items_(items), itemNamespaces_(std::move(itemNamespaces)) {}

  // Whether a table was taken.
  bool Taken() const;
  // Why the last read gave no table.
  std::string Failure() const;
  // Takes the table from the value read by a request sent at `sentAt`; one that is not a table
  // leaves the table as it was, and says why in Failure().
  void Take(const ua::DataValue& value, Clock::time_point sentAt);
  // Notes why the table could not be read.
  void NoteUnread(const std::string& why);

  // The node of the item name in the table; none, with why in `refusal`, when the namespace the
  // item is known by is not on the server.
  std::optional<ua::NodeId> Resolve(const std::string& itemName, std::string& refusal) const;
  // Remembers the namespace the item's index names in the table, for the sessions after this one.
  void Remember(const std::string& itemName, std::uint16_t namespaceIndex) const;

  enum class Check { Same, Moved, Unread };
  // What the table read, `value`, by a request sent at `sentAt` shows: the table the items were
  // added by (noted as confirmed at `sentAt`), a renumbering (the channel is closed as lost), or
  // no table (nothing confirms the table any more).
  Check CheckRead(const ua::DataValue& value, Clock::time_point sentAt);
  // Whether the table read, `value`, gives an index an item uses to another namespace (the server
  // renumbered its namespaces); then the channel is closed as lost.
  bool Moved(const ua::DataValue& value);

  // Runs `read`, a read that brings the table and checks it, counted as in flight until it
  // returns: a write waiting for a confirmation waits for its end.
  template <typename Read>
  void WhileReadInFlight(Read&& read) {
    ReadBegun();
    try {
      read();
    } catch (...) {
      ReadEnded();
      throw;
    }
    ReadEnded();
  }
  // Whether the table was confirmed as the server had it after the last write was sent; while a
  // read bringing the table is in flight, its answer is waited for, at most `wait`.
  bool ConfirmedSinceLastWrite(std::chrono::milliseconds wait);
  void NoteWriteSent();

  // Whether the subscription has a monitored item that watches the table.
  bool Watched(std::uint32_t subscription) const;
  void Watch(std::uint32_t subscription);
  void Unwatch(std::uint32_t subscription);
  // Notes a Publish answer of the subscription that showed no renumbering: when it watches the
  // table, the table is confirmed as of the answer before.
  void NoteAnswer(std::uint32_t subscription);

 private:
  void ReadBegun();
  // Wakes the writes waiting for a confirmation.
  void ReadEnded();
  // Notes the table as the server had it at `at`, when later than the last note. Needs `mutex_`
  // held.
  void NoteConfirmedLocked(Clock::time_point at);

  ua::Channel& channel_;
  const SessionItems& items_;
  std::shared_ptr<ItemNamespaces> itemNamespaces_;

  // The Publish answers check and confirm the table on the reader thread; the lock is taken alone
  // (the lock order in UaSession.h).
  mutable std::mutex mutex_;
  std::vector<std::string> uris_;  // the server's table, by index
  std::string failure_;            // why the last table read gave no table
  // The latest time the server is known to have had the table unchanged: the sending of a read
  // that brought it, or the arrival of the Publish answer before one that showed no renumbering
  // (its changes were sampled after that).
  Clock::time_point confirmedAt_{};
  // When the last Write request was sent.
  Clock::time_point lastWriteSentAt_{};
  std::set<std::uint32_t> watched_;  // subscriptions that watch the table
  // Subscription id -> when its last Publish answer came, for the subscriptions that watch the
  // table.
  std::map<std::uint32_t, Clock::time_point> answerAt_;
  // Reads in flight that bring the table, and the signal of each one's end.
  int readsOut_ = 0;
  std::condition_variable readEnded_;
};

}  // namespace torve::link
