#include "ua/Services.h"

#include <optional>
#include <random>

namespace torve::link::ua {
namespace {

constexpr std::int32_t kSecurityModeNone = 1;
constexpr std::int32_t kApplicationTypeClient = 1;
constexpr std::int32_t kUserTokenAnonymous = 0;
constexpr std::int32_t kTimestampsNeither = 3;
constexpr std::int32_t kMonitoringReporting = 2;
constexpr std::uint32_t kAnonymousIdentityToken = 321;
constexpr std::uint32_t kDataChangeNotification = 811;
constexpr std::size_t kNonceBytes = 32;

// The fewest bytes an element of these structures takes on the wire.
constexpr std::size_t kMinApplicationDescription = 25;
constexpr std::size_t kMinEndpointDescription = kMinApplicationDescription + 25;
constexpr std::size_t kMinUserTokenPolicy = 20;
constexpr std::size_t kMinCreatedItem = 21;
constexpr std::size_t kMinItemChange = 5;

void WriteNullStrings(BinaryWriter& out, int count) {
  for (int i = 0; i < count; ++i) out.NullString();
}

void WriteNullArray(BinaryWriter& out) {
  out.Int32(-1);
}

void SkipStrings(BinaryReader& in, int count) {
  for (int i = 0; i < count; ++i) in.String();
}

void SkipStringArray(BinaryReader& in) {
  const std::size_t count = in.ArrayLength(4);
  SkipStrings(in, static_cast<int>(count));
}

struct Application {
  std::string name;
  std::vector<std::string> discoveryUrls;
};

Application ReadApplicationDescription(BinaryReader& in) {
  Application application;
  SkipStrings(in, 2);  // application and product URI
  application.name = ReadLocalizedText(in).text;
  in.Int32();          // application type
  SkipStrings(in, 2);  // gateway server and discovery profile URI
  const std::size_t urls = in.ArrayLength(4);
  for (std::size_t i = 0; i < urls; ++i) application.discoveryUrls.push_back(in.String());
  return application;
}

// The anonymous policy id of the endpoint; none when it needs message security or offers no
// anonymous token.
std::optional<std::string> ReadEndpointDescription(BinaryReader& in) {
  in.String();  // endpoint URL
  ReadApplicationDescription(in);
  in.String();  // server certificate
  const std::int32_t mode = in.Int32();
  const std::string policy = in.String();
  std::optional<std::string> anonymous;
  const std::size_t tokens = in.ArrayLength(kMinUserTokenPolicy);
  for (std::size_t i = 0; i < tokens; ++i) {
    std::string policyId = in.String();
    const std::int32_t tokenType = in.Int32();
    SkipStrings(in, 3);  // issued token type, issuer endpoint, security policy
    if (tokenType == kUserTokenAnonymous && !anonymous) anonymous = std::move(policyId);
  }
  in.String();  // transport profile
  in.Byte();    // security level
  if (mode != kSecurityModeNone || policy != kSecurityPolicyNone) return std::nullopt;
  return anonymous;
}

void WriteNullSignature(BinaryWriter& out) {
  WriteNullStrings(out, 2);  // algorithm, signature
}

std::string RandomNonce() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::string nonce(kNonceBytes, '\0');
  for (char& c : nonce) c = static_cast<char>(generator() & 0xFF);
  return nonce;
}

}  // namespace

ResponseHeader ReadResponseHeader(BinaryReader& in) {
  ResponseHeader header;
  in.Int64();  // timestamp
  header.requestHandle = in.UInt32();
  header.serviceResult = in.UInt32();
  SkipDiagnosticInfo(in);
  SkipStringArray(in);
  ReadExtensionObject(in);
  return header;
}

void WriteOpenSecureChannel(BinaryWriter& out, bool renew, std::uint32_t requestedLifetimeMs) {
  out.UInt32(0);  // protocol version
  out.Int32(renew ? 1 : 0);
  out.Int32(kSecurityModeNone);
  out.NullString();  // client nonce
  out.UInt32(requestedLifetimeMs);
}

SecurityToken ReadOpenSecureChannel(BinaryReader& in) {
  in.UInt32();  // protocol version
  SecurityToken token;
  token.channelId = in.UInt32();
  token.tokenId = in.UInt32();
  in.Int64();  // created at
  token.lifetimeMs = in.UInt32();
  in.String();  // server nonce
  return token;
}

void WriteCreateSession(BinaryWriter& out, std::string_view endpointUrl,
                        std::string_view sessionName, double timeoutMs,
                        std::uint32_t maxResponseSize) {
  out.String("urn:torve:link");  // application URI
  out.String("urn:torve");       // product URI
  WriteLocalizedText(out, {"", "torve link"});
  out.Int32(kApplicationTypeClient);
  WriteNullStrings(out, 2);  // gateway server, discovery profile
  WriteNullArray(out);       // discovery URLs
  out.NullString();          // server URI
  out.String(endpointUrl);
  out.String(sessionName);
  out.String(RandomNonce());
  out.NullString();  // client certificate
  out.Double(timeoutMs);
  out.UInt32(maxResponseSize);
}

CreatedSession ReadCreateSession(BinaryReader& in) {
  CreatedSession session;
  ReadNodeId(in);  // session id
  session.authenticationToken = ReadNodeId(in);
  in.Double();         // revised timeout
  SkipStrings(in, 2);  // server nonce, certificate
  const std::size_t endpoints = in.ArrayLength(kMinEndpointDescription);
  for (std::size_t i = 0; i < endpoints; ++i) {
    std::optional<std::string> policyId = ReadEndpointDescription(in);
    if (policyId && !session.anonymousPolicyId) session.anonymousPolicyId = std::move(policyId);
  }
  const std::size_t certificates = in.ArrayLength(8);
  SkipStrings(in, static_cast<int>(2 * certificates));
  SkipStrings(in, 2);  // server signature
  in.UInt32();         // max request message size
  return session;
}

void WriteActivateSession(BinaryWriter& out, std::string_view anonymousPolicyId) {
  WriteNullSignature(out);
  WriteNullArray(out);  // client software certificates
  WriteNullArray(out);  // locale ids
  BinaryWriter token;
  token.String(anonymousPolicyId);
  const std::vector<std::uint8_t>& body = token.Data();
  WriteExtensionObject(out, NodeId::Number(kAnonymousIdentityToken),
                       {reinterpret_cast<const char*>(body.data()), body.size()});
  WriteNullSignature(out);
}

void WriteCloseSession(BinaryWriter& out) {
  out.Boolean(true);  // delete subscriptions
}

void WriteFindServers(BinaryWriter& out, std::string_view endpointUrl) {
  out.String(endpointUrl);
  WriteNullArray(out);  // locale ids
  WriteNullArray(out);  // server URIs
}

std::vector<ServerDescription> ReadFindServers(BinaryReader& in) {
  std::vector<ServerDescription> servers(in.ArrayLength(kMinApplicationDescription));
  for (ServerDescription& server : servers) {
    Application application = ReadApplicationDescription(in);
    server.name = std::move(application.name);
    server.discoveryUrls = std::move(application.discoveryUrls);
  }
  return servers;
}

void WriteRead(BinaryWriter& out, std::span<const ReadTarget> targets) {
  out.Double(0);  // max age: the current value
  out.Int32(kTimestampsNeither);
  out.ArrayLength(targets.size());
  for (const ReadTarget& target : targets) {
    WriteNodeId(out, target.node);
    out.UInt32(target.attribute);
    out.NullString();  // index range
    WriteQualifiedName(out, 0, "");
  }
}

std::vector<DataValue> ReadReadResults(BinaryReader& in) {
  std::vector<DataValue> values(in.ArrayLength(1));
  for (DataValue& value : values) value = ReadDataValue(in);
  SkipDiagnosticInfos(in);
  return values;
}

void WriteWrite(BinaryWriter& out, std::span<const WriteTarget> targets) {
  out.ArrayLength(targets.size());
  for (const WriteTarget& target : targets) {
    WriteNodeId(out, target.node);
    out.UInt32(kAttributeValue);
    out.NullString();  // index range
    WriteDataValue(out, target.value);
  }
}

std::vector<std::uint32_t> ReadStatusResults(BinaryReader& in) {
  std::vector<std::uint32_t> results(in.ArrayLength(4));
  for (std::uint32_t& result : results) result = in.UInt32();
  SkipDiagnosticInfos(in);
  return results;
}

void WriteCreateSubscription(BinaryWriter& out, double publishingIntervalMs) {
  constexpr std::uint32_t kLifetimeCount = 1200, kKeepAliveCount = 10;
  out.Double(publishingIntervalMs);
  out.UInt32(kLifetimeCount);
  out.UInt32(kKeepAliveCount);
  out.UInt32(0);  // notifications per publish: no limit
  out.Boolean(true);
  out.Byte(0);  // priority
}

CreatedSubscription ReadCreateSubscription(BinaryReader& in) {
  CreatedSubscription subscription;
  subscription.id = in.UInt32();
  subscription.publishingIntervalMs = in.Double();
  in.UInt32();  // lifetime count
  in.UInt32();  // keep-alive count
  return subscription;
}

void WriteDeleteSubscriptions(BinaryWriter& out, std::span<const std::uint32_t> ids) {
  out.ArrayLength(ids.size());
  for (std::uint32_t id : ids) out.UInt32(id);
}

void WriteCreateMonitoredItems(BinaryWriter& out, std::uint32_t subscriptionId,
                               std::span<const MonitorTarget> targets) {
  out.UInt32(subscriptionId);
  out.Int32(kTimestampsNeither);
  out.ArrayLength(targets.size());
  for (const MonitorTarget& target : targets) {
    WriteNodeId(out, target.node);
    out.UInt32(kAttributeValue);
    out.NullString();
    WriteQualifiedName(out, 0, "");
    out.Int32(kMonitoringReporting);
    out.UInt32(target.clientHandle);
    out.Double(-1);  // sample at the publishing interval
    WriteNullExtensionObject(out);
    out.UInt32(1);  // queue size
    out.Boolean(true);
  }
}

std::vector<CreatedItem> ReadCreateMonitoredItems(BinaryReader& in) {
  std::vector<CreatedItem> items(in.ArrayLength(kMinCreatedItem));
  for (CreatedItem& item : items) {
    item.status = in.UInt32();
    item.id = in.UInt32();
    in.Double();  // sampling interval
    in.UInt32();  // queue size
    ReadExtensionObject(in);
  }
  SkipDiagnosticInfos(in);
  return items;
}

void WriteDeleteMonitoredItems(BinaryWriter& out, std::uint32_t subscriptionId,
                               std::span<const std::uint32_t> ids) {
  out.UInt32(subscriptionId);
  WriteDeleteSubscriptions(out, ids);
}

void WritePublish(BinaryWriter& out, std::span<const Acknowledgement> acknowledgements) {
  out.ArrayLength(acknowledgements.size());
  for (const Acknowledgement& ack : acknowledgements) {
    out.UInt32(ack.subscriptionId);
    out.UInt32(ack.sequenceNumber);
  }
}

Publication ReadPublish(BinaryReader& in) {
  Publication publication;
  publication.subscriptionId = in.UInt32();
  const std::size_t available = in.ArrayLength(4);
  in.Skip(available * 4);
  in.Boolean();  // more notifications
  publication.sequenceNumber = in.UInt32();
  in.Int64();  // publish time
  const std::size_t data = in.ArrayLength(3);
  publication.hasNotifications = data > 0;
  for (std::size_t i = 0; i < data; ++i) {
    const ExtensionObject object = ReadExtensionObject(in);
    if (object.type != NodeId::Number(kDataChangeNotification)) continue;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(object.body.data());
    BinaryReader body({bytes, object.body.size()}, in.Limits());
    const std::size_t changes = body.ArrayLength(kMinItemChange);
    for (std::size_t c = 0; c < changes; ++c) {
      ItemChange change;
      change.clientHandle = body.UInt32();
      change.value = ReadDataValue(body);
      publication.changes.push_back(std::move(change));
    }
    SkipDiagnosticInfos(body);
  }
  ReadStatusResults(in);
  return publication;
}

}  // namespace torve::link::ua
