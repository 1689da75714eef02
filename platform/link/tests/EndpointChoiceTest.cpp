// The endpoint the security settings choose among a server's, the comparison of the endpoints a
// session gives with those discovery listed, and the user identity token.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ua/BinaryReader.h"
#include "ua/EndpointChoice.h"

namespace torve::link::testing {
namespace {

// Cases name policies by the short part after the '#'. Endpoints carry the full URI built with
// this prefix, while the chosen policy's `name` is compared with the short form.
constexpr std::string_view kPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";

// Builds an endpoint at one fixed URL, with no certificate and no transport profile. Its token
// policies name no security policy of their own, which the token tests below depend on.
ua::EndpointDescription Endpoint(const std::string& policy, int mode, bool anonymous = true,
                                 bool userName = true) {
  ua::EndpointDescription endpoint;
  endpoint.url = "opc.tcp://plant:4840";
  endpoint.securityPolicyUri = std::string(kPrefix) + policy;
  endpoint.securityMode = mode;
  // The anonymous token goes in before the user name one. With both present, `userTokens.back()`
  // and `pop_back()` in the cases below therefore act on the user name token.
  if (anonymous) endpoint.userTokens.push_back({"anon", ua::kUserTokenAnonymous, ""});
  if (userName) endpoint.userTokens.push_back({"user", ua::kUserTokenUserName, ""});
  return endpoint;
}

// One set of security settings and the endpoint they must lead to. When `policy` is empty the test
// returns before it looks at `mode`, so the 0 in those cases is a filler.
struct ChoiceCase {
  std::string what;
  UaServerSecurity wanted;
  // Passed on as the last argument of ChooseEndpoint. When true, the secured endpoints drop out
  // and None is what remains.
  bool withoutCertificate;
  std::string policy;  // empty: none chosen
  int mode;
};

class EndpointChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(EndpointChoice, TheMostSecureAllowedEndpointIsChosen) {
  // The list is not sorted by strength, so taking the first or last match would fail.
  // Basic256Sha256 in mode 3 is built without the anonymous token, which makes the choice depend
  // on whether the settings hold a user name.
  const std::vector<ua::EndpointDescription> endpoints = {
      Endpoint("None", 1),
      Endpoint("Basic256Sha256", 2),
      Endpoint("Basic256Sha256", 3, false),
      Endpoint("Aes128_Sha256_RsaOaep", 3),
      Endpoint("Aes256_Sha256_RsaPss", 2),
      Endpoint("Basic128Rsa15", 3),  // a policy the client does not speak
  };
  const ChoiceCase& c = GetParam();
  const auto choice = ua::ChooseEndpoint(endpoints, c.wanted, c.withoutCertificate);
  // Stops the test when a choice appears where none is expected or the reverse, so the
  // dereferences below are reached only with a choice present.
  ASSERT_EQ(choice.has_value(), !c.policy.empty());
  if (!choice) return;
  EXPECT_EQ(choice->policy.name, c.policy);
  EXPECT_EQ(static_cast<int>(choice->mode), c.mode);
}

// The mode outranks the policy: with empty settings Aes128 in mode 3 wins over Aes256 in mode 2,
// and Basic256Sha256 in mode 3 is passed over because it takes no anonymous user. With a user name
// that endpoint becomes usable and beats Aes128 in the same mode. A requested policy or mode is
// binding: Aes256 is listed in mode 2 alone, so asking for it with SignAndEncrypt gives no
// endpoint instead of a weaker one.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndpointChoice,
    ::testing::Values(
        ChoiceCase{"NoEntryTakesEncryptionFirst", {}, false, "Aes128_Sha256_RsaOaep", 3},
        ChoiceCase{
            "UserNameTakesTheEndpointOfferingIt", {"", "", "op", "pw"}, false, "Basic256Sha256", 3},
        ChoiceCase{
            "PolicyChosen", {"Aes256_Sha256_RsaPss", "", "", ""}, false, "Aes256_Sha256_RsaPss", 2},
        ChoiceCase{"SignChosen", {"", "Sign", "", ""}, false, "Aes256_Sha256_RsaPss", 2},
        ChoiceCase{"NoneChosen", {"None", "", "", ""}, false, "None", 1},
        ChoiceCase{"NoCertificateOnlyNone", {}, true, "None", 1},
        ChoiceCase{"MissingPolicy", {"Basic256", "", "", ""}, false, "", 0},
        ChoiceCase{"MissingCombination",
                   {"Aes256_Sha256_RsaPss", "SignAndEncrypt", "", ""},
                   false,
                   "",
                   0}),
    [](const auto& info) { return info.param.what; });

// Makes a user name token, then reads its body field by field and decrypts the secret with the
// server's private key, as a server would. The second half checks the same settings over an
// unsecured endpoint.
TEST(EndpointChoiceToken, PasswordIsEncryptedWithTheServersKeyAndItsNonce) {
  const ua::RsaKey serverKey = ua::RsaKey::Generate(2048);
  const ua::Certificate server = ua::MakeSelfSigned(serverKey, "s", "urn:s", "plant", 30);
  const UaServerSecurity wanted{"", "", "operator", "pass word"};
  // The token policy names no security policy, so the password is protected under the endpoint's
  // own, Basic256Sha256.
  auto choice = *ua::ChooseEndpoint({Endpoint("Basic256Sha256", 3)}, wanted, false);
  const std::string nonce(32, 'n');
  const auto token = ua::MakeIdentityToken(choice, wanted, server, nonce);
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->encodingId, 324u);
  EXPECT_EQ(token->body.find("pass word"), std::string::npos);
  // The reader moves forward through the body, so the reads below must stay in the order of the
  // fields: policy id, user name, secret, encryption algorithm.
  ua::BinaryReader in(
      {reinterpret_cast<const std::uint8_t*>(token->body.data()), token->body.size()}, {});
  EXPECT_EQ(in.String(), "user");
  EXPECT_EQ(in.String(), "operator");
  const std::string secret = in.String();
  EXPECT_EQ(in.String(), "http://www.w3.org/2001/04/xmlenc#rsa-oaep");
  const ua::Bytes plain =
      serverKey.Decrypt({reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()},
                        ua::RsaPadding::OaepSha1);
  // The plaintext is a four-byte length, the password and the server's nonce. The comparison skips
  // the length.
  EXPECT_EQ(std::string(plain.begin() + 4, plain.end()), "pass word" + nonce);
  // The length is little-endian, so its low byte comes first. It counts the password and the nonce
  // but not itself: 9 + 32 = 41.
  EXPECT_EQ(plain[0], 9 + 32);

  // Over None, without a policy for the token, the password would travel in the clear.
  auto plainChoice =
      *ua::ChooseEndpoint({Endpoint("None", 1)}, {"None", "", "operator", ""}, false);
  // The server's certificate is passed here too, so having a key at hand is not enough: without a
  // security policy no token is made.
  EXPECT_FALSE(ua::MakeIdentityToken(plainChoice, wanted, server, nonce).has_value());
  // Settings without a user name give an anonymous token, which has nothing to encrypt and so
  // needs no server certificate.
  const auto anonymous = ua::MakeIdentityToken(plainChoice, {}, std::nullopt, nonce);
  ASSERT_TRUE(anonymous.has_value());
  EXPECT_EQ(anonymous->encodingId, 321u);
}

// The endpoints of a server as its session gives them, compared with those its unsecured
// discovery listed.
struct SessionEndpointsCase {
  const char* name;
  std::function<void(std::vector<ua::EndpointDescription>&)> change;  // of the listed ones
  // The result expected of SameEndpoints once both lists have been changed.
  bool same;
  // Of the session's ones.
  std::function<void(std::vector<ua::EndpointDescription>&)> sessionChange = [](auto&) {};
};

// GoogleTest finds this by overload lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const SessionEndpointsCase& c, std::ostream* out) {
  *out << c.name;
}

// The common start of both lists. The cases rely on the positions: 0 is None, 1 is Sign, 2 is
// SignAndEncrypt, so `pop_back()` removes the strongest endpoint and `resize(1)` leaves None
// alone.
std::vector<ua::EndpointDescription> ServerEndpoints() {
  std::vector<ua::EndpointDescription> endpoints = {
      Endpoint("None", 1), Endpoint("Basic256Sha256", 2), Endpoint("Basic256Sha256", 3)};
  for (ua::EndpointDescription& endpoint : endpoints) endpoint.serverCertificate = "certificate";
  return endpoints;
}

// DER sequences as a certificate and its issuer begin: a short one, and one whose length takes
// two bytes.
const std::string kLeaf =
    "\x30\x03"
    "abc";
const std::string kIssuer = "\x30\x82\x01\x00" + std::string(256, 'i');
// The leaf comes first, as in a chain sent by a server. Its header gives a length of 3, so the
// leaf ends after 2 + 3 = 5 bytes and can be cut from what follows.
const std::string kChain = kLeaf + kIssuer;

// Gives every endpoint the certificate `der`.
std::function<void(std::vector<ua::EndpointDescription>&)> AllCertified(const std::string& der) {
  // Captures `der` by value, because the function is stored in a case and runs long after this
  // call has returned.
  return [der](std::vector<ua::EndpointDescription>& endpoints) {
    for (ua::EndpointDescription& endpoint : endpoints) endpoint.serverCertificate = der;
  };
}

class SessionEndpoints : public ::testing::TestWithParam<SessionEndpointsCase> {};

// Both lists start out equal, so whatever difference SameEndpoints reports comes from the case's
// own changes.
TEST_P(SessionEndpoints, DifferFromTheListedWhenSecurityOrCertificateWasChanged) {
  std::vector<ua::EndpointDescription> listed = ServerEndpoints();
  GetParam().change(listed);
  std::vector<ua::EndpointDescription> session = ServerEndpoints();
  GetParam().sessionChange(session);
  EXPECT_EQ(ua::SameEndpoints(listed, session), GetParam().same);
}

// The two lists are not treated alike: a session endpoint under an unlisted URL is passed over,
// while a listed one the session lacks is a difference. Order and a repeated entry do not count.
// ModeChanged turns the listed entry 2 into a second Sign endpoint, leaving the session's
// SignAndEncrypt without a counterpart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEndpoints,
    ::testing::Values(
        SessionEndpointsCase{"Unchanged", [](auto&) {}, true},
        SessionEndpointsCase{"SignAndEncryptStripped", [](auto& e) { e.pop_back(); }, false},
        SessionEndpointsCase{"SecuredStripped", [](auto& e) { e.resize(1); }, false},
        SessionEndpointsCase{"NoneAdded", [](auto& e) { e.push_back(Endpoint("None", 1)); }, true},
        SessionEndpointsCase{"ModeChanged", [](auto& e) { e[2].securityMode = 2; }, false},
        SessionEndpointsCase{
            "PolicyChanged",
            [](auto& e) { e[2].securityPolicyUri = std::string(kPrefix) + "Basic128Rsa15"; },
            false},
        SessionEndpointsCase{"CertificateChanged",
                             [](auto& e) { e[2].serverCertificate = "impostor"; }, false},
        SessionEndpointsCase{"OrderChanged", [](auto& e) { std::swap(e[0], e[2]); }, true},
        SessionEndpointsCase{"OtherTransportOnlyListed",
                             [](auto& e) {
                               // The session has no such endpoint, yet the lists still match,
                               // because a listed endpoint of another transport is left out of the
                               // comparison.
                               e.push_back(Endpoint("Aes256_Sha256_RsaPss", 3));
                               e.back().transportProfileUri =
                                   "http://opcfoundation.org/UA-Profile/Transport/https-uabinary";
                             },
                             true},
        SessionEndpointsCase{"SessionAddsAnotherUrl", [](auto&) {}, true,
                             [](auto& e) {
                               e.push_back(Endpoint("Aes256_Sha256_RsaPss", 3));
                               e.back().url = "opc.tcp://plant-backup:4840";
                             }},
        SessionEndpointsCase{"SessionLacksAListedEndpoint", [](auto&) {}, false,
                             [](auto& e) { e.pop_back(); }},
        SessionEndpointsCase{"ListedUnderAnotherUrl",
                             [](auto& e) {
                               for (auto& endpoint : e) endpoint.url = "opc.tcp://elsewhere:4840";
                             },
                             false},
        SessionEndpointsCase{"UserTokensStripped", [](auto& e) { e[2].userTokens.clear(); }, false},
        SessionEndpointsCase{"UserNameTokenStripped", [](auto& e) { e[2].userTokens.pop_back(); },
                             false},
        SessionEndpointsCase{"TokenPolicyChanged",
                             [](auto& e) {
                               // An empty token policy stands for the endpoint's own, here
                               // Basic256Sha256, so "None" is a real change to how the password is
                               // protected.
                               e[2].userTokens.back().securityPolicyUri =
                                   std::string(kPrefix) + "None";
                             },
                             false},
        SessionEndpointsCase{"TokenPolicyNamedAsTheEndpoints",
                             [](auto& e) {
                               // Spells out what the empty policy already means for entry 2, so
                               // the two forms must compare equal.
                               e[2].userTokens.back().securityPolicyUri =
                                   std::string(kPrefix) + "Basic256Sha256";
                             },
                             true},
        SessionEndpointsCase{
            "TokensReordered",
            [](auto& e) { std::swap(e[2].userTokens.front(), e[2].userTokens.back()); }, true},
        SessionEndpointsCase{"ChainListedLeafGiven", AllCertified(kChain), true,
                             AllCertified(kLeaf)},
        SessionEndpointsCase{"OtherLeafGiven", AllCertified(kChain), false, AllCertified(kIssuer)}),
    [](const auto& info) { return std::string(info.param.name); });

// The endpoint the settings choose among the session's endpoints, compared with the one chosen
// from discovery's list.
struct SessionChoiceCase {
  // `wanted` serves both choices, the one from discovery's list and the one from the session's, so
  // a differing result comes from the lists and not from the settings.
  const char* name;
  UaServerSecurity wanted;
  std::function<void(std::vector<ua::EndpointDescription>&)> listedChange;
  std::function<void(std::vector<ua::EndpointDescription>&)> sessionChange;
  bool same;
};

void PrintTo(const SessionChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionChoice : public ::testing::TestWithParam<SessionChoiceCase> {};

// Chooses from the changed list first, as a connecting client would, then asks whether the
// session's endpoints lead to the same choice.
TEST_P(SessionChoice, IsTheEndpointInUseUnderTheUrlsDiscoveryListed) {
  const SessionChoiceCase& c = GetParam();
  std::vector<ua::EndpointDescription> listed = ServerEndpoints();
  c.listedChange(listed);
  std::vector<ua::EndpointDescription> session = ServerEndpoints();
  c.sessionChange(session);
  const auto inUse = ua::ChooseEndpoint(listed, c.wanted, false);
  ASSERT_TRUE(inUse.has_value());
  EXPECT_EQ(ua::SameChoice(*inUse, listed, session, c.wanted, false), c.same);
}

// With its tokens removed in discovery, entry 2 cannot be used and the choice falls to Sign. The
// session shows entry 2 complete, its choice is SignAndEncrypt, and the two differ. Removing just
// the user name token does the same to settings that hold a user name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionChoice,
    ::testing::Values(
        SessionChoiceCase{"Unchanged", {}, [](auto&) {}, [](auto&) {}, true},
        SessionChoiceCase{"ReorderedByTheSession",
                          {},
                          [](auto&) {},
                          [](auto& e) { std::reverse(e.begin(), e.end()); },
                          true},
        SessionChoiceCase{"EncryptionLackedItsTokensInDiscovery",
                          {},
                          [](auto& e) { e[2].userTokens.clear(); },
                          [](auto&) {},
                          false},
        SessionChoiceCase{"EncryptionLackedTheUserNameInDiscovery",
                          {"", "", "operator", "pw"},
                          [](auto& e) { e[2].userTokens.pop_back(); },
                          [](auto&) {},
                          false},
        SessionChoiceCase{
            "SessionLacksTheEndpointInUse", {}, [](auto&) {}, [](auto& e) { e.pop_back(); }, false},
        SessionChoiceCase{"SessionAddsAStrongerEndpointUnderAnotherUrl",
                          {},
                          [](auto&) {},
                          [](auto& e) {
                            // Aes256 in mode 3 would win if it counted. Its URL is not among those
                            // discovery listed, so the endpoint in use remains the choice.
                            e.push_back(Endpoint("Aes256_Sha256_RsaPss", 3));
                            e.back().url = "opc.tcp://plant-backup:4840";
                          },
                          true}),
    [](const auto& info) { return std::string(info.param.name); });

// A session that leaves its certificates empty still matches a list that has them, but a missing
// endpoint is noticed all the same.
TEST(SessionEndpointsWithoutCertificates, AreComparedBySecurityAlone) {
  std::vector<ua::EndpointDescription> session = ServerEndpoints();
  for (ua::EndpointDescription& endpoint : session) endpoint.serverCertificate.clear();
  EXPECT_TRUE(ua::SameEndpoints(ServerEndpoints(), session));
  session.pop_back();
  EXPECT_FALSE(ua::SameEndpoints(ServerEndpoints(), session));
}

}  // namespace
}  // namespace torve::link::testing
