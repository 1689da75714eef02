/*
 * Filters and ranks endpoint descriptions against the wanted settings, compares two lists of them,
 * and builds the body of the identity token. ChooseEndpoint and SameChoice share the selection
 * loop in ChooseAmong; the second restricts it to the URLs discovery listed. SameEndpoints reduces
 * both lists to sorted indexes of views and compares those, so the lists must outlive the
 * comparison. A resulting EndpointChoice holds copies and feeds SameChoice and MakeIdentityToken.
 * Nothing is kept between calls.
 */
#include "ua/EndpointChoice.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

namespace torve::link::ua {
namespace {

constexpr std::uint32_t kAnonymousIdentityToken = 321;
constexpr std::uint32_t kUserNameIdentityToken = 324;

// The range is checked before the cast, so a server's 0 or 4 gives nullopt and ChooseAmong skips
// that endpoint instead of ranking a value outside the enum.
std::optional<SecurityMode> ModeOf(std::int32_t mode) {
  if (mode < 1 || mode > 3) return std::nullopt;
  return static_cast<SecurityMode>(mode);
}

bool ModeWanted(SecurityMode mode, const std::string& wanted) {
  return wanted.empty() || ModeByName(wanted) == mode;
}

// The first token of the wanted type wins. The pointer refers into endpoint.userTokens, so it
// holds only while the endpoint does.
const UserTokenPolicy* TokenFor(const EndpointDescription& endpoint, bool userName) {
  const std::int32_t type = userName ? kUserTokenUserName : kUserTokenAnonymous;
  for (const UserTokenPolicy& token : endpoint.userTokens) {
    if (token.tokenType == type) return &token;
  }
  return nullptr;
}

// The token's body as text, the writer's bytes wiped.
std::string TakeWiped(BinaryWriter& body) {
  // AsText only views the bytes, so the text must be copied before the wipe. That copy may hold a
  // password and leaves with the returned token.
  Bytes bytes = body.Take();
  std::string text(AsText(bytes));
  Wipe(bytes);
  return text;
}

constexpr std::string_view kBinaryTcp =
    "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";

bool OverBinaryTcp(const EndpointDescription& endpoint) {
  return endpoint.transportProfileUri.empty() || endpoint.transportProfileUri == kBinaryTcp;
}

// The first certificate of a DER chain: its SEQUENCE with the length its header gives; the whole
// text when that header is not there or claims more than the text holds.
std::string_view LeafOf(std::string_view chain) {
  if (chain.size() < 2 || static_cast<std::uint8_t>(chain[0]) != 0x30) return chain;
  std::size_t length = static_cast<std::uint8_t>(chain[1]);
  std::size_t header = 2;
  // From 0x80 up, the low seven bits count the length bytes that follow. For 30 82 03 10 that is 2
  // bytes, giving length 0x0310 = 784, header 4 and a leaf of 788 bytes.
  if (length >= 0x80) {
    const std::size_t bytes = length & 0x7F;
    if (bytes == 0 || bytes > 4 || chain.size() < 2 + bytes) return chain;
    length = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      length = (length << 8) | static_cast<std::uint8_t>(chain[2 + i]);
    }
    header += bytes;
  }
  // The checks above keep header within chain.size(), so the subtraction cannot wrap, and
  // comparing this way avoids adding a large claimed length first.
  return length > chain.size() - header ? chain : chain.substr(0, header + length);
}

// The policy a user token is secured with: its own, or the endpoint's when it names none.
std::string_view TokenPolicyOf(const UserTokenPolicy& token, const EndpointDescription& endpoint) {
  return token.securityPolicyUri.empty() ? std::string_view(endpoint.securityPolicyUri)
                                         : std::string_view(token.securityPolicyUri);
}

// What of an endpoint the client relies on besides its URL, policy and mode: the leaf
// certificates given for it (none where no certificate was given) and its user tokens, each by
// its type and policy.
struct EndpointTerms {
  // As sets, both ignore order and duplicates, so a server may list the same tokens in another
  // sequence and still compare equal.
  std::set<std::string_view> leaves;
  std::set<std::pair<std::int32_t, std::string_view>> tokens;

  bool operator==(const EndpointTerms&) const = default;
};

// The endpoints of binary TCP by URL, policy and mode, with their terms. Views into the
// endpoints, which outlive the index.
using EndpointKey = std::tuple<std::string_view, std::string_view, std::int32_t>;
using EndpointIndex = std::map<EndpointKey, EndpointTerms>;

// The index of the endpoints, of those under `urls` only when given.
EndpointIndex IndexOf(const std::vector<EndpointDescription>& endpoints,
                      const std::set<std::string_view>* urls) {
  EndpointIndex index;
  for (const EndpointDescription& endpoint : endpoints) {
    if (!OverBinaryTcp(endpoint) || (urls != nullptr && !urls->contains(endpoint.url))) continue;
    // Endpoints with equal keys merge their terms into one entry. The entry is created even when
    // no certificate or token follows, so the endpoint's mere presence counts in the comparison.
    auto& terms = index[{endpoint.url, endpoint.securityPolicyUri, endpoint.securityMode}];
    if (!endpoint.serverCertificate.empty()) {
      terms.leaves.insert(LeafOf(endpoint.serverCertificate));
    }
    for (const UserTokenPolicy& token : endpoint.userTokens) {
      // The resolved policy is stored, so a token that names the endpoint's own policy equals one
      // that names none.
      terms.tokens.insert({token.tokenType, TokenPolicyOf(token, endpoint)});
    }
  }
  return index;
}

// The URLs of the endpoints of binary TCP that discovery listed: those the session's list is
// compared under.
std::set<std::string_view> ListedUrls(const std::vector<EndpointDescription>& listed) {
  std::set<std::string_view> urls;
  for (const EndpointDescription& endpoint : listed) {
    if (OverBinaryTcp(endpoint)) urls.insert(endpoint.url);
  }
  return urls;
}

// ChooseEndpoint among the endpoints under `urls` only, when given.
std::optional<EndpointChoice> ChooseAmong(const std::vector<EndpointDescription>& endpoints,
                                          const UaServerSecurity& wanted, bool withoutCertificate,
                                          const std::set<std::string_view>* urls) {
  const bool noneChosen = wanted.policy == "None" || wanted.mode == "None";
  std::optional<EndpointChoice> best;
  for (const EndpointDescription& endpoint : endpoints) {
    if (urls != nullptr && !urls->contains(endpoint.url)) continue;
    const auto policy = PolicyByUri(endpoint.securityPolicyUri);
    const auto mode = ModeOf(endpoint.securityMode);
    // Policy None and mode None must come together: an endpoint with policy None and mode Sign is
    // skipped, as is a policy PolicyByUri does not find.
    if (!policy || !mode || policy->IsNone() != (*mode == SecurityMode::None)) continue;
    if (!wanted.policy.empty() && policy->name != wanted.policy) continue;
    if (!ModeWanted(*mode, wanted.mode)) continue;
    // With a certificate and no mention of None in the settings, an unsecured endpoint is passed
    // over even if it is the only one, and the result is then empty. Without a certificate the
    // next check drops the secured ones instead.
    if (policy->IsNone() && !noneChosen && !withoutCertificate) continue;
    if (!policy->IsNone() && withoutCertificate) continue;
    const UserTokenPolicy* token = TokenFor(endpoint, !wanted.userName.empty());
    if (token == nullptr) continue;
    // Tuples compare the mode first and the policy's rank only on a tie: mode 3 with rank 1 beats
    // mode 2 with rank 5.
    const auto rank = std::make_tuple(static_cast<int>(*mode), policy->rank);
    // An equal rank does not replace the best so far, so the earlier endpoint in the list stays
    // chosen.
    if (best && rank <= std::make_tuple(static_cast<int>(best->mode), best->policy.rank)) continue;
    best = EndpointChoice{endpoint, *policy, *mode, *token};
  }
  return best;
}

}  // namespace

std::optional<EndpointChoice> ChooseEndpoint(const std::vector<EndpointDescription>& endpoints,
                                             const UaServerSecurity& wanted,
                                             bool withoutCertificate) {
  return ChooseAmong(endpoints, wanted, withoutCertificate, nullptr);
}

bool SameEndpoints(const std::vector<EndpointDescription>& listed,
                   const std::vector<EndpointDescription>& session) {
  const EndpointIndex discovered = IndexOf(listed, nullptr);
  const std::set<std::string_view> urls = ListedUrls(listed);
  // The session's list is narrowed to the discovered URLs, while the discovered list is indexed
  // whole; an extra session endpoint under a listed URL therefore still counts as a difference.
  const EndpointIndex given = IndexOf(session, &urls);
  // Both maps are sorted by the same key, so walking them in step pairs equal endpoints. Given
  // both ends, std::equal also returns false when one list has more entries.
  return std::equal(discovered.begin(), discovered.end(), given.begin(), given.end(),
                    [](const auto& known, const auto& sessions) {
                      const EndpointTerms& a = known.second;
                      const EndpointTerms& b = sessions.second;
                      // Tokens must match exactly, but leaves are compared only when both sides
                      // gave some.
                      return known.first == sessions.first && a.tokens == b.tokens &&
                             (a.leaves.empty() || b.leaves.empty() || a.leaves == b.leaves);
                    });
}

bool SameChoice(const EndpointChoice& inUse, const std::vector<EndpointDescription>& listed,
                const std::vector<EndpointDescription>& session, const UaServerSecurity& wanted,
                bool withoutCertificate) {
  const std::set<std::string_view> urls = ListedUrls(listed);
  const auto again = ChooseAmong(session, wanted, withoutCertificate, &urls);
  // If the session also offers SignAndEncrypt under a listed URL while a Sign endpoint is in use,
  // the new choice differs in mode and the result is false. A different URL alone does not make it
  // false.
  return again && again->endpoint.securityPolicyUri == inUse.endpoint.securityPolicyUri &&
         again->mode == inUse.mode && again->userToken.tokenType == inUse.userToken.tokenType &&
         TokenPolicyOf(again->userToken, again->endpoint) ==
             TokenPolicyOf(inUse.userToken, inUse.endpoint);
}

std::optional<IdentityToken> MakeIdentityToken(const EndpointChoice& choice,
                                               const UaServerSecurity& wanted,
                                               const std::optional<Certificate>& serverCertificate,
                                               const std::string& serverNonce) {
  BinaryWriter body;
  body.String(choice.userToken.policyId);
  // An anonymous token's body is the policy id alone, and it needs neither certificate nor nonce.
  if (wanted.userName.empty()) return IdentityToken{kAnonymousIdentityToken, TakeWiped(body)};
  // The token's own policy decides how the password is protected, and it may differ from the
  // channel's. One that PolicyByUri does not find yields no token.
  const auto tokenPolicy = choice.userToken.securityPolicyUri.empty()
                               ? std::optional(choice.policy)
                               : PolicyByUri(choice.userToken.securityPolicyUri);
  if (!tokenPolicy) return std::nullopt;
  body.String(wanted.userName);
  if (tokenPolicy->IsNone()) {
    // Nothing in the token hides the password here, so the channel must encrypt; a Sign channel
    // would leave it readable.
    if (choice.mode != SecurityMode::SignAndEncrypt) return std::nullopt;
    body.String(wanted.password);
    body.NullString();
  } else {
    if (!serverCertificate) return std::nullopt;
    BinaryWriter secret;
    // The length covers password and nonce but not its own four bytes: a password of 8 bytes and a
    // nonce of 32 give 40, and a plain text of 44 bytes.
    secret.UInt32(static_cast<std::uint32_t>(wanted.password.size() + serverNonce.size()));
    secret.Bytes(wanted.password);
    secret.Bytes(serverNonce);
    Bytes plain = secret.Take();
    Bytes encrypted;
    // Encrypt can throw CryptoError, so the plain text is wiped on this path as well as after
    // success.
    try {
      encrypted = serverCertificate->PublicKey().Encrypt(plain, tokenPolicy->asymmetricEncryption);
    } catch (...) {
      Wipe(plain);
      throw;
    }
    Wipe(plain);
    // Cipher text and algorithm URI fill the same two fields that the unencrypted branch fills
    // with the password and a null string.
    body.String(AsText(encrypted));
    body.String(tokenPolicy->asymmetricEncryptionUri);
  }
  return IdentityToken{kUserNameIdentityToken, TakeWiped(body)};
}

}  // namespace torve::link::ua
