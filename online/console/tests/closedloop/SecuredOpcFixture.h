#pragma once
// The online program linked through one of its OPC client modules to the plant behind the OPC UA
// test server, secured as a plant's server would be: no None endpoint and no anonymous session;
// the link signs in as a user over Basic256Sha256 SignAndEncrypt, the server's certificate
// trusted in the online folder. The plant stands behind the server, reached through a session of
// its own (the bridge), stepped before each second.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpcPlantBridge.h"
#include "PlantServerTags.h"
#include "ShellPlantFixture.h"
#include "TestServer.h"
#include "WriteRecordingModule.h"

namespace torve::console::testing {

// The user the link signs in as.
inline constexpr char kLinkUser[] = "operator";
inline constexpr char kLinkPassword[] = "closed loop";

// A written value as a number, or nothing for a slot not written.
std::optional<double> NumberOf(const processlink::OpcValue& value);

class SecuredOpcFixture : public ShellPlantFixture {
 protected:
  explicit SecuredOpcFixture(int runPeriod = 60, int linkPeriod = 20)
      : ShellPlantFixture(runPeriod, linkPeriod) {}

  // Starts the server with every plant tag of `kind`'s link ("TORVEOPC" or "RTPOPC"), secures the
  // online folder's link to it and builds the program on that module; the bridge steps the plant.
  // Call after checking TestServer::WhyUnavailable(). `adjust` is applied to the interface file's
  // link configuration after the server's name and topic. A tag already in serverOptions keeps
  // the type and access given there; tags there that are no plant tag are served as well.
  void StartSecured(const std::string& kind,
                    const std::function<void(processlink::DcsTagConfig&)>& adjust = {});
  // A new bridge to the server as it runs now, stepped before each second.
  void ConnectBridge();
  // Runs the program one virtual second at a time until the link has read again since `since`,
  // for at most `limit` of real time; true when it has.
  bool RunUntilValuesFlow(ui::WallTime since, std::chrono::seconds limit);
  // Puts the controller in control (MASTER 1, PREDCTL 0), warm-boots the program and runs it until
  // the link's values flow.
  void StartControlling();
  // Runs `seconds` of the program's time, each second taking at least a real one, so that an
  // answer the server gives late comes within the program's time as within real time.
  void RunInRealTime(int seconds);
  // The write slot of `tag` in the link.
  std::size_t WriteSlot(const std::string& tag) const;
  // The online folder's PKI folder.
  std::filesystem::path Pki() const { return onlineDir / "pki"; }

  fs::testing::TempFolder serverFolder;
  link::testing::TestServerOptions serverOptions;
  std::unique_ptr<link::testing::TestServer> server;
  std::vector<std::string> allTags, readTags, writtenTags;
  std::unique_ptr<WriteRecordingModule> recorder;
  std::unique_ptr<OpcPlantBridge> bridge;

 private:
  void SplitPlantTags(const std::string& kind);
  void SecureTheLink();
  void AwaitLastWrite();

  std::size_t listsAwaited_ = 0;
};

}  // namespace torve::console::testing
