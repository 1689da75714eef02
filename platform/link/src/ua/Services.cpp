/*
 * Encodes service requests and decodes their answers field by field in OPC UA binary form. The
 * encoding carries no field names, so the order of the calls is the message layout: a field the
 * client has no use for must still be read, or what follows is taken from the wrong bytes. Array
 * lengths are read with the least size of an element, before the elements are. The functions keep
 * no state between calls; what links two messages, such as a token, a subscription id or a client
 * handle, is returned to the caller and passed in again.
 */
#include "ua/Services.h"

#include <optional>
#include <string>

namespace torve::link::ua {
namespace {

constexpr std::int32_t kApplicationTypeClient = 1;
// Values come with their source time, so that one whose source went back is not taken as newer.
constexpr std::int32_t kTimestampsSource = 0;
constexpr std::int32_t kMonitoringReporting = 2;
// The encoding ids by which ReadPublish tells the notification objects inside a Publish answer
// apart.
constexpr std::uint32_t kDataChangeNotification = 811;
constexpr std::uint32_t kStatusChangeNotification = 820;

// The fewest bytes an element of these structures takes on the wire.
constexpr std::size_t kMinApplicationDescription = 25;
// The description's own fields add 25 bytes to the application's: five empty strings and the mode
// at 4 each, the token array's length but with one string fewer counted, and the level byte, so 4
// + 4 + 4 + 4 + 4 + 4 + 1.
constexpr std::size_t kMinEndpointDescription = kMinApplicationDescription + 25;
constexpr std::size_t kMinUserTokenPolicy = 20;
constexpr std::size_t kMinCreatedItem = 21;
// A 4-byte client handle and at least the mask byte of the data value.
constexpr std::size_t kMinItemChange = 5;

void WriteNullStrings(BinaryWriter& out, int count) {
  for (int i = 0; i < count; ++i) out.NullString();
}

// A length of -1 marks a null array, as distinct from an empty one with length 0.
void WriteNullArray(BinaryWriter& out) {
  out.Int32(-1);
}

// The fields of FindServers and GetEndpoints: the URL, no locale ids, an empty filter.
void WriteDiscoveryRequest(BinaryWriter& out, std::string_view endpointUrl) {
  out.String(endpointUrl);
  WriteNullArray(out);  // locale ids
  WriteNullArray(out);  // server or profile URIs
}

void SkipStrings(BinaryReader& in, int count) {
  for (int i = 0; i < count; ++i) in.String();
}

// The length of the array of results to a request of `asked` elements; any other is refused
// before a result is decoded.
std::size_t ResultCount(BinaryReader& in, std::size_t minElementBytes, std::size_t asked) {
  // Callers size their vector from this count, so the comparison also keeps a server from making
  // them allocate for more results than were asked for.
  const std::size_t count = in.ArrayLength(minElementBytes);
  if (count != asked) {
    throw DecodeError(std::to_string(count) + " results to a request of " + std::to_string(asked));
  }
  return count;
}

// The least size of 4 is the length prefix, which is all that a null or empty string takes.
void SkipStringArray(BinaryReader& in) {
  const std::size_t count = in.ArrayLength(4);
  SkipStrings(in, static_cast<int>(count));
}

// The parts of an application description that some caller keeps: ReadEndpointDescription takes
// the URI, ReadFindServers the name and the discovery URLs.
struct Application {
  std::string uri;
  std::string name;
  std::vector<std::string> discoveryUrls;
};

Application ReadApplicationDescription(BinaryReader& in) {
  Application application;
  application.uri = in.String();
  in.String();  // product URI
  application.name = ReadLocalizedText(in).text;
  in.Int32();          // application type
  SkipStrings(in, 2);  // gateway server and discovery profile URI
  const std::size_t urls = in.ArrayLength(4);
  for (std::size_t i = 0; i < urls; ++i) application.discoveryUrls.push_back(in.String());
  return application;
}

// Reads one endpoint, for GetEndpoints and for the list repeated in the CreateSession answer, so
// both give descriptions that can be compared field by field.
EndpointDescription ReadEndpointDescription(BinaryReader& in) {
  EndpointDescription endpoint;
  endpoint.url = in.String();
  endpoint.applicationUri = ReadApplicationDescription(in).uri;
  endpoint.serverCertificate = in.String();
  endpoint.securityMode = in.Int32();
  endpoint.securityPolicyUri = in.String();
  endpoint.userTokens.resize(in.ArrayLength(kMinUserTokenPolicy));
  for (UserTokenPolicy& token : endpoint.userTokens) {
    token.policyId = in.String();
    token.tokenType = in.Int32();
    SkipStrings(in, 2);  // issued token type, issuer endpoint
    token.securityPolicyUri = in.String();
  }
  endpoint.transportProfileUri = in.String();
  in.Byte();  // security level
  return endpoint;
}

// Empty parts go out as null strings, so a default SignatureData becomes the null signature that
// WriteNullSignature writes.
void WriteSignature(BinaryWriter& out, const SignatureData& signature) {
  if (signature.algorithm.empty()) {
    out.NullString();
  } else {
    out.String(signature.algorithm);
  }
  if (signature.signature.empty()) {
    out.NullString();
  } else {
    out.String(signature.signature);
  }
}

void WriteNullSignature(BinaryWriter& out) {
  WriteSignature(out, {});
}

}  // namespace

// Must run before the reader of the service's own body, which starts where this one stops. A bad
// serviceResult is returned, not thrown, so the caller has to look at it before reading further.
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

void WriteOpenSecureChannel(BinaryWriter& out, bool renew, std::uint32_t requestedLifetimeMs,
                            std::int32_t securityMode, std::string_view clientNonce) {
  out.UInt32(0);  // protocol version
  // The request type: 0 issues a new token, 1 renews the one of an open channel.
  out.Int32(renew ? 1 : 0);
  out.Int32(securityMode);
  if (clientNonce.empty()) {
    out.NullString();
  } else {
    out.String(clientNonce);
  }
  out.UInt32(requestedLifetimeMs);
}

// The token id and the server nonce are the two values SecureChunks::UseToken takes to derive the
// keys of a secured channel.
SecurityToken ReadOpenSecureChannel(BinaryReader& in) {
  in.UInt32();  // protocol version
  SecurityToken token;
  token.channelId = in.UInt32();
  token.tokenId = in.UInt32();
  in.Int64();  // created at
  token.lifetimeMs = in.UInt32();
  token.serverNonce = in.String();
  return token;
}

// The fields up to the discovery URLs form the client's application description; the request's own
// fields follow. An empty certificate is sent as null.
void WriteCreateSession(BinaryWriter& out, std::string_view endpointUrl,
                        std::string_view sessionName, double timeoutMs,
                        std::uint32_t maxResponseSize, const SessionClient& client) {
  out.String(client.applicationUri);
  out.String("urn:torve");  // product URI
  WriteLocalizedText(out, {"", "torve link"});
  out.Int32(kApplicationTypeClient);
  WriteNullStrings(out, 2);  // gateway server, discovery profile
  WriteNullArray(out);       // discovery URLs
  out.NullString();          // server URI
  out.String(endpointUrl);
  out.String(sessionName);
  out.String(client.nonce);
  if (client.certificate.empty()) {
    out.NullString();
  } else {
    out.String(client.certificate);
  }
  out.Double(timeoutMs);
  out.UInt32(maxResponseSize);
}

CreatedSession ReadCreateSession(BinaryReader& in) {
  CreatedSession session;
  // Two node ids follow each other. The first only names the session; the second is the secret
  // that later request headers carry, so swapping them would break the session's requests.
  ReadNodeId(in);  // session id
  session.authenticationToken = ReadNodeId(in);
  in.Double();  // revised timeout
  session.serverNonce = in.String();
  session.serverCertificate = in.String();
  session.serverEndpoints.resize(in.ArrayLength(kMinEndpointDescription));
  for (EndpointDescription& endpoint : session.serverEndpoints) {
    endpoint = ReadEndpointDescription(in);
  }
  // Each software certificate is a pair of byte strings, the data and its signature, hence at
  // least 8 bytes and two strings to skip: 3 certificates mean 6 strings.
  const std::size_t certificates = in.ArrayLength(8);
  SkipStrings(in, static_cast<int>(2 * certificates));
  session.serverSignature.algorithm = in.String();
  session.serverSignature.signature = in.String();
  in.UInt32();  // max request message size
  return session;
}

// The identity's body is already encoded by the caller and is wrapped here in an extension object
// under its encoding id. The closing null signature is the one for the user token.
void WriteActivateSession(BinaryWriter& out, const SignatureData& clientSignature,
                          const IdentityToken& identity) {
  WriteSignature(out, clientSignature);
  WriteNullArray(out);  // client software certificates
  WriteNullArray(out);  // locale ids
  WriteExtensionObject(out, NodeId::Number(identity.encodingId), identity.body);
  WriteNullSignature(out);
}

void WriteGetEndpoints(BinaryWriter& out, std::string_view endpointUrl) {
  WriteDiscoveryRequest(out, endpointUrl);  // no profile URIs
}

std::vector<EndpointDescription> ReadGetEndpoints(BinaryReader& in) {
  std::vector<EndpointDescription> endpoints(in.ArrayLength(kMinEndpointDescription));
  for (EndpointDescription& endpoint : endpoints) endpoint = ReadEndpointDescription(in);
  return endpoints;
}

void WriteCloseSession(BinaryWriter& out) {
  // With true the server drops the session's subscriptions along with it, instead of keeping them
  // until their lifetime runs out.
  out.Boolean(true);  // delete subscriptions
}

void WriteFindServers(BinaryWriter& out, std::string_view endpointUrl) {
  WriteDiscoveryRequest(out, endpointUrl);  // no server URIs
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
  out.Int32(kTimestampsSource);
  out.ArrayLength(targets.size());
  for (const ReadTarget& target : targets) {
    WriteNodeId(out, target.node);
    out.UInt32(target.attribute);
    out.NullString();  // index range
    // The data encoding: an empty name leaves the server its default one.
    WriteQualifiedName(out, 0, "");
  }
}

// The result can be shorter than the request, so callers must go by its size: with 3 nodes asked
// and 2 results, the third node has no value. The values stand in the order of the targets.
std::vector<DataValue> ReadReadResults(BinaryReader& in, std::size_t asked) {
  // Fewer results than nodes asked leave the last nodes unanswered; more are no answer to it.
  const std::size_t count = in.ArrayLength(1);
  if (count > asked) {
    throw DecodeError(std::to_string(count) + " results to a request of " + std::to_string(asked));
  }
  std::vector<DataValue> values(count);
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

// Result i belongs to element i of the request, as the codes come without any id. One element can
// fail while the service as a whole succeeds.
std::vector<std::uint32_t> ReadStatusResults(BinaryReader& in, std::size_t asked) {
  std::vector<std::uint32_t> results(ResultCount(in, 4, asked));
  for (std::uint32_t& result : results) result = in.UInt32();
  SkipDiagnosticInfos(in);
  return results;
}

// Both counts are in publishing intervals. At 500 ms, the keep-alive count of 10 asks for a sign
// of life after 5 s without changes, and the lifetime count of 1200 lets the subscription live 600
// s without a Publish request. The standard wants the lifetime to be at least three times the
// keep-alive count.
void WriteCreateSubscription(BinaryWriter& out, double publishingIntervalMs) {
  constexpr std::uint32_t kLifetimeCount = 1200;
  out.Double(publishingIntervalMs);
  out.UInt32(kLifetimeCount);
  out.UInt32(kKeepAliveCount);
  out.UInt32(0);  // notifications per publish: no limit
  out.Boolean(true);
  out.Byte(0);  // priority
}

// The interval is the one the server settled on, which may differ from the one requested.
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
  out.Int32(kTimestampsSource);
  out.ArrayLength(targets.size());
  for (const MonitorTarget& target : targets) {
    WriteNodeId(out, target.node);
    out.UInt32(kAttributeValue);
    out.NullString();
    WriteQualifiedName(out, 0, "");
    out.Int32(kMonitoringReporting);
    // The server sends this handle back in ItemChange::clientHandle; it is the only link from a
    // change to its node, so it has to be unique within the subscription.
    out.UInt32(target.clientHandle);
    out.Double(-1);  // sample at the publishing interval
    WriteNullExtensionObject(out);
    // With one slot and the oldest value discarded (the true below), a value not yet published is
    // replaced by a newer one.
    out.UInt32(1);  // queue size
    out.Boolean(true);
  }
}

// Each item has its own status, and its id counts only when that status is good. Items come in the
// order of the targets.
std::vector<CreatedItem> ReadCreateMonitoredItems(BinaryReader& in, std::size_t asked) {
  std::vector<CreatedItem> items(ResultCount(in, kMinCreatedItem, asked));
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
  // After the subscription id the body is a plain array of ids, the same form as in
  // DeleteSubscriptions.
  WriteDeleteSubscriptions(out, ids);
}

// Each entry pairs the subscription id and sequence number of an earlier Publication, telling the
// server it need not keep that message for resending.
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
  // The sequence numbers still available for resending, 4 bytes each, are passed over.
  const std::size_t available = in.ArrayLength(4);
  in.Skip(available * 4);
  in.Boolean();  // more notifications
  publication.sequenceNumber = in.UInt32();
  in.Int64();  // publish time
  const std::size_t data = in.ArrayLength(3);
  // Counts objects of any type, even those skipped below. It is false for a keep-alive, whose
  // sequence number belongs to no message yet and is not to be acknowledged.
  publication.hasNotifications = data > 0;
  for (std::size_t i = 0; i < data; ++i) {
    const ExtensionObject object = ReadExtensionObject(in);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(object.body.data());
    // The body gets a reader of its own over the bytes of `object`, which must outlive it. The
    // outer reader is already past the object, so skipping an unknown type or leaving bytes unread
    // does not shift what follows.
    BinaryReader body({bytes, object.body.size()}, in);
    if (object.type == NodeId::Number(kStatusChangeNotification)) {
      // If an answer holds several status changes, the last one stays.
      publication.statusChange = body.UInt32();
      SkipDiagnosticInfo(body);
      continue;
    }
    if (object.type != NodeId::Number(kDataChangeNotification)) continue;
    const std::size_t changes = body.ArrayLength(kMinItemChange);
    // The limit covers all notifications of the answer together. Subtracting cannot wrap, as the
    // size never passes the limit: with 65000 changes held, 536 more are accepted and 600 are
    // refused, before any memory is reserved for them.
    if (changes > kMaxChangesPerPublish - publication.changes.size()) {
      throw DecodeError("a Publish answer of more than " + std::to_string(kMaxChangesPerPublish) +
                        " value changes");
    }
    publication.changes.reserve(publication.changes.size() + changes);
    for (std::size_t c = 0; c < changes; ++c) {
      ItemChange change;
      change.clientHandle = body.UInt32();
      change.value = ReadDataValue(body);
      publication.changes.push_back(std::move(change));
    }
    SkipDiagnosticInfos(body);
  }
  in.Skip(in.ArrayLength(4) * 4);  // the acknowledgements' results
  SkipDiagnosticInfos(in);
  return publication;
}

}  // namespace torve::link::ua
