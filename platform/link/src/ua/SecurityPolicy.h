#pragma once
// The security policies the client speaks, with the algorithms and sizes each one names, and the
// message security modes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ua/Crypto.h"

namespace torve::link::ua {

enum class SecurityMode : std::int32_t { None = 1, Sign = 2, SignAndEncrypt = 3 };

struct SecurityPolicy {
  std::string_view name;  // "Basic256Sha256", ...
  std::string_view uri;
  RsaPadding asymmetricEncryption = RsaPadding::OaepSha1;
  std::string_view asymmetricEncryptionUri;
  RsaSignature asymmetricSignature = RsaSignature::Pkcs1Sha256;
  std::string_view asymmetricSignatureUri;
  std::size_t signingKeyLength = 0;     // HMAC-SHA-256 key
  std::size_t encryptingKeyLength = 0;  // AES key
  std::size_t nonceLength = 0;
  int rank = 0;  // the more secure, the higher; None is 0

  bool IsNone() const { return rank == 0; }
};

inline constexpr std::size_t kSymmetricSignatureSize = 32;
inline constexpr std::size_t kSymmetricBlockSize = 16;

// The policies the client knows, None first.
std::span<const SecurityPolicy> KnownPolicies();
const SecurityPolicy& NonePolicy();
std::optional<SecurityPolicy> PolicyByUri(std::string_view uri);
std::optional<SecurityPolicy> PolicyByName(std::string_view name);
// The mode named "None", "Sign" or "SignAndEncrypt".
std::optional<SecurityMode> ModeByName(std::string_view name);

}  // namespace torve::link::ua
