/*
 * Puts the simulated plant behind a running OPC UA server and links the online program to it over
 * a signed and encrypted session. StartSecured works in a fixed order: the server must run before
 * the link's security files can be written from it, and the program must be built before its OPC
 * module can be wrapped in the recorder. From then on each virtual second begins with a real-time
 * wait for the setpoints last written, followed by a step of the bridge. The run helpers pace
 * virtual time against real time, in which the server answers.
 */
#include "SecuredOpcFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>
#include <variant>

#include "torve/common/Text.h"

namespace torve::console::testing {

std::optional<double> NumberOf(const processlink::OpcValue& value) {
  if (const auto* n = std::get_if<float>(&value)) return *n;
  if (const auto* n = std::get_if<double>(&value)) return *n;
  if (const auto* n = std::get_if<std::int16_t>(&value)) return *n;
  return std::nullopt;
}

void SecuredOpcFixture::StartSecured(
    const std::string& kind, const std::function<void(processlink::DcsTagConfig&)>& adjust) {
  SplitPlantTags(kind);
  for (const std::string& tag : allTags) {
    // Checked against the growing list, so a tag that allTags holds twice is still served once.
    if (std::ranges::none_of(serverOptions.tags,
                             [&](const auto& given) { return given.name == tag; }))
      serverOptions.tags.push_back({tag, "Double"});
  }
  serverOptions.policies = {"Basic256Sha256"};
  serverOptions.modes = {"SignAndEncrypt"};
  serverOptions.users = {{kLinkUser, kLinkPassword}};
  serverOptions.anonymous = false;
  server = std::make_unique<link::testing::TestServer>(serverFolder.path(), serverOptions);
  // A failed assertion leaves this function alone, with recorder and bridge still null, so a
  // caller has to check for a fatal failure before running on.
  ASSERT_TRUE(server->Started()) << server->Output();
  SecureTheLink();
  Build(kind, [&](processlink::DcsTagConfig& c) {
    c.InterfaceKind = "OPC";
    c.LinkServer1 = serverOptions.applicationName;
    c.LinkTopic = "SHELL." + server->Computer();
    if (adjust) adjust(c);
  });
  processlink::OpcModule& module =
      kind == "TORVEOPC" ? static_cast<processlink::OpcModule&>(parts->wtOpc) : parts->rtpOpc;
  recorder = std::make_unique<WriteRecordingModule>(module, env.clock);
  // Both module pointers get the recorder, so the link's calls are recorded whichever kind was
  // built.
  parts->link.WtOpc = parts->link.RtpOpc = recorder.get();
  ConnectBridge();
}

void SecuredOpcFixture::ConnectBridge() {
  // The new bridge is made before the old one is destroyed, so for a moment both exist.
  bridge = std::make_unique<OpcPlantBridge>(server->Endpoint(), *plant, env.clock, readTags,
                                            writtenTags, link::LoadUaSecurity(onlineDir));
  ASSERT_TRUE(bridge->Ready());
  // The lambda looks up the bridge member at each call, so a later bridge is stepped without
  // further wiring.
  beforeEachSecond = [this] {
    AwaitLastWrite();
    bridge->Step();
  };
}

// The online folder's OPC UA settings: the server (by its name for the link, by its endpoint for
// the bridge) is reached as the user, its certificate trusted.
void SecuredOpcFixture::SecureTheLink() {
  std::filesystem::create_directories(Pki() / "trusted" / "certs");
  std::filesystem::create_directories(Pki() / "private");
  // copy_file throws if the target exists, so this runs once for an online folder.
  std::filesystem::copy_file(serverFolder.path() / "pki" / "own" / "certs" / "test_server.pem",
                             Pki() / "trusted" / "certs" / "test_server.pem");
  std::ofstream settings(onlineDir / "OpcSecurity.ini");
  std::ofstream passwords(Pki() / "private" / "OpcPasswords");
  ::chmod((Pki() / "private" / "OpcPasswords").c_str(), 0600);
  // The stream has already created the password file, so its mode is narrowed before a password is
  // written.
  for (const std::string& name : {serverOptions.applicationName, server->Endpoint()}) {
    settings << "[" << name << "]\nPolicy=Basic256Sha256\nMode=SignAndEncrypt\nUser=" << kLinkUser
             << "\n";
    passwords << name << "\t" << kLinkPassword << "\n";
  }
}

// Written values travel unconfirmed and the test's clock runs far ahead of the wall's: before the
// plant's next second, wait (at most 2 s) until the server holds each MV's last setpoint.
void SecuredOpcFixture::AwaitLastWrite() {
  // With no list written yet both counts are 0, so back() below is not reached on an empty vector.
  if (recorder->lists.size() == listsAwaited_) return;
  listsAwaited_ = recorder->lists.size();
  const auto& values = recorder->lists.back().values;
  for (int i = 1; i <= shell.Tags.NumMV; ++i) {
    const std::string tag = MvName(i) + ".SP";
    const std::size_t slot = WriteSlot(tag);
    const std::optional<double> value =
        slot < values.size() ? NumberOf(values[slot]) : std::nullopt;
    if (!value) continue;
    // The deadline starts afresh for each MV, and passing it fails nothing: the loop goes on to
    // the next one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (bridge->OnServer(tag) != value && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

void SecuredOpcFixture::SplitPlantTags(const std::string& kind) {
  PlantServerTags tags = ServerTagsOf(onlineDir, kind, LinkPeriod);
  allTags = tags.all;
  // readTags takes the whole list, written tags included; allTags needs its copy first, as the
  // move gives the list away.
  readTags = std::move(tags.all);
  writtenTags = std::move(tags.written);
}

std::size_t SecuredOpcFixture::WriteSlot(const std::string& tag) const {
  const processlink::LinkState& link = parts->link;
  for (int n = 1; n <= link.Counts.WriteCount; ++n) {
    // Written tags follow the read ones in the list, both counted from 1: with 10 read tags, the
    // third written tag is at index 13 and its slot is 3.
    const auto at = static_cast<std::size_t>(link.Counts.ReadCount + n);
    if (common::TrimRight(link.LinkTagList[at]) == tag) return static_cast<std::size_t>(n);
  }
  ADD_FAILURE() << tag << " is not written";
  return 0;
}

bool SecuredOpcFixture::RunUntilValuesFlow(ui::WallTime since, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    Run(1);
    // The comparison is strict, so a reading taken at `since` itself does not count.
    if (S().LinkInput.Status(1) == 1 && parts->link.OpcLastRead > since) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void SecuredOpcFixture::StartControlling() {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  ASSERT_TRUE(RunUntilValuesFlow(env.clock.Now(), std::chrono::seconds(60)));
}

void SecuredOpcFixture::RunInRealTime(int seconds) {
  for (int s = 0; s < seconds; ++s) {
    // Fixed before the run, so the program's own work counts towards the second: after 300 ms of
    // work the sleep is 700 ms.
    const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    Run(1);
    std::this_thread::sleep_until(next);
  }
}

}  // namespace torve::console::testing
