// The online program's banner when the OPC UA server comes back refusing the link: it says why,
// in the words of the link message list, and goes once values flow again. Each case breaks the
// running link in one way a plant's server may (its certificate no longer trusted here, the
// user's password changed on the server, no endpoint with the link's policy, our certificate no
// longer trusted there) and mends it as the engineers would.

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "SecuredOpcFixture.h"
#include "torve/processlink/Messages.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using link::testing::TestServerOptions;

// Whose certificate is no longer trusted by the other side.
enum class Distrust { None, ServerHere, OursThere };

struct Refusal {
  const char* name;
  // How the server comes back: its options changed, or as it was (nullptr).
  std::function<void(TestServerOptions&)> change;
  Distrust distrust;
  // The reason of the link message list (the thumbprint follows for the server's certificate).
  const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// Moves every file of `from` into `to`, as an engineer moves a certificate to trust it.
void MoveFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const auto& entry : std::filesystem::directory_iterator(from))
    if (entry.is_regular_file())
      std::filesystem::rename(entry.path(), to / entry.path().filename());
}

class OpcConnectRefusalTest : public SecuredOpcFixture,
                              public ::testing::WithParamInterface<Refusal> {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    StartSecured("TORVEOPC");
  }

  std::string Banner() {
    const forms::Label& banner = W().operatorGrids.alarmBanner;
    return banner.Visible() ? banner.Caption() : std::string();
  }

  // Runs the program a second at a time until the banner holds `text`, for at most `limit` of
  // real time; true when it does.
  bool RunUntilBannerHolds(const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Run(1);
      if (Banner().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  bool ListHolds(const std::string& line) {
    const forms::ListBox& list = W().lstLinkMsg;
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == line) return true;
    return false;
  }

  // The server's certificate as the link put it in the rejected folder.
  std::filesystem::path Rejected() const {
    for (const auto& entry : std::filesystem::directory_iterator(Pki() / "rejected" / "certs"))
      return entry.path();
    return {};
  }
  // The server's own PKI folder.
  std::filesystem::path ServerPki() const { return serverFolder.path() / "pki"; }
};

TEST_P(OpcConnectRefusalTest, TheBannerSaysWhyUntilValuesFlowAgain) {
  const Refusal& refusal = GetParam();
  StartWarmBoot();
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), std::chrono::seconds(60)));
  EXPECT_EQ(Banner(), "");

  // The server goes down and comes back refusing the link; the bridge's session goes with it.
  beforeEachSecond = {};
  bridge.reset();
  if (refusal.distrust == Distrust::ServerHere)
    std::filesystem::remove(Pki() / "trusted" / "certs" / "test_server.pem");
  if (refusal.distrust == Distrust::OursThere)
    MoveFiles(ServerPki() / "trusted" / "certs", ServerPki() / "rejected");
  TestServerOptions changed = serverOptions;
  if (refusal.change) refusal.change(changed);
  ASSERT_TRUE(server->Restart(changed)) << server->Output();
  const std::string error = "Error: " + serverOptions.applicationName + " " + refusal.reason;
  ASSERT_TRUE(RunUntilBannerHolds(error, std::chrono::seconds(60))) << Banner();
  std::string line = error;
  if (refusal.distrust == Distrust::ServerHere) {
    ASSERT_FALSE(Rejected().empty());
    line += Rejected().stem().string();
  }
  EXPECT_EQ(Banner().substr(Banner().find(error)), line + processlink::OpcRefusedLinkDownText);
  EXPECT_TRUE(ListHolds(line)) << line;
  EXPECT_EQ(Banner().find(kLinkPassword), std::string::npos);
  EXPECT_EQ(S().LinkInput.Status(1), 0);

  // Mended as the engineer would: the values flow again and the banner goes.
  if (refusal.distrust == Distrust::ServerHere) {
    MoveFiles(Pki() / "rejected" / "certs", Pki() / "trusted" / "certs");
  } else {
    if (refusal.distrust == Distrust::OursThere)
      MoveFiles(ServerPki() / "rejected", ServerPki() / "trusted" / "certs");
    ASSERT_TRUE(server->Restart(serverOptions)) << server->Output();
  }
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), std::chrono::seconds(60)));
  EXPECT_EQ(Banner(), "");
  EXPECT_TRUE(env.dialogs.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OpcConnectRefusalTest,
    ::testing::Values(Refusal{"UntrustedServerCertificate", nullptr, Distrust::ServerHere,
                              "certificate not trusted "},
                      Refusal{"WrongPassword",
                              [](TestServerOptions& o) {
                                o.users = {{kLinkUser, "changed"}};
                              },
                              Distrust::None, "user name or password refused"},
                      Refusal{"NoMatchingEndpoint",
                              [](TestServerOptions& o) { o.policies = {"Aes128_Sha256_RsaOaep"}; },
                              Distrust::None, "no matching endpoint"},
                      Refusal{"OurCertificateRefused",
                              [](TestServerOptions& o) { o.refuseClients = true; },
                              Distrust::OursThere, "the server refused our certificate"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
