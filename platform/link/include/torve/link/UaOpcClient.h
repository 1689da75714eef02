#pragma once
// OpcClient over OPC UA binary TCP with OPC UA's message security and user sign-in, as the
// security settings give them per server (see UaSecurity.h).
//
// A server name "opc.tcp://..." is the endpoint itself; any other name is the application name of
// a server that FindServers lists at the computer ("host[:port]", port 4840, "localhost" when
// empty). A group is a subscription at the update rate, an item a monitored item of its node:
// the item name in node id text form ("ns=2;s=...", "i=85", "nsu=<namespace uri>;s=...", ...),
// else "ns=1;s=<name>". The server's namespace table is read at each connection: an item whose
// name gives an index keeps the namespace that index named when the item was first added on that
// server, wherever a later start of the server puts it, and is refused once it is gone.
// Each connection has a reader thread that keeps Publish requests out and feeds the sink.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "torve/link/OpcClient.h"
#include "torve/link/UaSecurity.h"

namespace torve::link {

struct UaClientSettings {
  // The longest any call waits for the server; a call that would wait longer fails and counts
  // as a lost connection.
  std::chrono::milliseconds callTimeout{5000};
  // The same for each step of finding the server and opening a connection and its session, and
  // for setting up a group (the server makes a subscription for it).
  std::chrono::milliseconds connectTimeout{5000};
  // The longest a whole connect takes, all its steps together, however slowly the server answers;
  // past it the connect fails, naming the step it was at.
  std::chrono::milliseconds connectDeadline{30000};
  // The life the client asks for the channel's security token; it is renewed at 75 % of the
  // shorter of this and the life the server grants (a grant under 1 s is refused).
  std::uint32_t tokenLifetimeMs = 3600000;
  // The largest message accepted from the server, and the largest text and array in one.
  std::uint32_t maxMessageSize = 16 << 20;
  std::size_t maxStringBytes = 1 << 20;
  std::size_t maxArrayLength = 1 << 20;
  // The certificate, the trust list, and each server's endpoint security and user.
  UaSecuritySettings security;
};

class UaOpcClient final : public OpcClient {
 public:
  explicit UaOpcClient(UaClientSettings settings = {});
  // Disconnects every connection still open.
  ~UaOpcClient() override;
  UaOpcClient(const UaOpcClient&) = delete;
  UaOpcClient& operator=(const UaOpcClient&) = delete;

  std::vector<std::string> ServerNames(const std::string& computer,
                                       const std::string& server) override;
  // Never throws: any failure is a -1 with its reason in LastConnectError.
  Handle Connect(const std::string& computer, const std::string& server) override;
  bool IsConnected(Handle connection) const override;
  std::string NotificationFailure(Handle connection) const override;
  void Disconnect(Handle connection) override;
  Handle AddGroup(Handle connection, const std::string& name, std::int32_t& updateRateMs) override;
  void RemoveGroup(Handle connection, Handle group) override;
  Handle AddItem(Handle connection, Handle group, const std::string& itemName) override;
  std::vector<Handle> AddItems(Handle connection, Handle group,
                               std::span<const std::string> itemNames) override;
  std::string ItemRefusal(Handle connection, const std::string& itemName) const override;
  void RemoveItem(Handle connection, Handle group, Handle item) override;
  ItemRead ReadItem(Handle connection, Handle group, Handle item) override;
  std::vector<ItemRead> ReadItems(Handle connection, Handle group,
                                  std::span<const Handle> items) override;
  ItemWrite WriteItem(Handle connection, Handle group, Handle item,
                      const OpcVariant& value) override;
  std::vector<ItemWrite> WriteItems(Handle connection, Handle group, std::span<const Handle> items,
                                    std::span<const OpcVariant> values) override;
  bool EnableNotification(Handle connection, NotificationSink sink) override;
  bool Refresh(Handle connection, Handle group) override;
  void SetDeadline(std::chrono::steady_clock::time_point deadline) override;

  std::string LastConnectError() const override;
  bool LastConnectRefused() const override;
  // The security settings for connections made from now on.
  UaSecuritySettings Security() const;
  void SetSecurity(UaSecuritySettings security);
  // Where each connect takes its settings from instead, read anew for every connect (a file the
  // engineer may change while the program runs).
  void SetSecuritySource(std::function<UaSecuritySettings()> source);
  // How often the connection's channel has been renewed; 0 for an unknown handle.
  int ChannelRenewals(Handle connection) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace torve::link
