#pragma once
// Which of a server's endpoints the client uses, and the user identity token it signs in with.

#include <optional>
#include <string>
#include <vector>

#include "torve/link/UaSecurity.h"
#include "ua/Crypto.h"
#include "ua/SecurityPolicy.h"
#include "ua/Services.h"

namespace torve::link::ua {

struct EndpointChoice {
  EndpointDescription endpoint;
  SecurityPolicy policy;
  SecurityMode mode = SecurityMode::None;
  UserTokenPolicy userToken;
};

// The most secure endpoint that the wanted policy and mode allow and that offers the wanted
// user token: SignAndEncrypt before Sign, then the stronger policy. None only when `wanted`
// names it or `withoutCertificate` (the client has no certificate, so None is all it can do).
std::optional<EndpointChoice> ChooseEndpoint(const std::vector<EndpointDescription>& endpoints,
                                             const UaServerSecurity& wanted,
                                             bool withoutCertificate);

// Whether the endpoints a session's answer gives (over the channel's security) agree with those
// the unsecured discovery listed: among the endpoints of binary TCP under the URLs discovery
// listed, the same URLs, policies and modes both ways, each with the same user tokens (type and
// the policy that secures it), and, where both give certificates, the same first certificate
// (discovery may give its issuers after it). Endpoints under the server's other URLs may differ.
// A man in the middle who strips the most secure endpoints, or their user tokens, from the
// discovery shows here. Time grows with n log n of the lists' lengths.
bool SameEndpoints(const std::vector<EndpointDescription>& listed,
                   const std::vector<EndpointDescription>& session);

// Whether the same settings choose, among the session's endpoints under the URLs discovery
// listed, an endpoint of the security of the one in use: its policy, mode and user token (type
// and policy). False when they choose another or none. Time grows with n log n of the lists'
// lengths.
bool SameChoice(const EndpointChoice& inUse, const std::vector<EndpointDescription>& listed,
                const std::vector<EndpointDescription>& session, const UaServerSecurity& wanted,
                bool withoutCertificate);

// The identity token for `wanted`: anonymous, or the user name with the password encrypted with
// the server's key as the token's policy says (with the channel's when it names none). The
// password goes unencrypted only inside a SignAndEncrypt channel. Empty when it cannot be sent
// safely. The caller wipes the token's body after use.
std::optional<IdentityToken> MakeIdentityToken(const EndpointChoice& choice,
                                               const UaServerSecurity& wanted,
                                               const std::optional<Certificate>& serverCertificate,
                                               const std::string& serverNonce);

}  // namespace torve::link::ua
