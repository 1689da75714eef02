#pragma once
// The OPC UA test server holding SHELL's plant tags, SHELL's OPC link pointed at it.

#include <filesystem>
#include <memory>

#include "TestServer.h"

namespace torve::console::testing {

// Starts the server in `serverFolder` with SHELL's plant tags added to `options` and writes
// SHELL's interface file in `onlineDir` for the "TORVEOPC" link to it, with the link period
// `linkPeriod` (seconds), reached over None, anonymously, as the online folder's security settings
// say. Check Started() afterwards.
std::unique_ptr<link::testing::TestServer> StartShellServer(
    const std::filesystem::path& onlineDir, const std::filesystem::path& serverFolder,
    link::testing::TestServerOptions options, int linkPeriod = 20);

}  // namespace torve::console::testing
