#pragma once
// What a man in the middle changes in the answers of an unsecured channel: the endpoints of a
// GetEndpoints or CreateSession answer (every field of each kept, so that the others pass
// unchanged), the server nonce of a CreateSession answer and the fields of a Publish answer.
// Bodies start at the answer's type id.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ua/Framing.h"
#include "ua/Services.h"

namespace torve::link::testing {

struct ListedEndpoint {
  struct Token {
    std::string policyId;
    std::int32_t tokenType = 0;
    std::string issuedTokenType, issuerEndpointUrl, securityPolicyUri;
  };
  std::string url;
  std::string applicationUri, productUri, applicationLocale, applicationName;
  std::int32_t applicationType = 0;
  std::string gatewayServerUri, discoveryProfileUri;
  std::vector<std::string> discoveryUrls;
  std::string serverCertificate;
  std::int32_t securityMode = 1;
  std::string securityPolicyUri;
  std::vector<Token> userTokens;
  std::string transportProfileUri;
  std::uint8_t securityLevel = 0;
};

using EndpointEdit = std::function<void(std::vector<ListedEndpoint>&)>;
// Lets `edit` change the endpoints of a GetEndpoints answer; other answers are left alone.
void EditEndpoints(ua::Bytes& body, const EndpointEdit& edit);
// The same for the endpoints of a CreateSession answer.
void EditSessionEndpoints(ua::Bytes& body, const EndpointEdit& edit);

// Gives a CreateSession answer the server nonce `nonce`; other answers are left alone.
void SetSessionNonce(ua::Bytes& body, const std::string& nonce);

// True when the body is an answer of `type`.
bool IsAnswer(const ua::Bytes& body, ua::MessageId type);

// Puts `fields` in place of the fields of a Publish answer (true); other answers are left alone.
bool ReplacePublishFields(ua::Bytes& body, const ua::Bytes& fields);

}  // namespace torve::link::testing
