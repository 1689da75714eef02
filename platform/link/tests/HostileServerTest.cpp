// The OPC UA client against a hostile or careless server: the node-opcua server of tests/server
// as an impostor, or behind a man in the middle that changes its unsecured answers and sizes,
// or with certificates made here. No password reaches a certificate nobody checked, a stripped
// endpoint list closes the session, sizes and keys of no use neither hang nor end the program,
// and a connect reports what it could not do instead of throwing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "AnswerEdits.h"
#include "HostileProxy.h"
#include "SecuredServerFixture.h"
#include "TestCertificates.h"
#include "torve/link/UaOpcClient.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
namespace fsys = std::filesystem;

constexpr char kPassword[] = "s3cret pass";
const std::string kServerUri = "urn:torve:test:TorveTestServer";
constexpr char kNoEndpointsInTheSession[] =
    "the server's session lists no endpoints: not connected";
constexpr char kEndpointsChanged[] =
    "the server's endpoint list was changed on the way: not connected";

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Connects; a connect still running after `limit` would run for ever (as one did against a
// server announcing a tiny buffer, its memory growing without end). Nothing can stop its thread,
// so the test program ends then, saying why.
Handle ConnectWithin(UaOpcClient& client, const std::string& server, std::chrono::seconds limit) {
  auto done = std::make_shared<std::promise<Handle>>();
  std::future<Handle> result = done->get_future();
  const std::size_t before = ResidentBytes();
  std::thread([done, &client, server] { done->set_value(client.Connect("", server)); }).detach();
  if (result.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "FAILED: the connect to %s still ran after %lld s, its memory %+lld MB\n",
                 server.c_str(), static_cast<long long>(limit.count()),
                 (static_cast<long long>(ResidentBytes()) - static_cast<long long>(before)) >> 20);
    std::fflush(stderr);
    std::_Exit(1);
  }
  return result.get();
}

class HostileServer : public SecuredServerFixture {
 protected:
  std::uint16_t ServerPort() const {
    const std::string computer = server->Computer();
    return static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1)));
  }

  // The server's certificate and key, made here, in place of those it would make itself.
  void GiveServer(const std::vector<ua::Certificate>& chain, const TestKey& key) const {
    const fsys::path own = ServerFolder() / "pki" / "own";
    fsys::create_directories(own / "certs");
    fsys::create_directories(own / "private");
    std::ofstream(own / "certs" / "test_server.pem") << PemOf(chain);
    std::ofstream(own / "private" / "private_key.pem") << key.PrivatePem();
  }

  void Trust(const ua::Certificate& certificate) const {
    WriteDer(Pki() / "trusted" / "certs" / (certificate.ThumbprintHex() + ".der"), certificate);
  }
  void TrustServer() const {
    fsys::create_directories(Pki() / "trusted" / "certs");
    fsys::copy_file(ServerFolder() / "pki" / "own" / "certs" / "test_server.pem",
                    Pki() / "trusted" / "certs" / "test_server.pem",
                    fsys::copy_options::overwrite_existing);
  }

  // What reached the server of the password.
  bool ServerSawThePassword() const {
    return server->Output().find(kPassword) != std::string::npos;
  }
};

// An impostor offers a None endpoint whose user token asks for the password encrypted with its
// own certificate: the certificate is checked first, and the unknown one is rejected.
TEST_F(HostileServer, ImpostorOfANoneEndpointNeverReceivesThePassword) {
  TestServerOptions options;
  options.policies = {"None", "Basic256Sha256"};
  options.modes = {"None", "SignAndEncrypt"};
  options.users = {{"operator", kPassword}};
  options.anonymous = false;
  if (!Start(options)) return;
  const UaServerSecurity entry{"None", "", "operator", kPassword};
  {
    UaOpcClient client(ClientSettings(server->Endpoint(), entry));
    EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
    const std::string error = client.LastConnectError();
    EXPECT_TRUE(error.starts_with("certificate not trusted ")) << error;
    EXPECT_TRUE(
        fsys::exists(Pki() / "rejected" / "certs" / (error.substr(error.rfind(' ') + 1) + ".der")));
  }
  {
    // Without a PKI folder nothing can check the certificate.
    UaClientSettings settings = ClientSettings(server->Endpoint(), entry);
    settings.security.pkiFolder.clear();
    UaOpcClient client(settings);
    EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
    EXPECT_NE(client.LastConnectError(), "");
  }
  EXPECT_FALSE(ServerSawThePassword()) << server->Output();

  // Once the engineer trusts the server, the password goes to it, encrypted with its key.
  TrustServer();
  UaOpcClient client(ClientSettings(server->Endpoint(), entry));
  const Handle connection = client.Connect("", server->Endpoint());
  ASSERT_GT(connection, 0) << client.LastConnectError();
  EXPECT_TRUE(ServerSawThePassword());
  ExpectRoundTrip(client, connection, 2.5);
}

void DropSignAndEncrypt(ua::Bytes& body) {
  EditEndpoints(body, [](std::vector<ListedEndpoint>& endpoints) {
    std::erase_if(endpoints, [](const ListedEndpoint& e) { return e.securityMode == 3; });
  });
}

// A man in the middle strips SignAndEncrypt from the unsecured endpoint list, so that the client
// would settle for Sign: the list the session gives over the secured channel shows it.
TEST_F(HostileServer, StrippedEndpointListClosesTheSession) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"Sign", "SignAndEncrypt"};
  if (!Start(options)) return;
  TrustServer();
  {
    HostileProxy honest(ServerPort(), {});
    UaOpcClient client(ClientSettings(honest.Url()));
    const Handle connection = client.Connect("", honest.Url());
    ASSERT_GT(connection, 0) << client.LastConnectError();
    ExpectRoundTrip(client, connection, 2.5);
    client.Disconnect(connection);
  }
  HostileProxy stripping(ServerPort(), {std::nullopt, DropSignAndEncrypt});
  UaOpcClient client(ClientSettings(stripping.Url()));
  EXPECT_EQ(client.Connect("", stripping.Url()), kFailed);
  EXPECT_EQ(client.LastConnectError(), kEndpointsChanged);
  EXPECT_TRUE(client.LastConnectRefused());
}

// What a man in the middle strips of the user token policies of the SignAndEncrypt endpoints in
// the unsecured list, so that the client would settle for Sign, and who the client signs in as.
struct StrippedTokensCase {
  const char* name;
  std::function<void(std::vector<ListedEndpoint::Token>&)> strip;
  UaServerSecurity wanted;
};

void PrintTo(const StrippedTokensCase& c, std::ostream* out) {
  *out << c.name;
}

// The cases share one server: each talks to it through a proxy of its own.
class StrippedTokens : public HostileServer,
                       public ::testing::WithParamInterface<StrippedTokensCase> {
 protected:
  static void TearDownTestSuite() { EndSharedServer(); }
};

// The server's own lists connect; with the tokens stripped on the way the session's list shows
// it and the connect is refused, rather than made at Sign.
TEST_P(StrippedTokens, CannotLowerTheSecurity) {
  const StrippedTokensCase& c = GetParam();
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"Sign", "SignAndEncrypt"};
  options.users = {{"operator", kPassword}};
  if (!StartShared(options)) return;
  TrustServer();
  {
    HostileProxy honest(ServerPort(), {});
    UaOpcClient client(ClientSettings(honest.Url(), c.wanted));
    const Handle connection = client.Connect("", honest.Url());
    ASSERT_GT(connection, 0) << client.LastConnectError();
    ExpectRoundTrip(client, connection, FreshValue());
    client.Disconnect(connection);
  }
  HostileProxy stripping(ServerPort(), {std::nullopt, [&](ua::Bytes& body) {
                                          EditEndpoints(body, [&](std::vector<ListedEndpoint>& e) {
                                            for (ListedEndpoint& endpoint : e) {
                                              if (endpoint.securityMode == 3) {
                                                c.strip(endpoint.userTokens);
                                              }
                                            }
                                          });
                                        }});
  UaOpcClient client(ClientSettings(stripping.Url(), c.wanted));
  EXPECT_EQ(client.Connect("", stripping.Url()), kFailed);
  EXPECT_EQ(client.LastConnectError(), kEndpointsChanged);
  EXPECT_TRUE(client.LastConnectRefused());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrippedTokens,
    ::testing::Values(StrippedTokensCase{"EveryTokenOfAnAnonymousClient",
                                         [](auto& tokens) { tokens.clear(); },
                                         {}},
                      StrippedTokensCase{"EveryTokenOfAUser",
                                         [](auto& tokens) { tokens.clear(); },
                                         {"", "", "operator", kPassword}},
                      StrippedTokensCase{"TheUserNameToken",
                                         [](auto& tokens) {
                                           std::erase_if(
                                               tokens, [](const ListedEndpoint::Token& token) {
                                                 return token.tokenType == ua::kUserTokenUserName;
                                               });
                                         },
                                         {"", "", "operator", kPassword}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each endpoint of the list followed by a copy under the server's other URL, which offers
// another policy there.
void AddOtherUrl(std::vector<ListedEndpoint>& endpoints) {
  const std::size_t count = endpoints.size();
  for (std::size_t i = 0; i < count; ++i) {
    endpoints.push_back(endpoints[i]);
    endpoints.back().url = "opc.tcp://plant-server.example:4841/UA";
    if (endpoints.back().securityMode != 1) {
      endpoints.back().securityPolicyUri =
          "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss";
    }
  }
}

// Discovery's certificates followed by an issuer's, and the session's the leaf alone.
std::pair<EndpointEdit, EndpointEdit> ChainThenLeaf() {
  auto leaf = std::make_shared<std::string>();
  const EndpointEdit chain = [leaf](std::vector<ListedEndpoint>& endpoints) {
    const TestAuthority issuer("plant issuing CA");
    const ua::Bytes& der = issuer.Certificate().Der();
    for (ListedEndpoint& endpoint : endpoints) {
      if (endpoint.serverCertificate.empty()) continue;
      *leaf = endpoint.serverCertificate;
      endpoint.serverCertificate.append(der.begin(), der.end());
    }
  };
  const EndpointEdit leafAlone = [leaf](std::vector<ListedEndpoint>& endpoints) {
    for (ListedEndpoint& endpoint : endpoints) endpoint.serverCertificate = *leaf;
  };
  return {chain, leafAlone};
}

// What discovery and the session answer are changed to on an unsecured channel, the settings of
// the connect, and how it ends: connected (empty) or refused with that message.
struct EndpointListCase {
  const char* name;
  EndpointEdit discovery;
  EndpointEdit session;
  UaServerSecurity wanted;
  std::string refusal;
};

void PrintTo(const EndpointListCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<EndpointListCase> EndpointListCases() {
  const EndpointEdit same = [](std::vector<ListedEndpoint>&) {};
  const EndpointEdit emptied = [](std::vector<ListedEndpoint>& e) { e.clear(); };
  const UaServerSecurity none{"None", "", "", ""};
  const auto chainThenLeaf = ChainThenLeaf();
  return {
      {"Unchanged", same, same, none, ""},
      {"SessionAddsTheServersOtherUrl", same, AddOtherUrl, none, ""},
      {"DiscoveryGivesTheChainTheSessionTheLeaf", chainThenLeaf.first, chainThenLeaf.second, none,
       ""},
      {"SessionListEmpty", same, emptied, none, kNoEndpointsInTheSession},
      {"SessionListEmptyWithPolicyAndModeNamed", same, emptied, {"None", "None", "", ""}, ""},
      {"DiscoveryStrippedOfSignAndEncrypt",
       [](std::vector<ListedEndpoint>& endpoints) {
         std::erase_if(endpoints, [](const ListedEndpoint& e) { return e.securityMode == 3; });
       },
       same, none, kEndpointsChanged},
      {"DiscoveryUnderAnotherUrl",
       [](std::vector<ListedEndpoint>& endpoints) {
         for (ListedEndpoint& endpoint : endpoints) endpoint.url = "opc.tcp://elsewhere:4840";
       },
       same, none, kEndpointsChanged},
      {"SessionCertificateReplaced", same,
       [](std::vector<ListedEndpoint>& endpoints) {
         const TestAuthority impostor("impostor");
         const ua::Bytes& der = impostor.Certificate().Der();
         for (ListedEndpoint& endpoint : endpoints) {
           if (endpoint.securityMode == 3)
             endpoint.serverCertificate.assign(der.begin(), der.end());
         }
       },
       none, kEndpointsChanged},
  };
}

// The cases share one server: each talks to it through a proxy of its own.
class EndpointLists : public HostileServer, public ::testing::WithParamInterface<EndpointListCase> {
 protected:
  static void TearDownTestSuite() { EndSharedServer(); }
};

// The session's list may hold more than discovery's (the server's other URLs), a leaf where
// discovery gave the chain, or nothing when the settings leave nothing to choose; what discovery
// listed under its URLs must be there as listed.
TEST_P(EndpointLists, AgreeUnderTheUrlsDiscoveryListed) {
  const EndpointListCase& c = GetParam();
  TestServerOptions options;
  options.policies = {"None", "Basic256Sha256"};
  options.modes = {"None", "SignAndEncrypt"};
  if (!StartShared(options)) return;
  HostileProxy proxy(ServerPort(), {std::nullopt, [&](ua::Bytes& body) {
                                      EditEndpoints(body, c.discovery);
                                      EditSessionEndpoints(body, c.session);
                                    }});
  UaOpcClient client(ClientSettings(proxy.Url(), c.wanted));
  const Handle connection = client.Connect("", proxy.Url());
  EXPECT_EQ(connection > 0, c.refusal.empty()) << client.LastConnectError();
  EXPECT_EQ(client.LastConnectError(), c.refusal);
  if (connection > 0) ExpectRoundTrip(client, connection, FreshValue());
}

INSTANTIATE_TEST_SUITE_P(Cases, EndpointLists, ::testing::ValuesIn(EndpointListCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// `count` endpoints more in both lists, each under its own URL with its own certificate.
void AddEndpoints(std::vector<ListedEndpoint>& endpoints, int count) {
  for (int i = 0; i < count; ++i) {
    ListedEndpoint extra;
    extra.url = "opc.tcp://h" + std::to_string(i);
    extra.serverCertificate = "c" + std::to_string(i);
    extra.securityPolicyUri = std::string(ua::kSecurityPolicyNone);
    endpoints.push_back(std::move(extra));
  }
}

// A server listing many endpoints: the lists are compared in time that grows about as they do,
// so that eight times the endpoints take far less than the sixty-four times of a comparison of
// every pair.
TEST_F(HostileServer, LongEndpointListsAreComparedInTimeAboutLinearInTheirLength) {
  if (!Start({})) return;  // None alone
  const auto connectTime = [&](int count) {
    const EndpointEdit add = [count](std::vector<ListedEndpoint>& e) { AddEndpoints(e, count); };
    HostileProxy proxy(ServerPort(), {std::nullopt, [&](ua::Bytes& body) {
                                        EditEndpoints(body, add);
                                        EditSessionEndpoints(body, add);
                                      }});
    // Lists this long take seconds to pass under the sanitizers on a busy machine: each step of
    // the connect (which takes the connect's limits, not the calls') may take its time here, as
    // only how that time grows with the lists is measured.
    UaClientSettings settings = ClientSettings(proxy.Url(), {"None", "", "", ""});
    settings.connectTimeout = 120s;
    settings.connectDeadline = 600s;
    UaOpcClient client(settings);
    const auto start = std::chrono::steady_clock::now();
    const Handle connection = ConnectWithin(client, proxy.Url(), 600s);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(connection, 0) << client.LastConnectError();
    client.Disconnect(connection);
    return took;
  };
  const auto few = connectTime(12500);
  const auto many = connectTime(100000);
  EXPECT_LT(many, few * 24) << "12,500 endpoints: " << few.count()
                            << " ns, 100,000: " << many.count() << " ns";
}

struct BufferCase {
  std::uint32_t receiveBufferSize;
  std::string mode;
  bool connects;
};

// A server whose Acknowledge announces a buffer below OPC UA's least of 8192 bytes is refused at
// once, long before the step's limit; no chunk of no room or larger than announced is made. The
// limit is long enough for a busy machine to make the connects that succeed within it.
TEST_F(HostileServer, TinyBuffersGiveAFailedConnectWithinTheLimit) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"Sign", "SignAndEncrypt"};
  if (!Start(options)) return;
  TrustServer();
  const BufferCase cases[] = {
      {56, "Sign", false},
      {56, "SignAndEncrypt", false},
      {40, "Sign", false},
      {40, "SignAndEncrypt", false},
      {8191, "Sign", false},
      {8192, "Sign", true},
      {8192, "SignAndEncrypt", true},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.receiveBufferSize) + " " + c.mode);
    HostileProxy proxy(ServerPort(), {c.receiveBufferSize, nullptr});
    UaClientSettings settings = ClientSettings(proxy.Url(), {"", c.mode, "", ""});
    settings.connectTimeout = 30s;
    UaOpcClient client(settings);
    const std::size_t before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    const Handle connection = ConnectWithin(client, proxy.Url(), 120s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, settings.connectTimeout);
    EXPECT_EQ(connection > 0, c.connects) << client.LastConnectError();
    EXPECT_LT(ResidentBytes(), before + (64 << 20));
    if (connection > 0) {
      ExpectRoundTrip(client, connection, 2.5);
    }
  }
}

// A peer on the path that holds every chunk of the server (no byte changed, so that it works on
// SignAndEncrypt as well): the connect ends at its overall limit however long each chunk takes,
// connected or failed with the step it was at, although each step alone would be answered within
// the step's limit. Held 1.5 s, the seven or more chunks of a connect take over 10 s in all: one
// that ended as its steps did would take longer than the twice the overall limit allowed here for
// the end of a connect on a busy machine.
TEST_F(HostileServer, ConnectEndsWithinItsOverallLimitHoweverSlowTheChunks) {
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  TrustServer();
  for (const auto delay : {100ms, 400ms, 1500ms}) {
    SCOPED_TRACE(std::to_string(delay.count()) + " ms a chunk");
    HostileProxy proxy(ServerPort(), {std::nullopt, nullptr, delay});
    UaClientSettings settings = ClientSettings(proxy.Url());
    settings.connectTimeout = 20s;
    settings.connectDeadline = 3s;
    UaOpcClient client(settings);
    const auto start = std::chrono::steady_clock::now();
    const Handle connection = ConnectWithin(client, proxy.Url(), 60s);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, settings.connectDeadline * 2);
    if (connection > 0) {
      client.Disconnect(connection);
    } else {
      EXPECT_TRUE(
          client.LastConnectError().starts_with("the connect ran past its time limit while "))
          << client.LastConnectError();
    }
  }
}

// Every certificate of the unsecured endpoint list replaced by `certificate`.
std::function<void(ua::Bytes&)> Substituting(const ua::Certificate& certificate) {
  const std::string der(certificate.Der().begin(), certificate.Der().end());
  return [der](ua::Bytes& body) {
    EditEndpoints(body, [&](std::vector<ListedEndpoint>& endpoints) {
      for (ListedEndpoint& endpoint : endpoints) endpoint.serverCertificate = der;
    });
  };
}

// A certificate for the server's address and application made with `key`.
ua::Certificate ServerCertificateOf(const TestKey& key, const std::string& uri = kServerUri) {
  CertificateFields fields;
  fields.subject = "TorveTestServer";
  fields.altNames = ServerNames("127.0.0.1", uri);
  return SelfSigned(fields, key);
}

// The engineer trusted a certificate whose 512-bit key leaves no room for the padding of
// Aes256_Sha256_RsaPss: the connect is refused and the program goes on.
TEST_F(HostileServer, TrustedServerKeyOf512BitsIsRefusedAndTheProgramLives) {
  TestServerOptions options;
  options.policies = {"Aes256_Sha256_RsaPss"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  const ua::Certificate small = ServerCertificateOf(TestKey::Rsa(512));
  Trust(small);
  HostileProxy proxy(ServerPort(), {std::nullopt, Substituting(small)});
  UaOpcClient client(ClientSettings(proxy.Url()));
  EXPECT_EQ(client.Connect("", proxy.Url()), kFailed);
  EXPECT_EQ(client.LastConnectError(), "certificate key too weak " + small.ThumbprintHex());
}

struct UnusablePkiCase {
  const char* name;
  std::function<void(const fsys::path& pki)> prepare;
  bool trustServer;
  bool connects;
  std::string refusal;  // the start of the reason when the connect fails
};

std::vector<UnusablePkiCase> UnusablePkiCases() {
  const auto loopIn = [](const char* folder) {
    return [folder](const fsys::path& pki) {
      const fsys::path certs = pki / folder / "certs";
      fsys::create_directories(certs);
      fsys::create_symlink(certs / "b.der", certs / "a.der");
      fsys::create_symlink(certs / "a.der", certs / "b.der");
    };
  };
  return {
      {"SymbolicLinkLoopInTrusted", loopIn("trusted"), true, true, ""},
      {"SymbolicLinkLoopInIssuers", loopIn("issuers"), true, true, ""},
      {"SymbolicLinkLoopBesideAnUnknownServer", loopIn("trusted"), false, false,
       "certificate not trusted "},
      {"RejectedFolderIsAFile",
       [](const fsys::path& pki) {
         fsys::create_directories(pki);
         std::ofstream(pki / "rejected") << "not a folder";
       },
       false, false, "certificate not trusted "},
  };
}

// The cases share one server: what differs between them is the client's trust list.
class UnusablePki : public HostileServer, public ::testing::WithParamInterface<UnusablePkiCase> {
 protected:
  static void TearDownTestSuite() { EndSharedServer(); }
};

// What the trust list's folders hold does not throw out of the connect: it is passed over, or
// the connect fails with the reason.
TEST_P(UnusablePki, ConnectReportsInsteadOfThrowing) {
  const UnusablePkiCase& c = GetParam();
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!StartShared(options)) return;
  c.prepare(Pki());
  if (c.trustServer) TrustServer();
  UaOpcClient client(ClientSettings(server->Endpoint()));
  Handle connection = kFailed;
  EXPECT_NO_THROW(connection = client.Connect("", server->Endpoint()));
  EXPECT_EQ(connection > 0, c.connects) << client.LastConnectError();
  EXPECT_TRUE(client.LastConnectError().starts_with(c.refusal)) << client.LastConnectError();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusablePki, ::testing::ValuesIn(UnusablePkiCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A trusted EC certificate on a None endpoint whose user token asks for RSA encryption: refused
// with the reason, no exception, no password sent.
TEST_F(HostileServer, EcCertificateOnAUserTokenPolicyIsRefused) {
  TestServerOptions options;
  options.policies = {"None", "Basic256Sha256"};
  options.modes = {"None", "SignAndEncrypt"};
  options.users = {{"operator", kPassword}};
  if (!Start(options)) return;
  const ua::Certificate ec = ServerCertificateOf(TestKey::Ec());
  Trust(ec);
  HostileProxy proxy(ServerPort(), {std::nullopt, Substituting(ec)});
  UaOpcClient client(ClientSettings(proxy.Url(), {"None", "", "operator", kPassword}));
  Handle connection = kFailed;
  EXPECT_NO_THROW(connection = client.Connect("", proxy.Url()));
  EXPECT_EQ(connection, kFailed);
  EXPECT_EQ(client.LastConnectError(), "certificate key type not supported " + ec.ThumbprintHex());
  EXPECT_FALSE(ServerSawThePassword());
}

// A server that sends its certificate with the intermediate that issued it, the engineer
// trusting only the plant's root: the first certificate is the server's, the rest help the
// chain.
TEST_F(HostileServer, ServerSendingItsChainIsTrustedThroughTheRoot) {
  TestAuthority root("plant root");
  TestAuthority intermediate("plant issuing CA", &root);
  const TestKey key = TestKey::Rsa(2048);
  CertificateFields fields;
  fields.subject = "TorveTestServer";
  fields.altNames = ServerNames("127.0.0.1", kServerUri);
  const ua::Certificate leaf = intermediate.Issue(fields, key);
  GiveServer({leaf, intermediate.Certificate()}, key);
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  Trust(root.Certificate());
  UaOpcClient client(ClientSettings(server->Endpoint()));
  const Handle connection = client.Connect("", server->Endpoint());
  ASSERT_GT(connection, 0) << client.LastConnectError();
  ExpectRoundTrip(client, connection, 2.5);
}

// A trusted certificate made for another application than the server says it is.
TEST_F(HostileServer, CertificateOfAnotherApplicationIsRefused) {
  const TestKey key = TestKey::Rsa(2048);
  const ua::Certificate other = ServerCertificateOf(key, "urn:another:application");
  GiveServer({other}, key);
  TestServerOptions options;
  options.policies = {"Basic256Sha256"};
  options.modes = {"SignAndEncrypt"};
  if (!Start(options)) return;
  Trust(other);
  UaOpcClient client(ClientSettings(server->Endpoint()));
  EXPECT_EQ(client.Connect("", server->Endpoint()), kFailed);
  EXPECT_EQ(client.LastConnectError(),
            "certificate application URI mismatch " + other.ThumbprintHex());
}

TEST_F(HostileServer, ShortSessionNonceIsRefused) {
  if (!Start({})) return;  // None alone
  HostileProxy proxy(ServerPort(), {std::nullopt, [](ua::Bytes& body) {
                                      SetSessionNonce(body, std::string(16, 'n'));
                                    }});
  UaOpcClient client(ClientSettings(proxy.Url(), {"None", "", "", ""}));
  EXPECT_EQ(client.Connect("", proxy.Url()), kFailed);
  EXPECT_EQ(client.LastConnectError(), "the server's nonce is too short");
}

}  // namespace
}  // namespace torve::link::testing
