#pragma once
// A link library instance for tests: a fresh current folder, a VirtualClock host with scripted
// dialogs, a scripted DDE transport and an OPC client (recording double unless a test gives its
// own), and helpers for the diagnostic log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/link/RecordingOpcClient.h"
#include "torve/link/ScriptedDdeTransport.h"
#include "torve/linklib/ClockHost.h"
#include "torve/linklib/LinkCore.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::linklib::testing {

// 2026-03-04 05:06:07 UTC; the tests run with TZ=UTC.
ui::WallTime TestStart();

class LinkFixture : public ::testing::Test {
 protected:
  LinkFixture();
  ~LinkFixture() override;

  // Makes the library with `opc` (null: a recording double) and attaches the host.
  void Make(std::unique_ptr<link::OpcClient> opc = nullptr);
  // INITIALIZE with the name "TEST    " and the given counts, switch and texts.
  std::int32_t Init(std::int32_t reads, std::int32_t writes, std::int32_t opcSwitch = 0,
                    const char* server1 = "SRV1", const char* server2 = "",
                    const char* topic = "TOPIC", const char* machine = "");
  // ADD_TAG for each name in order, with the name's length as the flag.
  void AddTags(const std::vector<std::string>& names);
  // DEBUG_MODE(1), then forgets the log so far.
  void StartLogging();
  // The texts of the log lines since StartLogging (or ever), each checked to end in the name,
  // the date and the time.
  std::vector<std::string> LoggedTexts() const;
  // The log's lines as they are.
  std::vector<std::string> LogLines() const;
  // Lets `ms` of virtual time pass, running posted work and due timers.
  void Pump(int ms) { clock.Wait(ui::Milliseconds(ms)); }

  fs::testing::TempFolder folder;
  ui::VirtualClock clock{TestStart()};
  ui::ScriptedDialogs dialogs;
  link::testing::ScriptedDdeTransport* dde = nullptr;
  link::testing::RecordingOpcClient* opc = nullptr;  // null when a test gave its own client
  std::unique_ptr<LinkCore> core;
  std::unique_ptr<ClockHost> host;

 private:
  std::filesystem::path previousFolder_;
  std::size_t logSkip_ = 0;
};

}  // namespace torve::linklib::testing
