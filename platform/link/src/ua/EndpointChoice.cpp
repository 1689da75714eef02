#include "ua/EndpointChoice.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace torve::link::ua {
namespace {

constexpr std::uint32_t kAnonymousIdentityToken = 321;
constexpr std::uint32_t kUserNameIdentityToken = 324;

std::optional<SecurityMode> ModeOf(std::int32_t mode) {
  if (mode < 1 || mode > 3) return std::nullopt;
  return static_cast<SecurityMode>(mode);
}

bool ModeWanted(SecurityMode mode, const std::string& wanted) {
  return wanted.empty() || ModeByName(wanted) == mode;
}

const UserTokenPolicy* TokenFor(const EndpointDescription& endpoint, bool userName) {
  const std::int32_t type = userName ? kUserTokenUserName : kUserTokenAnonymous;
  for (const UserTokenPolicy& token : endpoint.userTokens) {
    if (token.tokenType == type) return &token;
  }
  return nullptr;
}

std::string_view Text(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The token's body as text, the writer's bytes wiped.
std::string TakeWiped(BinaryWriter& body) {
  Bytes bytes = body.Take();
  std::string text(Text(bytes));
  Wipe(bytes);
  return text;
}

constexpr std::string_view kBinaryTcp =
    "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";

bool OverBinaryTcp(const EndpointDescription& endpoint) {
  return endpoint.transportProfileUri.empty() || endpoint.transportProfileUri == kBinaryTcp;
}

// The pairs of policy and mode the endpoints of binary TCP offer.
std::set<std::pair<std::string, std::int32_t>> Offers(
    const std::vector<EndpointDescription>& endpoints) {
  std::set<std::pair<std::string, std::int32_t>> offers;
  for (const EndpointDescription& endpoint : endpoints) {
    if (OverBinaryTcp(endpoint)) offers.emplace(endpoint.securityPolicyUri, endpoint.securityMode);
  }
  return offers;
}

}  // namespace

std::optional<EndpointChoice> ChooseEndpoint(const std::vector<EndpointDescription>& endpoints,
                                             const UaServerSecurity& wanted,
                                             bool withoutCertificate) {
  const bool noneChosen = wanted.policy == "None" || wanted.mode == "None";
  std::optional<EndpointChoice> best;
  for (const EndpointDescription& endpoint : endpoints) {
    const auto policy = PolicyByUri(endpoint.securityPolicyUri);
    const auto mode = ModeOf(endpoint.securityMode);
    if (!policy || !mode || policy->IsNone() != (*mode == SecurityMode::None)) continue;
    if (!wanted.policy.empty() && policy->name != wanted.policy) continue;
    if (!ModeWanted(*mode, wanted.mode)) continue;
    if (policy->IsNone() && !noneChosen && !withoutCertificate) continue;
    if (!policy->IsNone() && withoutCertificate) continue;
    const UserTokenPolicy* token = TokenFor(endpoint, !wanted.userName.empty());
    if (token == nullptr) continue;
    const auto rank = std::make_tuple(static_cast<int>(*mode), policy->rank);
    if (best && rank <= std::make_tuple(static_cast<int>(best->mode), best->policy.rank)) continue;
    best = EndpointChoice{endpoint, *policy, *mode, *token};
  }
  return best;
}

bool SameEndpoints(const std::vector<EndpointDescription>& listed,
                   const std::vector<EndpointDescription>& session) {
  if (Offers(listed) != Offers(session)) return false;
  return std::all_of(session.begin(), session.end(), [&](const EndpointDescription& given) {
    return given.serverCertificate.empty() || !OverBinaryTcp(given) ||
           std::any_of(listed.begin(), listed.end(), [&](const EndpointDescription& known) {
             return known.securityPolicyUri == given.securityPolicyUri &&
                    known.securityMode == given.securityMode &&
                    known.serverCertificate == given.serverCertificate;
           });
  });
}

std::optional<IdentityToken> MakeIdentityToken(const EndpointChoice& choice,
                                               const UaServerSecurity& wanted,
                                               const std::optional<Certificate>& serverCertificate,
                                               const std::string& serverNonce) {
  BinaryWriter body;
  body.String(choice.userToken.policyId);
  if (wanted.userName.empty()) return IdentityToken{kAnonymousIdentityToken, TakeWiped(body)};
  const auto tokenPolicy = choice.userToken.securityPolicyUri.empty()
                               ? std::optional(choice.policy)
                               : PolicyByUri(choice.userToken.securityPolicyUri);
  if (!tokenPolicy) return std::nullopt;
  body.String(wanted.userName);
  if (tokenPolicy->IsNone()) {
    if (choice.mode != SecurityMode::SignAndEncrypt) return std::nullopt;
    body.String(wanted.password);
    body.NullString();
  } else {
    if (!serverCertificate) return std::nullopt;
    BinaryWriter secret;
    secret.UInt32(static_cast<std::uint32_t>(wanted.password.size() + serverNonce.size()));
    secret.Bytes(wanted.password);
    secret.Bytes(serverNonce);
    Bytes plain = secret.Take();
    Bytes encrypted;
    try {
      encrypted = serverCertificate->PublicKey().Encrypt(plain, tokenPolicy->asymmetricEncryption);
    } catch (...) {
      Wipe(plain);
      throw;
    }
    Wipe(plain);
    body.String(Text(encrypted));
    body.String(tokenPolicy->asymmetricEncryptionUri);
  }
  return IdentityToken{kUserNameIdentityToken, TakeWiped(body)};
}

}  // namespace torve::link::ua
