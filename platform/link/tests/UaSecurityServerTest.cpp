// The OPC UA client's message security, certificates, trust list and user sign-in against the
// independent node-opcua server of tests/server.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "SecuredServerFixture.h"
#include "torve/link/UaOpcClient.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
namespace fsys = std::filesystem;

// The same strings go into the server's options and into the client's settings, so a name added
// here must be one that both sides know.
const std::vector<std::string> kSecuredPolicies = {"Basic256Sha256", "Aes128_Sha256_RsaOaep",
                                                   "Aes256_Sha256_RsaPss"};
const std::vector<std::string> kSecuredModes = {"Sign", "SignAndEncrypt"};

// Trust lives in the PKI folder rather than in a client: a connect that fails puts the server's
// certificate under rejected, TrustRejected moves it, and later clients of the same test find it
// trusted.
class UaSecurity : public SecuredServerFixture {
 protected:
  // Client settings with their own PKI folder; `entry` for the server's endpoint URL.
  UaClientSettings Settings(const UaServerSecurity& entry = {}) const {
    return ClientSettings(server->Endpoint(), entry);
  }

  // The engineer's move of every rejected certificate to the trusted ones.
  void TrustRejected() const {
    // The target folder must exist before the renames; creating it again when it is already there
    // does no harm.
    fsys::create_directories(Pki() / "trusted" / "certs");
    // Iterating throws when the rejected folder is missing, so a connect that had the certificate
    // rejected has to come first.
    for (const auto& entry : fsys::directory_iterator(Pki() / "rejected" / "certs")) {
      fsys::rename(entry.path(), Pki() / "trusted" / "certs" / entry.path().filename());
    }
  }

  // Connects once to have the server's certificate rejected, and trusts it.
  void TrustServer(const UaServerSecurity& entry = {}) {
    // This client is gone when the method returns; what stays for the test is the file moved in
    // the PKI folder.
    UaOpcClient client(Settings(entry));
    EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
    TrustRejected();
  }
};

TEST_F(UaSecurity, EachPolicyAndModeCarriesReadsAndWrites) {
  TestServerOptions options;
  options.policies = kSecuredPolicies;
  options.modes = kSecuredModes;
  if (!Start(options)) return;
  // One move covers all six connections below, three policies by two modes, since the server shows
  // the same certificate for each.
  TrustServer();
  double value = 1;
  for (const std::string& policy : kSecuredPolicies) {
    for (const std::string& mode : kSecuredModes) {
      SCOPED_TRACE(policy + " " + mode);
      UaOpcClient client(Settings({policy, mode, "", ""}));
      const Handle connection = client.Connect("", server->Endpoint());
      ASSERT_GT(connection, 0) << client.LastConnectError();
      // The value grows before each use, 2.5 for the first pair and 10 for the sixth, so what an
      // earlier connection wrote cannot pass for this one's result.
      ExpectRoundTrip(client, connection, value += 1.5);
      client.Disconnect(connection);
    }
  }
}

TEST_F(UaSecurity, UnknownServerCertificateIsRejectedUntilTrusted) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  // The same client makes both connects, so the second one shows that the trusted folder is looked
  // at anew and not remembered from the refusal.
  UaOpcClient client(Settings());
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  const std::string error = client.LastConnectError();
  EXPECT_TRUE(error.starts_with("certificate not trusted ")) << error;
  // The rejected folder holds the certificate under the thumbprint the message names.
  const std::string thumbprint = error.substr(error.rfind(' ') + 1);
  // The last word of the message is a SHA-1 thumbprint: 20 bytes, written as 40 hex digits.
  EXPECT_EQ(thumbprint.size(), 40u);
  EXPECT_TRUE(fsys::exists(Pki() / "rejected" / "certs" / (thumbprint + ".der")));

  TrustRejected();
  const Handle connection = client.Connect("", server->Endpoint());
  ASSERT_GT(connection, 0) << client.LastConnectError();
  ExpectRoundTrip(client, connection, 4.25);
  // Our own certificate was made at first use, its key readable by its owner only.
  const auto key = Pki() / "own" / "private" / "torve_link.pem";
  ASSERT_TRUE(fsys::exists(key));
  // The mask keeps the bits of group and others, and none may be set; the owner's own bits are
  // left open.
  EXPECT_EQ(fsys::status(key).permissions() & (fsys::perms::group_all | fsys::perms::others_all),
            fsys::perms::none);
  EXPECT_TRUE(fsys::exists(Pki() / "own" / "certs" / "torve_link.der"));
}

TEST_F(UaSecurity, ExpiredServerCertificateIsRefused) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  options.expiredCertificate = true;
  if (!Start(options)) return;
  UaOpcClient client(Settings());
  // The certificate was not trusted beforehand either, so the message checked next also shows that
  // expiry is reported ahead of missing trust.
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  EXPECT_TRUE(client.LastConnectError().starts_with("certificate expired"))
      << client.LastConnectError();
}

TEST_F(UaSecurity, UserNameAndPasswordSignIn) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  options.users = {{"operator", "s3cret pass"}};
  options.anonymous = false;
  if (!Start(options)) return;
  // The empty password does not matter here: the connect ends at the unknown certificate, before
  // the sign-in is tried.
  TrustServer({"", "", "operator", ""});
  {
    // With the certificate trusted by now, a client without a user name still has to fail, because
    // the server takes no anonymous sessions.
    UaOpcClient anonymous(Settings());
    EXPECT_EQ(anonymous.Connect("", server->Endpoint()), kFailed);
  }
  UaOpcClient wrong(Settings({"", "", "operator", "wrong"}));
  EXPECT_EQ(wrong.Connect("", server->Endpoint()), kFailed);
  // The exact text matters: it tells a refused sign-in from a certificate or endpoint problem,
  // which would fail the connect just the same.
  EXPECT_EQ(wrong.LastConnectError(), "user name or password refused");

  UaOpcClient right(Settings({"", "", "operator", "s3cret pass"}));
  const Handle connection = right.Connect("", server->Endpoint());
  ASSERT_GT(connection, 0) << right.LastConnectError();
  ExpectRoundTrip(right, connection, 7.5);
}

TEST_F(UaSecurity, EndpointsWithoutTheWantedSecurityAreNotUsed) {
  TestServerOptions options;
  options.policies = {"None", "Aes128_Sha256_RsaOaep"};
  options.modes = {"None", "Sign"};
  if (!Start(options)) return;
  struct Case {
    UaServerSecurity entry;
    bool connects;
  };
  const Case cases[] = {
      {{"Basic256Sha256", "", "", ""}, false},         // a policy the server lacks
      {{"", "SignAndEncrypt", "", ""}, false},         // a mode the server lacks
      {{"None", "", "", ""}, true},                    // None, chosen for this server
      {{"Aes128_Sha256_RsaOaep", "", "", ""}, false},  // its certificate not yet trusted
  };
  // Nothing is trusted before the loop. The None case connects all the same, while the Aes128 case
  // finds its endpoint and then stops at the certificate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.policy + " " + c.entry.mode);
    UaOpcClient client(Settings(c.entry));
    const Handle connection = client.Connect("", server->Endpoint());
    EXPECT_EQ(connection > 0, c.connects) << client.LastConnectError();
    // The Aes128 case is left out because its endpoint does match; its failure has another
    // message.
    if (!c.connects && c.entry.policy != "Aes128_Sha256_RsaOaep") {
      EXPECT_EQ(client.LastConnectError(), "no matching endpoint");
    }
  }
}

TEST_F(UaSecurity, NoneIsNotUsedUnlessChosen) {
  if (!Start({})) return;  // None alone
  // The empty entry leaves policy and mode open, yet the client does not fall back to the server's
  // unsecured endpoint.
  UaOpcClient client(Settings());
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  EXPECT_EQ(client.LastConnectError(), "no matching endpoint");
}

// The online folder's settings file is read at each connect: the engineer who chooses None for
// a server while the program runs is connected at the next attempt.
TEST_F(UaSecurity, ASettingsFileChangedBetweenConnectsIsTakenAtTheNext) {
  if (!Start({})) return;  // None alone
  const fsys::path online = folder.path() / "online";
  fsys::create_directories(online);
  UaOpcClient client(Settings());
  // The source is called at each connect and loads the folder again. The path is captured by
  // value, so the function does not depend on the local variable.
  client.SetSecuritySource([online] { return LoadUaSecurity(online); });
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  EXPECT_EQ(client.LastConnectError(), "no matching endpoint");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next connect reads it. The section name has to be the URL connected to.
  std::ofstream(online / "OpcSecurity.ini") << "[" << server->Endpoint() << "]\nPolicy=None\n";
  EXPECT_GT(client.Connect("", server->Endpoint()), 0) << client.LastConnectError();
}

TEST_F(UaSecurity, ServerThatRefusesOurCertificateIsReportedSo) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"Sign"};
  options.refuseClients = true;
  if (!Start(options)) return;
  // Without this the connect would end at our own check of the server's certificate, and the
  // server's refusal would not be reached.
  TrustServer();
  UaOpcClient client(Settings());
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  EXPECT_EQ(client.LastConnectError(), "the server refused our certificate");
}

TEST_F(UaSecurity, SecuredChannelIsRenewedWhileReading) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  TrustServer();
  UaClientSettings settings = Settings();
  // A short token lifetime makes several renewals fall within the six seconds of reading.
  settings.tokenLifetimeMs = 2500;
  UaOpcClient client(settings);
  const Handle connection = client.Connect("", server->Endpoint());
  ASSERT_GT(connection, 0) << client.LastConnectError();
  std::int32_t rate = 100;
  const Handle group = client.AddGroup(connection, "DMC", rate);
  const Handle a = client.AddItem(connection, group, "A");
  const auto end = std::chrono::steady_clock::now() + 6s;
  while (std::chrono::steady_clock::now() < end) {
    // One failed read ends the test, so a renewal may not cost a call that is made while it takes
    // place.
    ASSERT_TRUE(client.ReadItem(connection, group, a).read);
    std::this_thread::sleep_for(50ms);
  }
  // Renewing at 75 % of 2.5 s, about every 1.9 s, gives three renewals in 6 s; two are asked for,
  // which leaves room for a slow machine.
  EXPECT_GE(client.ChannelRenewals(connection), 2);
  EXPECT_TRUE(client.IsConnected(connection));
}

}  // namespace
}  // namespace torve::link::testing
