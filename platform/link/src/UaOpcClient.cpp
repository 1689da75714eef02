/*
 * Carries out the link's handle-based calls over OPC UA sessions. Connect finds the endpoint,
 * opens a channel with a signed-in session, builds a UaSession on it and lists that under a new
 * handle; the calls on groups and items look the session up by this handle and pass the work on.
 * One mutex guards the list and the settings; it is held for lookups and copies, not while a
 * server is waited for. Server names and failure reasons are UTF-8 on the session's side and are
 * converted to code page 1252 for the caller. A handle that is not listed gives a failed or empty
 * result, not an exception.
 */
#include "torve/link/UaOpcClient.h"

#include <map>
#include <mutex>

#include "SessionSetup.h"
#include "UaSession.h"
#include "torve/textio/Encoding.h"

namespace torve::link {

// The state behind the client and the steps that need no session. The methods here take the mutex
// themselves, and it is not recursive, so none that does may be called with it held.
struct UaOpcClient::Impl {
  ua::ChannelSettings settings;  // with the connection's limit for the opening steps; guarded by
                                 // mutex
  std::chrono::milliseconds callTimeout{};
  // The deadline of a stop, shared with every channel opened from `settings`: a connect under
  // way begins no new request once it has passed, though its session is not listed yet.
  std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> stop =
      std::make_shared<std::atomic<std::chrono::steady_clock::rep>>(
          std::chrono::steady_clock::time_point::max().time_since_epoch().count());
  // A length of time, not a point in time: each connect counts it from its own start.
  std::chrono::milliseconds connectDeadline{};
  // One counter for connections and for what the sessions hand out, so a connection's handle is
  // not given again to a group.
  std::atomic<Handle> handles{1};
  mutable std::mutex mutex;
  // Shared, so that a call which has looked its session up can finish on it even when Disconnect
  // takes it off the list meanwhile.
  std::map<Handle, std::shared_ptr<UaSession>> sessions;
  // Per server (computer and server name as Connect was given them): its items' namespaces.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<ItemNamespaces>> namespaces;
  std::string lastConnectError;
  bool lastConnectRefused = false;
  UaSecuritySettings security;                         // guarded by mutex
  std::function<UaSecuritySettings()> securitySource;  // guarded by mutex

  // Returns a copy, so a connect works on one consistent set of values and the lock is released
  // before anything goes to the network.
  ua::ChannelSettings Settings() const {
    std::lock_guard lock(mutex);
    return settings;
  }

  // Makes the entry on first use and gives the same object to every later connect with the same
  // pair, so it outlasts the session. The strings are compared as given: the same server reached
  // under another spelling gets an entry of its own.
  std::shared_ptr<ItemNamespaces> NamespacesOf(const std::string& computer,
                                               const std::string& server) {
    std::lock_guard lock(mutex);
    auto& found = namespaces[{computer, server}];
    if (!found) found = std::make_shared<ItemNamespaces>();
    return found;
  }

  // Null for a handle that is not listed. The caller gets a share of the session and uses it after
  // the lock is released.
  std::shared_ptr<UaSession> Find(Handle connection) const {
    std::lock_guard lock(mutex);
    auto found = sessions.find(connection);
    return found == sessions.end() ? nullptr : found->second;
  }

  // The servers FindServers lists at `address`, asked over a channel of `channelSettings`;
  // empty when it cannot be asked, with why in `why`.
  std::vector<ua::ServerDescription> FindServers(const std::optional<ua::Address>& address,
                                                 const ua::ChannelSettings& channelSettings,
                                                 std::string& why) const {
    if (!address) {
      why = "no such computer";
      return {};
    }
    auto channel = ua::Channel::Open(*address, channelSettings, nullptr, &why);
    if (!channel) return {};
    auto reply =
        channel->Call(ua::MessageId::FindServersRequest, ua::MessageId::FindServersResponse,
                      [&](ua::BinaryWriter& out) { ua::WriteFindServers(out, address->url); });
    auto servers = reply ? channel->DecodeReply(*reply, ua::ReadFindServers) : std::nullopt;
    // Covers both a call without an answer and an answer that could not be decoded.
    if (!servers) why = CallFailure(*channel);
    return servers ? std::move(*servers) : std::vector<ua::ServerDescription>{};
  }

  // The endpoint a server name stands for: the name itself when it is an opc.tcp URL, else the
  // first opc.tcp discovery URL of the application of that name at the computer, asked over a
  // channel of `channelSettings`. None, with why in `error`, when there is none.
  std::optional<ua::Address> Resolve(const std::string& computer, const std::string& server,
                                     const ua::ChannelSettings& channelSettings,
                                     ConnectClock& clock, std::string& error) const {
    if (server.starts_with(ua::kUrlScheme)) {
      auto address = ua::ParseEndpointUrl(server);
      if (!address) error = "the server's address cannot be read";
      return address;
    }
    std::string why;
    for (const ua::ServerDescription& found :
         FindServers(ua::ComputerAddress(computer), clock.ForChannel(channelSettings), why)) {
      // The server lists its name in UTF-8 while the caller's is in code page 1252, so the listed
      // one is converted before they are compared.
      if (textio::Utf8ToCp1252(found.name) != server) continue;
      for (const std::string& url : found.discoveryUrls) {
        // URLs that cannot be parsed are passed over. When an application of the right name has
        // none that can, the search goes on with the next one listed.
        if (auto address = ua::ParseEndpointUrl(url)) return address;
      }
    }
    // An empty reason means the list was obtained but held no usable match; this is not noted as a
    // failed step, so the connect counts as refused. Any other reason goes through the clock,
    // which notes the failure.
    error = why.empty() ? "no server of that name found" : clock.Failure(why, "finding the server");
    return std::nullopt;
  }
};

UaOpcClient::UaOpcClient(UaClientSettings settings) : impl_(std::make_unique<Impl>()) {
  // The channel's call timeout is the connect timeout here, since these settings serve the opening
  // steps. The timeout for calls on the open session is kept apart in Impl.
  impl_->settings.callTimeout = settings.connectTimeout;
  impl_->settings.stop = impl_->stop;
  impl_->callTimeout = settings.callTimeout;
  impl_->connectDeadline = settings.connectDeadline;
  impl_->settings.tokenLifetimeMs = settings.tokenLifetimeMs;
  impl_->settings.maxMessageSize = settings.maxMessageSize;
  impl_->settings.limits.maxStringBytes = settings.maxStringBytes;
  impl_->settings.limits.maxArrayLength = settings.maxArrayLength;
  impl_->security = std::move(settings.security);
}

UaOpcClient::~UaOpcClient() {
  std::vector<Handle> open;
  {
    // The handles are gathered first because Disconnect locks the same mutex and erases from the
    // map being walked.
    std::lock_guard lock(impl_->mutex);
    for (const auto& [handle, session] : impl_->sessions) open.push_back(handle);
  }
  for (Handle handle : open) Disconnect(handle);
}

std::vector<std::string> UaOpcClient::ServerNames(const std::string& computer,
                                                  const std::string& server) {
  // A server named by its endpoint URL is connected there, whatever the computer: it is asked
  // there too, so that the servers counted include the one the link connects to.
  const std::optional<ua::Address> address = server.starts_with(ua::kUrlScheme)
                                                 ? ua::ParseEndpointUrl(server)
                                                 : ua::ComputerAddress(computer);
  std::vector<std::string> names;
  // The reason is dropped: a computer that cannot be asked gives the same empty list as one
  // without servers.
  std::string why;
  for (const ua::ServerDescription& found : impl_->FindServers(address, impl_->Settings(), why)) {
    names.push_back(textio::Utf8ToCp1252(found.name));
  }
  return names;
}

Handle UaOpcClient::Connect(const std::string& computer, const std::string& server) {
  std::string error;
  bool stepFailed = false;
  std::shared_ptr<UaSession> session;
  // Whatever the server, the settings or the PKI folder bring about ends as a failed connect
  // with its reason.
  try {
    const ua::ChannelSettings settings = impl_->Settings();
    // The overall limit starts here, so finding the server uses up part of it. With 5 s for a step
    // and 2 s left overall, the next step gets 2 s.
    ConnectClock clock(settings.callTimeout, impl_->connectDeadline);
    if (auto address = impl_->Resolve(computer, server, settings, clock, error)) {
      // The security settings are fetched anew for each connect, and within the try, so an
      // exception from their source ends as a failed connect.
      auto channel = OpenSessionChannel(*address, settings, clock, Security(),
                                        textio::Cp1252ToUtf8(server), error);
      if (channel) {
        std::string lost;
        session = UaSession::Open(std::move(channel), impl_->callTimeout, settings.callTimeout,
                                  impl_->handles, impl_->NamespacesOf(computer, server), lost);
        if (!session) {
          error = clock.Failure(lost.empty() ? "the connection was lost" : lost, kLimitsStep);
        }
      }
    }
    // Skipped when an exception is thrown, so stepFailed stays false and LastConnectRefused then
    // reports true.
    stepFailed = clock.StepFailed();
  } catch (const std::exception& failure) {
    error = std::string("the connect failed: ") + failure.what();
  } catch (...) {
    error = "the connect failed for a reason it cannot tell";
  }
  // Locked only now that the network work is over. Error, refusal and list entry change together;
  // of two connects running at once, the one finishing last sets the error that is reported.
  std::lock_guard lock(impl_->mutex);
  impl_->lastConnectError = textio::Utf8ToCp1252(error);
  impl_->lastConnectRefused = !session && !stepFailed;
  if (!session) return kFailed;
  const Handle handle = impl_->handles++;
  impl_->sessions[handle] = std::move(session);
  return handle;
}

// The source is copied out and called without the lock, so it may take its time, or call this
// client, without blocking or deadlocking other calls.
UaSecuritySettings UaOpcClient::Security() const {
  std::function<UaSecuritySettings()> source;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->securitySource) return impl_->security;
    source = impl_->securitySource;
  }
  return source();
}

// An empty function puts the settings stored by SetSecurity back in use. Sessions already open are
// not touched.
void UaOpcClient::SetSecuritySource(std::function<UaSecuritySettings()> source) {
  std::lock_guard lock(impl_->mutex);
  impl_->securitySource = std::move(source);
}

// Has no effect on connects while a source is set, because Security asks the source first.
void UaOpcClient::SetSecurity(UaSecuritySettings security) {
  std::lock_guard lock(impl_->mutex);
  impl_->security = std::move(security);
}

std::string UaOpcClient::LastConnectError() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastConnectError;
}

bool UaOpcClient::LastConnectRefused() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastConnectRefused;
}

bool UaOpcClient::IsConnected(Handle connection) const {
  auto session = impl_->Find(connection);
  return session != nullptr && session->Alive();
}

// Empty also for a connection that is not listed, so an empty answer alone does not show that the
// connection exists.
std::string UaOpcClient::NotificationFailure(Handle connection) const {
  auto session = impl_->Find(connection);
  return session ? textio::Utf8ToCp1252(session->NotificationFailure()) : std::string();
}

// The session leaves the list under the lock and is ended after it, so other connections are not
// held up. Of two calls for the same handle, only the first finds the session; the second returns
// at once.
void UaOpcClient::Disconnect(Handle connection) {
  std::shared_ptr<UaSession> session;
  {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->sessions.find(connection);
    if (found == impl_->sessions.end()) return;
    session = std::move(found->second);
    impl_->sessions.erase(found);
  }
  session->End();
}

// For an unknown connection updateRateMs is left as the caller set it.
Handle UaOpcClient::AddGroup(Handle connection, const std::string& /*name*/,
                             std::int32_t& updateRateMs) {
  auto session = impl_->Find(connection);
  return session ? session->AddGroup(updateRateMs) : kFailed;
}

void UaOpcClient::RemoveGroup(Handle connection, Handle group) {
  if (auto session = impl_->Find(connection)) session->RemoveGroup(group);
}

Handle UaOpcClient::AddItem(Handle connection, Handle group, const std::string& itemName) {
  return AddItems(connection, group, std::span<const std::string>(&itemName, 1)).front();
}

// With no such connection there is still one kFailed for each name, so results can be matched to
// names by position; AddItem relies on this when it takes the first.
std::vector<Handle> UaOpcClient::AddItems(Handle connection, Handle group,
                                          std::span<const std::string> itemNames) {
  auto session = impl_->Find(connection);
  return session ? session->AddItems(group, itemNames)
                 : std::vector<Handle>(itemNames.size(), kFailed);
}

std::string UaOpcClient::ItemRefusal(Handle connection, const std::string& itemName) const {
  auto session = impl_->Find(connection);
  return session ? textio::Utf8ToCp1252(session->ItemRefusal(itemName)) : std::string();
}

void UaOpcClient::RemoveItem(Handle connection, Handle group, Handle item) {
  if (auto session = impl_->Find(connection)) session->RemoveItem(group, item);
}

ItemRead UaOpcClient::ReadItem(Handle connection, Handle group, Handle item) {
  const Handle items[] = {item};
  return ReadItems(connection, group, items).front();
}

// An unknown connection gives a default result for each item, which keeps the positions and lets
// ReadItem take the first.
std::vector<ItemRead> UaOpcClient::ReadItems(Handle connection, Handle group,
                                             std::span<const Handle> items) {
  auto session = impl_->Find(connection);
  return session ? session->Read(group, items) : std::vector<ItemRead>(items.size());
}

ItemWrite UaOpcClient::WriteItem(Handle connection, Handle group, Handle item,
                                 const OpcVariant& value) {
  return WriteItems(connection, group, std::span<const Handle>(&item, 1),
                    std::span<const OpcVariant>(&value, 1))
      .front();
}

// The result is sized by the items, not the values, when the connection is unknown.
std::vector<ItemWrite> UaOpcClient::WriteItems(Handle connection, Handle group,
                                               std::span<const Handle> items,
                                               std::span<const OpcVariant> values) {
  auto session = impl_->Find(connection);
  return session ? session->Write(group, items, values) : std::vector<ItemWrite>(items.size());
}

bool UaOpcClient::EnableNotification(Handle connection, NotificationSink sink) {
  auto session = impl_->Find(connection);
  if (!session) return false;
  session->SetSink(std::move(sink));
  return true;
}

bool UaOpcClient::Refresh(Handle connection, Handle group) {
  auto session = impl_->Find(connection);
  return session != nullptr && session->Refresh(group);
}

// The deadline goes three ways: into the settings for channels opened later, into the shared stop
// for a connect already working on its own copy of the settings, and to the sessions listed. The
// sessions are called with the mutex held, so their SetDeadline must not call back into this
// client.
void UaOpcClient::SetDeadline(std::chrono::steady_clock::time_point deadline) {
  std::lock_guard lock(impl_->mutex);
  impl_->settings.deadline = deadline;
  impl_->stop->store(deadline.time_since_epoch().count());
  for (const auto& [handle, session] : impl_->sessions) session->SetDeadline(deadline);
}

int UaOpcClient::ChannelRenewals(Handle connection) const {
  auto session = impl_->Find(connection);
  return session ? session->Renewals() : 0;
}

}  // namespace torve::link
