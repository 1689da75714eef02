// libtorvelnk.so in OPC mode against the node-opcua test server, with the online folder's security
// settings: they are read at each start, so a password the engineer mends while the library
// stays loaded is the one sent at the next start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Eventually.h"
#include "LibraryFixture.h"
#include "TestServer.h"
#include "torve/linklib/LinkConstants.h"
#include "torve/linklib/LinkLibrary.h"

namespace torve::linklib {
namespace {

namespace fsys = std::filesystem;
using link::testing::TestServer;

class LibraryOpc : public LibraryFixture {
 protected:
  // The server, whose users must sign in over Basic256Sha256 SignAndEncrypt, trusted by the
  // online folder; each request of a type in `answerDelaysMs` is answered that much later.
  bool Start(std::map<std::string, int> answerDelaysMs = {}) {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"W1", "Double"}};
    options.policies = {"Basic256Sha256"};
    options.modes = {"SignAndEncrypt"};
    options.users = {{"operator", "right pass"}};
    options.anonymous = false;
    options.answerDelaysMs = std::move(answerDelaysMs);
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    if (!server->Started()) return false;
    const fsys::path pki = folder.path() / "pki";
    fsys::create_directories(pki / "trusted" / "certs");
    fsys::copy_file(serverFolder.path() / "pki" / "own" / "certs" / "test_server.pem",
                    pki / "trusted" / "certs" / "test_server.pem");
    std::ofstream(folder.path() / "OpcSecurity.ini")
        << "[" << server->Endpoint() << "]\nUser=operator\n";
    return true;
  }

  void WritePassword(const std::string& password) const {
    const fsys::path file = folder.path() / "pki" / "private" / "OpcPasswords";
    fsys::create_directories(file.parent_path());
    std::ofstream(file) << server->Endpoint() << "\t" << password << "\n";
    ::chmod(file.c_str(), 0600);
  }

  void InitializeLink(LinkLibrary& library) const {
    library.INITIALIZE("UNIT1", 1, 1, -1, server->Endpoint().c_str(), "", "DMC", "");
    library.ADD_TAG(0, "R1", 2);
    library.ADD_TAG(1, "W1", 2);
  }

  std::int32_t StartLink(LinkLibrary& library) const {
    InitializeLink(library);
    return library.START_COMMUNICATIONS();
  }

  // How many sign-ins with `password` reached the server.
  long SignIns(const std::string& password) const {
    const std::string output = server->Output();
    const std::string line = "SIGNIN [\"operator\",\"" + password + "\"]";
    long count = 0;
    for (auto at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) {
      ++count;
    }
    return count;
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
};

TEST_F(LibraryOpc, AMendedPasswordIsSentAtTheNextStartWithoutReloading) {
  if (!Start()) return;
  WritePassword("wrong pass");
  LinkLibrary library(TORVELNK_FILE);
  ASSERT_TRUE(library.Load()) << library.LoadError();
  library.AttachHost(clock, dialogs);
  library.DEBUG_MODE(1);

  EXPECT_EQ(StartLink(library), 0);
  const std::vector<std::string> texts = LogTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "user name or password refused"), texts.end());
  EXPECT_EQ(SignIns("wrong pass"), 1);

  WritePassword("right pass");
  library.STOP_COMMUNICATIONS();
  EXPECT_EQ(StartLink(library), 1);
  EXPECT_EQ(SignIns("wrong pass"), 1);
  EXPECT_EQ(SignIns("right pass"), 1);
  library.STOP_COMMUNICATIONS();
}

// The host may be in another folder when it starts the link (a computation call makes the
// controller's folder current while it runs): the settings still come from the folder the link
// was initialised in.
TEST_F(LibraryOpc, SettingsComeFromTheFolderOfInitializeWhereverTheHostIsAtTheStart) {
  if (!Start()) return;
  WritePassword("right pass");
  LinkLibrary library(TORVELNK_FILE);
  ASSERT_TRUE(library.Load()) << library.LoadError();
  library.AttachHost(clock, dialogs);
  InitializeLink(library);
  const fs::testing::TempFolder elsewhere;
  fsys::current_path(elsewhere.path());
  EXPECT_EQ(library.START_COMMUNICATIONS(), 1);
  EXPECT_EQ(SignIns("right pass"), 1);
  library.STOP_COMMUNICATIONS();
}

// The process ends while the library's thread reconnects over the secured channel, every answer
// held: the library's unload at the process's end ends its thread before the cryptography's own
// cleanup runs, and the process ends with its own exit code (under ThreadSanitizer: without a
// report, which would change the code).
TEST_F(LibraryOpc, AProcessEndingDuringASecuredReconnectEndsWithItsExitCode) {
  GTEST_FLAG_SET(death_test_style, "fast");
  if (!Start({{"*", 1500}})) return;
  WritePassword("right pass");
  EXPECT_EXIT(
      {
        LinkLibrary library(TORVELNK_FILE);
        if (!library.Load()) std::_Exit(2);
        library.AttachHost(clock, dialogs);
        if (StartLink(library) != 1) std::_Exit(3);
        server->KillSessions();
        float values[1] = {};
        link::testing::Eventually(
            [&] {
              clock.ProcessEvents();
              return library.READ_VALUE_LIST(values) == 0;
            },
            std::chrono::seconds(20));
        const int sessions = server->RequestCounts()["CreateSession"];
        clock.Wait(ui::Milliseconds(kStartPeriodMs));  // the tick that reconnects
        link::testing::Eventually(
            [&] { return server->RequestCounts()["CreateSession"] > sessions; },
            std::chrono::seconds(20));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace torve::linklib
