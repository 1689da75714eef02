// What the heap keeps of a password once it has been used: after the look-up of a server's
// password in the password file, the making of the user identity token, the chunks of a
// SignAndEncrypt message that holds it, and a whole connect as a user, every block that held it
// (or any of the file's text) was wiped before it was given back, and none made meanwhile holds
// it. The program watches every block of the heap itself (it keeps each block's size before it),
// so it holds these tests alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "HeapHooks.h"
#include "SecuredServerFixture.h"
#include "TestFiles.h"
#include "torve/link/UaOpcClient.h"
#include "torve/link/UaSecurity.h"
#include "ua/EndpointChoice.h"
#include "ua/SecureChunks.h"

namespace torve::link::testing {
namespace {

// Every password of the file begins with the mark, which nothing else in the program holds on the
// heap while the look-up is watched.
constexpr char kMark[] = "Qz7#pw";
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::size_t kMostWatched = 1 << 14;

std::mutex watchMutex;
bool watching = false;
// The blocks made while watching and not yet given back.
void* watched[kMostWatched];
std::size_t watchedCount = 0;
bool watchedOverflow = false;
// Blocks found holding the mark when given back while watching, or when the watch ended.
std::atomic<int> marked{0};

bool HoldsTheMark(const void* block) {
  const std::size_t size = *static_cast<const std::size_t*>(block);
  const auto* bytes = static_cast<const char*>(block) + kHeader;
  return ::memmem(bytes, size, kMark, sizeof kMark - 1) != nullptr;
}

void Watch() {
  std::lock_guard lock(watchMutex);
  watching = true;
  watchedCount = 0;
  watchedOverflow = false;
  marked = 0;
}

// Ends the watch; the blocks made while watching that are still held are looked at too.
void EndWatch() {
  std::lock_guard lock(watchMutex);
  watching = false;
  for (std::size_t i = 0; i < watchedCount; ++i) {
    if (HoldsTheMark(watched[i])) ++marked;
  }
}

}  // namespace

void* HeapBlockMade(std::size_t size) {
  void* block = std::malloc(kHeader + size);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  // A new block starts empty, so that it holds the mark only where the program wrote it: the
  // test's own set-up gives back blocks with the password unwiped, and a block made later on that
  // memory would otherwise carry those leftovers in the part its owner never writes.
  std::memset(static_cast<char*>(block) + kHeader, 0, size);
  std::lock_guard lock(watchMutex);
  if (watching) {
    if (watchedCount < kMostWatched) {
      watched[watchedCount++] = block;
    } else {
      watchedOverflow = true;
    }
  }
  return static_cast<char*>(block) + kHeader;
}

void HeapBlockGivenBack(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  {
    std::lock_guard lock(watchMutex);
    for (std::size_t i = 0; i < watchedCount; ++i) {
      if (watched[i] == block) {
        watched[i] = watched[--watchedCount];
        break;
      }
    }
    if (watching && HoldsTheMark(block)) ++marked;
  }
  std::free(block);
}

namespace {

// A password of the file: long enough to be kept on the heap.
std::string PasswordOf(int line) {
  return std::string(kMark) + "-of-server-" + std::to_string(line);
}

TEST(PasswordMemory, NoBlockHoldsAPasswordOfTheFileAfterTheLookUp) {
  fs::testing::TempFolder folder;
  UaSecuritySettings settings;
  settings.folder = folder.path();
  settings.passwordFile = folder.path() / "OpcPasswords";
  settings.servers["server 500"] = {"", "", "operator", ""};
  {
    // Many lines, so that a reader that grows its text would leave earlier copies behind.
    std::ofstream file(settings.passwordFile);
    for (int line = 0; line < 1000; ++line) {
      file << "server " << line << '\t' << PasswordOf(line) << '\n';
    }
  }
  std::filesystem::permissions(settings.passwordFile, std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
  const std::string expected = PasswordOf(500);
  bool found = false;
  Watch();
  {
    std::string error;
    const UaServerSecurity entry = settings.ForConnect("server 500", error);
    found = error.empty() && entry.password == expected;
  }
  EndWatch();
  EXPECT_TRUE(found);
  EXPECT_FALSE(watchedOverflow);
  EXPECT_EQ(marked.load(), 0) << "blocks that held a password of the file";
}

// The server's key and certificate, made before anything is watched.
struct ServerParty {
  ua::RsaKey key = ua::RsaKey::Generate(2048);
  ua::Certificate certificate = ua::MakeSelfSigned(key, "s", "urn:s", "plant", 30);
};

const ServerParty& Server() {
  static const ServerParty party;
  return party;
}

// The choice of a Basic256Sha256 SignAndEncrypt endpoint whose user token is secured by the
// policy named.
ua::EndpointChoice ChoiceWithTokenPolicy(const std::string& policy,
                                         const UaServerSecurity& wanted) {
  ua::EndpointDescription endpoint;
  endpoint.url = "opc.tcp://plant:4840";
  endpoint.securityPolicyUri = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
  endpoint.securityMode = 3;
  endpoint.userTokens.push_back(
      {"user", ua::kUserTokenUserName, "http://opcfoundation.org/UA/SecurityPolicy#" + policy});
  return *ua::ChooseEndpoint({endpoint}, wanted, false);
}

// One use of a password the client makes, the caller wiping what it is handed back as the
// client does.
struct PasswordUseCase {
  const char* name;
  std::function<void(const std::string& password)> use;
};

void PrintTo(const PasswordUseCase& c, std::ostream* out) {
  *out << c.name;
}

// The user identity token for a user token secured by `policy`.
void IdentityToken(const std::string& policy, const std::string& password) {
  const UaServerSecurity wanted{"", "", "operator", password};
  auto token = ua::MakeIdentityToken(ChoiceWithTokenPolicy(policy, wanted), wanted,
                                     Server().certificate, std::string(32, 'n'));
  ASSERT_TRUE(token.has_value());
  ua::Wipe(token->body);
}

class PasswordUse : public ::testing::TestWithParam<PasswordUseCase> {};

TEST_P(PasswordUse, LeavesNoBlockHoldingThePassword) {
  Server();
  const std::string password = PasswordOf(3);
  Watch();
  GetParam().use(password);
  EndWatch();
  EXPECT_FALSE(watchedOverflow);
  EXPECT_EQ(marked.load(), 0) << "blocks that held the password";
}

INSTANTIATE_TEST_SUITE_P(
    Uses, PasswordUse,
    ::testing::Values(
        PasswordUseCase{
            "IdentityTokenEncryptedWithTheServersKey",
            [](const std::string& password) { IdentityToken("Basic256Sha256", password); }},
        PasswordUseCase{"IdentityTokenInTheClearInsideSignAndEncrypt",
                        [](const std::string& password) { IdentityToken("None", password); }},
        PasswordUseCase{"SignAndEncryptChunksOfAMessageHoldingIt",
                        [](const std::string& password) {
                          ua::SecureChunks chunks(
                              *ua::PolicyByName("Basic256Sha256"), ua::SecurityMode::SignAndEncrypt,
                              {Server().certificate, Server().key, Server().certificate});
                          chunks.NextClientNonce();
                          chunks.UseToken(1, ua::RandomBytes(32));
                          ua::Bytes body(200, 'b');
                          std::copy(password.begin(), password.end(), body.begin() + 100);
                          std::uint32_t sequence = 1;
                          chunks.EncodeSymmetric("MSG", 1, sequence, 1, body, 8192);
                          ua::Wipe(body);
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A connect signed in as a user over SignAndEncrypt, the password sent encrypted with the
// server's key or as it is inside the channel: no block of ours holds it afterwards.
class PasswordConnect : public SecuredServerFixture,
                        public ::testing::WithParamInterface<std::string> {};

TEST_P(PasswordConnect, NoBlockHoldsThePasswordAfterAConnect) {
  const std::string password = PasswordOf(7);
  TestServerOptions options;
  options.policies = {GetParam()};
  options.modes = {"SignAndEncrypt"};
  options.users = {{"operator", password}};
  options.anonymous = false;
  if (!Start(options)) return;
  std::filesystem::create_directories(Pki() / "trusted" / "certs");
  std::filesystem::copy_file(ServerFolder() / "pki" / "own" / "certs" / "test_server.pem",
                             Pki() / "trusted" / "certs" / "test_server.pem");
  const UaClientSettings settings =
      ClientSettings(server->Endpoint(), {"", "", "operator", password});
  Handle connection = kFailed;
  std::string error;
  Watch();
  {
    UaOpcClient client(settings);
    connection = client.Connect("", server->Endpoint());
    error = client.LastConnectError();
    client.Disconnect(connection);
  }
  EndWatch();
  EXPECT_GT(connection, 0) << error;
  EXPECT_FALSE(watchedOverflow);
  EXPECT_EQ(marked.load(), 0) << "blocks that held the password";
}

INSTANTIATE_TEST_SUITE_P(Policies, PasswordConnect,
                         ::testing::Values("Basic256Sha256", "Aes256_Sha256_RsaPss"));

}  // namespace
}  // namespace torve::link::testing
