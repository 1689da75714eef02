#pragma once
// One connection of UaOpcClient: its channel with an activated session, and the items added,
// read and written over it. Its parts of their own: the items (SessionItems), the calls in
// batches within the server's limits (ServerBatches), the server's namespace table
// (NamespaceTable), and the groups' subscriptions with the Publish requests that bring value
// changes to the sink (SessionSubscriptions).

#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ItemNamespaces.h"
#include "NamespaceTable.h"
#include "ServerBatches.h"
#include "SessionItems.h"
#include "SessionSubscriptions.h"
#include "torve/link/OpcClient.h"
#include "ua/Channel.h"

namespace torve::link {

class UaSession {
 public:
  // Publish requests kept at the server.
  static constexpr int kPublishRequests = SessionSubscriptions::kPublishRequests;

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

  Handle AddGroup(std::int32_t& updateRateMs) { return subscriptions_.Add(updateRateMs); }
  // Forgets the group and its items and asks the server to delete its subscription, without
  // waiting for the answer.
  void RemoveGroup(Handle group) { subscriptions_.Remove(group); }
  // Adds the items, reading their types and creating their monitored items in as few calls as
  // the server's limits allow: one handle per name, -1 for each unknown or refused. An item's
  // namespace is the one whose URI its name gives, or whose URI its index named when the item was
  // first added on this server; an item whose URI the server no longer has is refused, and every
  // item while the server's namespace table cannot be read.
  std::vector<Handle> AddItems(Handle group, std::span<const std::string> itemNames);
  // Why the last AddItems refused the item of that name: the server's status for it, a namespace
  // the server does not have, a namespace table not read; empty when it was not refused. UTF-8.
  std::string ItemRefusal(const std::string& itemName) const { return items_.Refusal(itemName); }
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
  void SetSink(NotificationSink sink) { subscriptions_.SetSink(std::move(sink)); }
  // Makes the subscriptions again first when their Publish requests died.
  bool Refresh(Handle group);

 private:
  UaSession(std::unique_ptr<ua::Channel> channel, std::chrono::milliseconds callTimeout,
            std::chrono::milliseconds setUpTimeout, std::atomic<Handle>& handles,
            std::shared_ptr<ItemNamespaces> namespaces);

  // Reads the server's operation limits and its namespace table.
  void ReadServerTables();

  // The locks of the parts below (the items', the namespace table's, the subscriptions') are each
  // taken alone: none is held while another part is called, so no two are ever held together. No
  // call into the channel is made under them but the queries of its state (Alive, LastError,
  // LastServiceResult); LastError takes the channel's own lock, which the channel never holds
  // while it runs a Publish answer.
  std::unique_ptr<ua::Channel> channel_;
  std::atomic<Handle>& handles_;
  const std::chrono::milliseconds callTimeout_;
  // The stop's deadline (SetDeadline); none before one is set.
  std::atomic<std::chrono::steady_clock::rep> deadline_{
      std::chrono::steady_clock::time_point::max().time_since_epoch().count()};
  SessionItems items_;
  ServerBatches batches_;
  NamespaceTable table_;
  SessionSubscriptions subscriptions_;
};

}  // namespace torve::link
