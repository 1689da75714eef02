/*
 * Holds a fixed table of OPC UA security policies and looks entries up by URI or by name. Both
 * lookups go through Find, which returns a copy of the entry, or nullopt for a policy outside the
 * table. KnownPolicies and NonePolicy refer to the table itself, which lives as long as the
 * program.
 */
#include "ua/SecurityPolicy.h"

#include <algorithm>

namespace torve::link::ua {
namespace {

constexpr std::string_view kOaepSha1 = "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
constexpr std::string_view kOaepSha256 = "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256";
constexpr std::string_view kPkcs1Sha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr std::string_view kPssSha256 = "http://opcfoundation.org/UA/security/rsa-pss-sha2-256";

// None must stay first, since NonePolicy takes index 0, and keep rank 0, since IsNone tests the
// rank. The entries are not sorted by rank: Basic256Sha256 with 2 stands before
// Aes128_Sha256_RsaOaep with 1, so the strongest is found by comparing ranks, not positions.
constexpr SecurityPolicy kPolicies[] = {
    {"None", "http://opcfoundation.org/UA/SecurityPolicy#None", RsaPadding::OaepSha1, "",
     RsaSignature::Pkcs1Sha256, "", 0, 0, 0, 0},
    {"Basic256Sha256", "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
     RsaPadding::OaepSha1, kOaepSha1, RsaSignature::Pkcs1Sha256, kPkcs1Sha256, 32, 32, 32, 2},
    {"Aes128_Sha256_RsaOaep", "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep",
     RsaPadding::OaepSha1, kOaepSha1, RsaSignature::Pkcs1Sha256, kPkcs1Sha256, 32, 16, 32, 1},
    {"Aes256_Sha256_RsaPss", "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss",
     RsaPadding::OaepSha256, kOaepSha256, RsaSignature::PssSha256, kPssSha256, 32, 32, 32, 3},
};

template <typename Match>
std::optional<SecurityPolicy> Find(Match match) {
  const auto* found = std::find_if(std::begin(kPolicies), std::end(kPolicies), match);
  if (found == std::end(kPolicies)) return std::nullopt;
  return *found;
}

}  // namespace

std::span<const SecurityPolicy> KnownPolicies() {
  return kPolicies;
}

const SecurityPolicy& NonePolicy() {
  return kPolicies[0];
}

std::optional<SecurityPolicy> PolicyByUri(std::string_view uri) {
  return Find([&](const SecurityPolicy& policy) { return policy.uri == uri; });
}

std::optional<SecurityPolicy> PolicyByName(std::string_view name) {
  return Find([&](const SecurityPolicy& policy) { return policy.name == name; });
}

// The match is exact, case included: "sign" gives nullopt.
std::optional<SecurityMode> ModeByName(std::string_view name) {
  if (name == "None") return SecurityMode::None;
  if (name == "Sign") return SecurityMode::Sign;
  if (name == "SignAndEncrypt") return SecurityMode::SignAndEncrypt;
  return std::nullopt;
}

}  // namespace torve::link::ua
