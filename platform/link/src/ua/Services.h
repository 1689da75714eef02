#pragma once
// The bodies of the service requests the client sends and of the answers it reads. Requests are
// written after the common request header (see Channel); answers are decoded from the bytes
// after the response header, with every length checked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ua/Codec.h"
#include "ua/Framing.h"

namespace torve::link::ua {

// Binary encoding ids of the messages.
enum class MessageId : std::uint32_t {
  ServiceFault = 397,
  FindServersRequest = 422,
  FindServersResponse = 425,
  GetEndpointsRequest = 428,
  GetEndpointsResponse = 431,
  OpenSecureChannelRequest = 446,
  OpenSecureChannelResponse = 449,
  CloseSecureChannelRequest = 452,
  CreateSessionRequest = 461,
  CreateSessionResponse = 464,
  ActivateSessionRequest = 467,
  ActivateSessionResponse = 470,
  CloseSessionRequest = 473,
  CloseSessionResponse = 476,
  ReadRequest = 631,
  ReadResponse = 634,
  WriteRequest = 673,
  WriteResponse = 676,
  CreateMonitoredItemsRequest = 751,
  CreateMonitoredItemsResponse = 754,
  DeleteMonitoredItemsRequest = 781,
  DeleteMonitoredItemsResponse = 784,
  CreateSubscriptionRequest = 787,
  CreateSubscriptionResponse = 790,
  PublishRequest = 826,
  PublishResponse = 829,
  DeleteSubscriptionsRequest = 847,
  DeleteSubscriptionsResponse = 850,
};

inline constexpr std::uint32_t kAttributeValue = 13;
inline constexpr std::uint32_t kAttributeDataType = 14;

// The common header of every answer. Decoding it checks and drops the diagnostics, the string
// table and the additional header.
struct ResponseHeader {
  std::uint32_t requestHandle = 0;
  std::uint32_t serviceResult = 0;
};
ResponseHeader ReadResponseHeader(BinaryReader& in);

// --- OpenSecureChannel ---
// `securityMode` 1 None, 2 Sign, 3 SignAndEncrypt; the nonce is empty for None.
void WriteOpenSecureChannel(BinaryWriter& out, bool renew, std::uint32_t requestedLifetimeMs,
                            std::int32_t securityMode = 1, std::string_view clientNonce = {});
struct SecurityToken {
  std::uint32_t channelId = 0;
  std::uint32_t tokenId = 0;
  std::uint32_t lifetimeMs = 0;
  std::string serverNonce;
};
SecurityToken ReadOpenSecureChannel(BinaryReader& in);

// --- Endpoints ---
inline constexpr std::int32_t kUserTokenAnonymous = 0;
inline constexpr std::int32_t kUserTokenUserName = 1;
struct UserTokenPolicy {
  std::string policyId;
  std::int32_t tokenType = kUserTokenAnonymous;
  std::string securityPolicyUri;  // empty: the endpoint's
};
struct EndpointDescription {
  std::string url;
  std::string applicationUri;     // the server's
  std::string serverCertificate;  // DER: the server's certificate, then any of its issuers
  std::int32_t securityMode = 1;
  std::string securityPolicyUri;
  std::vector<UserTokenPolicy> userTokens;
  std::string transportProfileUri;
};
void WriteGetEndpoints(BinaryWriter& out, std::string_view endpointUrl);
std::vector<EndpointDescription> ReadGetEndpoints(BinaryReader& in);

// --- Sessions ---
struct SessionClient {
  std::string applicationUri;
  std::string nonce;
  std::string certificate;  // DER; empty without message security
};
void WriteCreateSession(BinaryWriter& out, std::string_view endpointUrl,
                        std::string_view sessionName, double timeoutMs,
                        std::uint32_t maxResponseSize, const SessionClient& client);
struct SignatureData {
  std::string algorithm;
  std::string signature;
};
struct CreatedSession {
  NodeId authenticationToken;
  std::string serverNonce;
  std::string serverCertificate;
  std::vector<EndpointDescription> serverEndpoints;
  SignatureData serverSignature;
};
CreatedSession ReadCreateSession(BinaryReader& in);
// The user identity token: its encoding's id and its body.
struct IdentityToken {
  std::uint32_t encodingId = 0;
  std::string body;
};
void WriteActivateSession(BinaryWriter& out, const SignatureData& clientSignature,
                          const IdentityToken& identity);
void WriteCloseSession(BinaryWriter& out);

// --- Discovery ---
void WriteFindServers(BinaryWriter& out, std::string_view endpointUrl);
struct ServerDescription {
  std::string name;  // UTF-8
  std::vector<std::string> discoveryUrls;
};
std::vector<ServerDescription> ReadFindServers(BinaryReader& in);

// --- Attributes ---
struct ReadTarget {
  NodeId node;
  std::uint32_t attribute = kAttributeValue;
};
void WriteRead(BinaryWriter& out, std::span<const ReadTarget> targets);
// The answers to a request of `asked` elements: an answer with another number of results is
// refused before any of them is decoded.
std::vector<DataValue> ReadReadResults(BinaryReader& in, std::size_t asked);

struct WriteTarget {
  NodeId node;
  Variant value;
};
void WriteWrite(BinaryWriter& out, std::span<const WriteTarget> targets);

// Status codes of an answer that holds only results and diagnostics (Write, Delete...).
std::vector<std::uint32_t> ReadStatusResults(BinaryReader& in, std::size_t asked);

// --- Subscriptions ---
// The keep-alive count each subscription asks for: a server with nothing to notify answers one
// Publish request it holds every that many publishing intervals.
inline constexpr std::uint32_t kKeepAliveCount = 10;
void WriteCreateSubscription(BinaryWriter& out, double publishingIntervalMs);
struct CreatedSubscription {
  std::uint32_t id = 0;
  double publishingIntervalMs = 0;
};
CreatedSubscription ReadCreateSubscription(BinaryReader& in);
void WriteDeleteSubscriptions(BinaryWriter& out, std::span<const std::uint32_t> ids);

struct MonitorTarget {
  NodeId node;
  std::uint32_t clientHandle = 0;
};
void WriteCreateMonitoredItems(BinaryWriter& out, std::uint32_t subscriptionId,
                               std::span<const MonitorTarget> targets);
struct CreatedItem {
  std::uint32_t status = 0;
  std::uint32_t id = 0;
};
std::vector<CreatedItem> ReadCreateMonitoredItems(BinaryReader& in, std::size_t asked);
void WriteDeleteMonitoredItems(BinaryWriter& out, std::uint32_t subscriptionId,
                               std::span<const std::uint32_t> ids);

struct Acknowledgement {
  std::uint32_t subscriptionId = 0;
  std::uint32_t sequenceNumber = 0;
};
void WritePublish(BinaryWriter& out, std::span<const Acknowledgement> acknowledgements);
struct ItemChange {
  std::uint32_t clientHandle = 0;
  DataValue value;
};
struct Publication {
  std::uint32_t subscriptionId = 0;
  std::uint32_t sequenceNumber = 0;
  bool hasNotifications = false;
  std::vector<ItemChange> changes;
  // The subscription's new status, when the answer brings a change of it: a bad one (BadTimeout)
  // says that the server ended the subscription.
  std::optional<std::uint32_t> statusChange;
};
// The most value changes one Publish answer may bring, in all its notifications together: many
// times what monitored items of queue size 1 give (one change per item), a small part of what the
// largest message could hold. An answer with more is refused when the count is read.
inline constexpr std::size_t kMaxChangesPerPublish = 65536;
Publication ReadPublish(BinaryReader& in);

}  // namespace torve::link::ua
