#include "ShellServer.h"

#include <fstream>
#include <string>

#include "PlantServerTags.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/forms/testing/Harness.h"

namespace torve::console::testing {

std::unique_ptr<link::testing::TestServer> StartShellServer(
    const std::filesystem::path& onlineDir, const std::filesystem::path& serverFolder,
    link::testing::TestServerOptions options, int linkPeriod) {
  // The interface file's writer takes its time and messages from the windows layer's services.
  const forms::testing::TestEnvironment services;
  for (const std::string& tag : ServerTagsOf(onlineDir, "TORVEOPC", linkPeriod).all)
    options.tags.push_back({tag, "Double"});
  auto server = std::make_unique<link::testing::TestServer>(serverFolder, options);
  if (!server->Started()) return server;
  linkcontrol::WritePlantInterface(onlineDir, "SHELL", linkPeriod, "TORVEOPC",
                                   [&](processlink::DcsTagConfig& c) {
                                     c.InterfaceKind = "OPC";
                                     c.LinkServer1 = options.applicationName;
                                     c.LinkTopic = "SHELL." + server->Computer();
                                   });
  // The test server's endpoint is None, its sessions anonymous: the engineer chooses so.
  std::ofstream(onlineDir / "OpcSecurity.ini")
      << "[" << options.applicationName << "]\nPolicy=None\nMode=None\n";
  return server;
}

}  // namespace torve::console::testing
