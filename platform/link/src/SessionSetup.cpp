/*
 * Connects to an OPC UA server and returns a channel with an activated session on it. An unsecured
 * channel fetches the endpoints and one is chosen; unless its policy is None, a secured channel
 * then replaces the first. The session is created, compared with what discovery showed, and
 * activated. The server's certificate is checked before a secured channel is opened or a user name
 * is used. One ConnectClock runs through all the steps, and each asks it anew for its wait. A
 * failure returns null with the reason in `error`.
 */
#include "SessionSetup.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "torve/link/Deadline.h"
#include "ua/EndpointChoice.h"
#include "ua/Pki.h"

namespace torve::link {
namespace {

using ua::MessageId;

constexpr double kSessionTimeoutMs = 60000;
// Both the length of the nonce we send and the least length accepted from the server.
constexpr std::size_t kSessionNonceBytes = 32;

// Status codes of a server that refuses the client's certificate, or the user.
constexpr std::uint32_t kCertificateRefusals[] = {
    0x80120000, 0x80130000, 0x80140000, 0x80150000, 0x80160000, 0x80170000,
    0x80180000, 0x80190000, 0x801A0000, 0x801B0000, 0x801C0000, 0x801D0000,
};
constexpr std::uint32_t kUserRefusals[] = {0x801F0000, 0x80200000, 0x80210000};

std::string Text(ua::ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ua::ByteView View(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

template <std::size_t N>
bool OneOf(std::uint32_t status, const std::uint32_t (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), status) != std::end(codes);
}

// The steps of a connect, as its failures name them.
constexpr std::string_view kDiscoveryStep = "reading the server's endpoints";
constexpr std::string_view kSecuredStep = "opening the secured channel";
constexpr std::string_view kSessionStep = "making the session";

// Why the server refused the secured channel, from the channel's last error.
std::string ChannelRefusal(const std::string& why) {
  static constexpr std::string_view kServerError = "server error 0x";
  if (why.starts_with(kServerError)) {
    const auto status =
        static_cast<std::uint32_t>(std::stoul(why.substr(kServerError.size(), 8), nullptr, 16));
    if (OneOf(status, kCertificateRefusals)) return "the server refused our certificate";
  }
  return "the server refused the secured channel: " + why;
}

// Our certificate, and the one the server sent with any issuers after it.
struct Credentials {
  // Set only by OpenSecured, so it may be dereferenced only when the chosen policy is not None.
  std::optional<ua::OwnCertificate> own;
  std::vector<ua::Certificate> serverChain;

  std::optional<ua::Certificate> Server() const {
    // The server's own certificate comes first in the chain; its issuers follow.
    if (serverChain.empty()) return std::nullopt;
    return serverChain.front();
  }
};

// Whether the server's certificate is accepted; empty, else the reason.
std::string CheckServer(const std::filesystem::path& pki, const Credentials& credentials,
                        const ua::Address& address, const ua::EndpointChoice& choice) {
  if (pki.empty()) return "the server's certificate cannot be checked without a PKI folder";
  return ua::CheckServerCertificate(pki, credentials.serverChain, address.host,
                                    choice.endpoint.applicationUri);
}

// The secured channel to the chosen endpoint; null with the reason in `error`.
std::unique_ptr<ua::Channel> OpenSecured(const ua::Address& address,
                                         const ua::ChannelSettings& settings, ConnectClock& clock,
                                         const std::filesystem::path& pki,
                                         const ua::EndpointChoice& choice, Credentials& credentials,
                                         std::string& error) {
  try {
    // Loading or creating our certificate can throw; the exception is turned into a reason here,
    // so the connect fails like any other step.
    credentials.own = ua::LoadOrCreateOwnCertificate(pki);
  } catch (const std::exception& failure) {
    error = std::string("our certificate cannot be used: ") + failure.what();
    return nullptr;
  }
  // The certificate is checked before the channel is opened with it. An accepted one leaves
  // `error` empty.
  error = CheckServer(pki, credentials, address, choice);
  if (!error.empty()) return nullptr;
  auto chunks = std::make_unique<ua::SecureChunks>(
      choice.policy, choice.mode,
      ua::ChannelCredentials{credentials.own->certificate, credentials.own->key,
                             credentials.serverChain.front()});
  std::string why;
  auto channel = ua::Channel::Open(address, clock.ForChannel(settings), std::move(chunks), &why);
  if (channel) return channel;
  // Once the time is up, the channel's own error says little, so the time limit is named instead.
  // Otherwise the error is read as the server's refusal.
  error = clock.Expired() ? clock.Failure(why, kSecuredStep) : ChannelRefusal(why);
  return nullptr;
}

// Closes a session that was created but is not to be used.
void CloseSession(ua::Channel& channel) {
  // The answer is ignored: the connect has already failed for another reason, which the caller
  // keeps in `error`.
  channel.Call(MessageId::CloseSessionRequest, MessageId::CloseSessionResponse,
               ua::WriteCloseSession);
}

// What discovery gave: the endpoints listed, the one chosen among them, and whether it was chosen
// without a certificate of the client's.
struct Discovered {
  // The list and the choice are references, so both must outlive this object; OpenSessionChannel
  // keeps them as locals during Activate.
  const std::vector<ua::EndpointDescription>& listed;
  const ua::EndpointChoice& choice;
  bool withoutCertificate;
};

// Whether the created session may be signed into: the server's certificate and signature (when
// secured), its endpoints as discovery listed them and leading to the same choice, and a nonce
// long enough. Empty, else why not.
std::string CheckCreatedSession(const ua::CreatedSession& session, const Discovered& discovered,
                                const UaServerSecurity& wanted, const Credentials& credentials,
                                const ua::Bytes& clientNonce) {
  const ua::EndpointChoice& choice = discovered.choice;
  if (!choice.policy.IsNone()) {
    const ua::Certificate& server = credentials.serverChain.front();
    // The server signs our certificate followed by the nonce we sent, so the same bytes in the
    // same order are rebuilt here. The fresh nonce ties the signature to this session.
    ua::Bytes signedData = credentials.own->certificate.Der();
    signedData.insert(signedData.end(), clientNonce.begin(), clientNonce.end());
    // A prefix is compared because issuers may follow the server's certificate. It must be the
    // certificate from discovery, the one CheckServer accepted.
    if (!session.serverCertificate.starts_with(Text(server.Der())) ||
        !server.PublicKey().Verify(signedData, View(session.serverSignature.signature),
                                   choice.policy.asymmetricSignature)) {
      return "the server's session signature does not verify";
    }
  }
  if (session.serverEndpoints.empty()) {
    // Without the list nothing shows a downgrade, unless the settings left nothing to choose.
    if (wanted.policy.empty() || wanted.mode.empty()) {
      return "the server's session lists no endpoints: not connected";
    }
  } else if (!ua::SameEndpoints(discovered.listed, session.serverEndpoints)) {
    return "the server's endpoint list was changed on the way: not connected";
  } else if (!ua::SameChoice(choice, discovered.listed, session.serverEndpoints, wanted,
                             discovered.withoutCertificate)) {
    return "the server's session leads to another endpoint than the one chosen: not connected";
  }
  // This holds for unsecured sessions too, since the identity token is made with the server's
  // nonce under every policy.
  if (session.serverNonce.size() < kSessionNonceBytes) return "the server's nonce is too short";
  return {};
}

// Creates and activates the session; false with the reason in `error`.
bool Activate(ua::Channel& channel, const ua::Address& address, const ua::ChannelSettings& settings,
              ConnectClock& clock, const Discovered& discovered, const UaServerSecurity& wanted,
              const Credentials& credentials, std::string& error) {
  const ua::EndpointChoice& choice = discovered.choice;
  const bool secured = !choice.policy.IsNone();
  // A new nonce for each session; CheckCreatedSession later needs the same bytes to verify the
  // server's signature.
  const ua::Bytes clientNonce = ua::RandomBytes(kSessionNonceBytes);
  const ua::SessionClient client{ua::ClientApplicationUri(), Text(clientNonce),
                                 secured ? Text(credentials.own->certificate.Der()) : ""};
  // The limit is taken again before each call, because the time left shrinks: what creating the
  // session used up is not there for activating it.
  channel.SetCallTimeout(clock.StepLimit());
  auto created =
      channel.Call(MessageId::CreateSessionRequest, MessageId::CreateSessionResponse,
                   [&](ua::BinaryWriter& out) {
                     ua::WriteCreateSession(out, address.url, "torve link", kSessionTimeoutMs,
                                            settings.maxMessageSize, client);
                   });
  // A failed call and an answer that does not decode both end as no session, and CallFailure finds
  // the reason in the channel.
  auto session = created ? channel.DecodeReply(*created, ua::ReadCreateSession) : std::nullopt;
  if (!session) {
    error = clock.Failure(CallFailure(channel), kSessionStep);
    return false;
  }
  // Set before anything else is sent, since requests in a session, CloseSession among them, are
  // tied to it by this token.
  channel.SetAuthenticationToken(session->authenticationToken);
  error = CheckCreatedSession(*session, discovered, wanted, credentials, clientNonce);
  if (!error.empty()) {
    // The session already exists on the server, so it is closed rather than left to run into its
    // timeout.
    CloseSession(channel);
    return false;
  }
  ua::SignatureData clientSignature;
  if (secured) {
    // The mirror of the server's signature: the server's certificate followed by its nonce, signed
    // with our key. Without security the signature stays empty.
    ua::Bytes serverData = credentials.serverChain.front().Der();
    serverData.insert(serverData.end(), session->serverNonce.begin(), session->serverNonce.end());
    clientSignature = {
        std::string(choice.policy.asymmetricSignatureUri),
        Text(credentials.own->key.Sign(serverData, choice.policy.asymmetricSignature))};
  }
  auto identity = ua::MakeIdentityToken(choice, wanted, credentials.Server(), session->serverNonce);
  if (!identity) {
    error = "the password cannot be sent to this server safely";
    CloseSession(channel);
    return false;
  }
  channel.SetCallTimeout(clock.StepLimit());
  auto activated = channel.Call(
      MessageId::ActivateSessionRequest, MessageId::ActivateSessionResponse,
      [&](ua::BinaryWriter& out) { ua::WriteActivateSession(out, clientSignature, *identity); });
  // The token body can carry the user's password, so it is wiped before the outcome is looked at,
  // on success and failure alike.
  ua::Wipe(identity->body);
  if (activated) return true;
  // A dead channel explains itself by its last error. On a live one the service result decides, so
  // that a wrong password is told apart from other refusals.
  if (!channel.Alive()) {
    error = clock.Failure(channel.LastError(), kSessionStep);
  } else {
    error = OneOf(channel.LastServiceResult(), kUserRefusals) ? "user name or password refused"
                                                              : "the server refused the session";
  }
  return false;
}

}  // namespace

std::string CallFailure(const ua::Channel& channel) {
  // A channel error goes first; only without one is the server's service result the reason.
  if (std::string why = channel.LastError(); !why.empty()) return why;
  return "the server answered " + ua::StatusCodeText(channel.LastServiceResult());
}

std::chrono::milliseconds ConnectClock::StepLimit() const {
  // Never zero: a step begun at the end still gets the least wait, and fails as past the limit.
  return std::max(WithinDeadline(end_, stepLimit_), std::chrono::milliseconds(1));
}

ua::ChannelSettings ConnectClock::ForChannel(const ua::ChannelSettings& settings) const {
  // Works on a copy, so the caller's settings keep their full call timeout for later use.
  ua::ChannelSettings limited = settings;
  limited.callTimeout = StepLimit();
  return limited;
}

std::string ConnectClock::Failure(const std::string& why, std::string_view step) {
  // Noted whatever the reason was. The text then joins reason and step, as in "the connect ran
  // past its time limit while making the session".
  stepFailed_ = true;
  return (Expired() ? std::string("the connect ran past its time limit") : why) + " while " +
         std::string(step);
}

std::unique_ptr<ua::Channel> OpenSessionChannel(const ua::Address& address,
                                                const ua::ChannelSettings& settings,
                                                ConnectClock& clock,
                                                const UaSecuritySettings& security,
                                                const std::string& serverName, std::string& error) {
  const UaServerSecurity wanted = security.ForConnect(serverName, error);
  if (!error.empty()) return nullptr;
  std::string why;
  // Without chunks the channel is unsecured, which is enough to ask for the endpoints; what it
  // answers is compared again once the session is created.
  auto channel = ua::Channel::Open(address, clock.ForChannel(settings), nullptr, &why);
  if (!channel) {
    error = clock.Failure(why, kDiscoveryStep);
    return nullptr;
  }
  channel->SetCallTimeout(clock.StepLimit());
  auto reply =
      channel->Call(MessageId::GetEndpointsRequest, MessageId::GetEndpointsResponse,
                    [&](ua::BinaryWriter& out) { ua::WriteGetEndpoints(out, address.url); });
  auto endpoints = reply ? channel->DecodeReply(*reply, ua::ReadGetEndpoints) : std::nullopt;
  if (!endpoints) {
    error = clock.Failure(CallFailure(*channel), kDiscoveryStep);
    return nullptr;
  }
  // Without a PKI folder there is no certificate of ours to use, and the choice has to take that
  // into account.
  const bool withoutCertificate = security.pkiFolder.empty();
  const auto choice = ua::ChooseEndpoint(*endpoints, wanted, withoutCertificate);
  if (!choice) {
    error = "no matching endpoint";
    return nullptr;
  }
  Credentials credentials;
  // The chain is parsed whatever the policy, because an unsecured session with a user name needs
  // the certificate as well.
  try {
    credentials.serverChain =
        ua::Certificate::ChainFromDer(View(choice->endpoint.serverCertificate));
  } catch (const ua::CryptoError&) {
    error = "the server's certificate is malformed";
    return nullptr;
  }
  if (!choice->policy.IsNone()) {
    // The discovery channel has done its work and is closed before the secured one opens. With
    // policy None it stays and carries the session itself.
    channel->Close();
    channel =
        OpenSecured(address, settings, clock, security.pkiFolder, *choice, credentials, error);
    if (!channel) return nullptr;
  } else if (!wanted.userName.empty()) {
    // The password is encrypted with the certificate the unsecured answer brought: it is checked
    // first, as a secured channel's is.
    error = CheckServer(security.pkiFolder, credentials, address, *choice);
    if (!error.empty()) return nullptr;
  }
  if (!Activate(*channel, address, settings, clock, {*endpoints, *choice, withoutCertificate},
                wanted, credentials, error)) {
    return nullptr;
  }
  // The session's start reads the server's limits within what is left.
  channel->SetCallTimeout(clock.StepLimit());
  return channel;
}

}  // namespace torve::link
