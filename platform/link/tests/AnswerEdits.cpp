/*
 * Changes encoded OPC UA answers in place, so that a test can alter what a server said. An answer
 * is recognised by its leading type id, then read field by field just to learn where the part to
 * change begins and ends. The new part is encoded and put between the untouched bytes around it.
 * Since the fields have variable length, offsets hold only until the next edit and are worked out
 * anew each time.
 */
#include "AnswerEdits.h"

#include "ua/Codec.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

std::vector<std::string> ReadStrings(ua::BinaryReader& in) {
  std::vector<std::string> strings(in.ArrayLength(4));
  for (std::string& text : strings) text = in.String();
  return strings;
}

// The reads must follow the encoded order of an endpoint description exactly, since nothing in the
// bytes names a field.
ListedEndpoint ReadListed(ua::BinaryReader& in) {
  ListedEndpoint e;
  e.url = in.String();
  e.applicationUri = in.String();
  e.productUri = in.String();
  const ua::LocalizedText name = ua::ReadLocalizedText(in);
  e.applicationLocale = name.locale;
  e.applicationName = name.text;
  e.applicationType = in.Int32();
  e.gatewayServerUri = in.String();
  e.discoveryProfileUri = in.String();
  e.discoveryUrls = ReadStrings(in);
  e.serverCertificate = in.String();
  e.securityMode = in.Int32();
  e.securityPolicyUri = in.String();
  // The 20 equals the smallest encoded token: four string lengths and one Int32, 4 bytes each.
  e.userTokens.resize(in.ArrayLength(20));
  for (ListedEndpoint::Token& token : e.userTokens) {
    token.policyId = in.String();
    token.tokenType = in.Int32();
    token.issuedTokenType = in.String();
    token.issuerEndpointUrl = in.String();
    token.securityPolicyUri = in.String();
  }
  e.transportProfileUri = in.String();
  e.securityLevel = in.Byte();
  return e;
}

// Mirrors ReadListed field for field. A field left out or moved here would corrupt the rest of the
// answer, even when the edit changes nothing.
void WriteListed(ua::BinaryWriter& out, const ListedEndpoint& e) {
  out.String(e.url);
  out.String(e.applicationUri);
  out.String(e.productUri);
  ua::WriteLocalizedText(out, {e.applicationLocale, e.applicationName});
  out.Int32(e.applicationType);
  out.String(e.gatewayServerUri);
  out.String(e.discoveryProfileUri);
  out.ArrayLength(e.discoveryUrls.size());
  for (const std::string& url : e.discoveryUrls) out.String(url);
  out.String(e.serverCertificate);
  out.Int32(e.securityMode);
  out.String(e.securityPolicyUri);
  out.ArrayLength(e.userTokens.size());
  for (const ListedEndpoint::Token& token : e.userTokens) {
    out.String(token.policyId);
    out.Int32(token.tokenType);
    out.String(token.issuedTokenType);
    out.String(token.issuerEndpointUrl);
    out.String(token.securityPolicyUri);
  }
  out.String(e.transportProfileUri);
  out.Byte(e.securityLevel);
}

// Where the answer's fields start, after its type id and response header.
std::size_t FieldsStart(const ua::Bytes& body) {
  ua::BinaryReader in(body, {});
  ua::ReadNodeId(in);
  ua::ReadResponseHeader(in);
  return in.Position();
}

// Replaces the bytes from `prefix` up to `suffixFrom` with `middle`, which may be longer or
// shorter. For a body of 40 bytes, prefix 10, suffixFrom 30 and a middle of 25, the result has 10
// + 25 + 10 = 45 bytes.
ua::Bytes Joined(const ua::Bytes& body, std::size_t prefix, const ua::Bytes& middle,
                 std::size_t suffixFrom) {
  ua::Bytes joined(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(prefix));
  joined.insert(joined.end(), middle.begin(), middle.end());
  joined.insert(joined.end(), body.begin() + static_cast<std::ptrdiff_t>(suffixFrom), body.end());
  return joined;
}

// Lets `edit` change the array of endpoints at `at` of the body.
void EditEndpointsAt(ua::Bytes& body, std::size_t at, const EndpointEdit& edit) {
  ua::BinaryReader in(std::span<const std::uint8_t>(body).subspan(at), {});
  // The 50 equals the smallest encoded endpoint: twelve lengths and numbers of 4 bytes, plus one
  // byte each for the name's mask and the security level.
  std::vector<ListedEndpoint> endpoints(in.ArrayLength(50));
  for (ListedEndpoint& endpoint : endpoints) endpoint = ReadListed(in);
  edit(endpoints);
  ua::BinaryWriter out;
  // The count is taken after the edit, so `edit` may add or remove endpoints.
  out.ArrayLength(endpoints.size());
  for (const ListedEndpoint& endpoint : endpoints) WriteListed(out, endpoint);
  // The reader started at `at`, so its position is added to `at` to find the end of the old array.
  // The reader views the old bytes of `body` and must not be used after this assignment.
  body = Joined(body, at, out.Data(), at + in.Position());
}

// Where a CreateSession answer's server nonce starts, after the session's ids and timeout.
std::size_t SessionNonceStart(const ua::Bytes& body) {
  const std::size_t start = FieldsStart(body);
  ua::BinaryReader in(std::span<const std::uint8_t>(body).subspan(start), {});
  ua::ReadNodeId(in);  // session id
  ua::ReadNodeId(in);  // authentication token
  in.Double();         // revised timeout
  return start + in.Position();
}

// Where a CreateSession answer's endpoints start, after its nonce and certificate.
std::size_t SessionEndpointsStart(const ua::Bytes& body) {
  const std::size_t start = SessionNonceStart(body);
  ua::BinaryReader in(std::span<const std::uint8_t>(body).subspan(start), {});
  in.String();  // server nonce
  in.String();  // server certificate
  return start + in.Position();
}

}  // namespace

// An answer of another type is left as it is, so this can be called on every body that passes.
void EditEndpoints(ua::Bytes& body, const EndpointEdit& edit) {
  if (IsAnswer(body, ua::MessageId::GetEndpointsResponse)) {
    EditEndpointsAt(body, FieldsStart(body), edit);
  }
}

void EditSessionEndpoints(ua::Bytes& body, const EndpointEdit& edit) {
  if (IsAnswer(body, ua::MessageId::CreateSessionResponse)) {
    EditEndpointsAt(body, SessionEndpointsStart(body), edit);
  }
}

void SetSessionNonce(ua::Bytes& body, const std::string& nonce) {
  if (!IsAnswer(body, ua::MessageId::CreateSessionResponse)) return;
  const std::size_t start = SessionNonceStart(body);
  ua::BinaryReader in(std::span<const std::uint8_t>(body).subspan(start), {});
  // Read only to step over the old nonce; its end is where the kept rest begins.
  in.String();
  ua::BinaryWriter out;
  out.String(nonce);
  body = Joined(body, start, out.Data(), start + in.Position());
}

// Compares the numeric part of the id alone, not its namespace. The body must start with the type
// id.
bool IsAnswer(const ua::Bytes& body, ua::MessageId type) {
  ua::BinaryReader in(body, {});
  return ua::ReadNodeId(in).numeric == static_cast<std::uint32_t>(type);
}

// Keeps the type id and response header and puts `fields`, already encoded, in place of all that
// follows. False means another type of answer, left unchanged.
bool ReplacePublishFields(ua::Bytes& body, const ua::Bytes& fields) {
  if (!IsAnswer(body, ua::MessageId::PublishResponse)) return false;
  body.resize(FieldsStart(body));
  body.insert(body.end(), fields.begin(), fields.end());
  return true;
}

}  // namespace torve::link::testing
