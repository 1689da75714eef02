// OPC mode against the node-opcua test server: items, values arriving through the host, writes
// by the last value's type, the stop, and a server that dies.

#include "Eventually.h"
#include "LinkFixture.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"

namespace torve::linklib::testing {
namespace {

using link::OpcVariant;
using link::VariantType;
using link::testing::Eventually;
using link::testing::TestServer;

class OpcServer : public LinkFixture {
 protected:
  // Starts the server and the library's link; false (with the test skipped or failed) when the
  // server cannot run.
  bool Start() {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) {
      [&] { GTEST_SKIP() << why; }();
      return false;
    }
    link::testing::TestServerOptions options;
    options.tags = {{"R1", "Double"}, {"R2", "Int32"}, {"W1", "Int32"}, {"W2", "Int16"}};
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    EXPECT_TRUE(server->Started()) << server->Output();
    if (!server->Started()) return false;
    Make(std::make_unique<link::UaOpcClient>());
    EXPECT_EQ(Init(4, 2, -1, server->Endpoint().c_str(), "", "DMC", ""), 1);
    AddTags({"R1", "R2", "R1", "NOPE", "W1", "W2"});
    StartLogging();
    EXPECT_EQ(core->StartCommunications(), 1);
    plantConnection = plant.Connect("", server->Endpoint());
    std::int32_t rate = 100;
    plantGroup = plant.AddGroup(plantConnection, "PLANT", rate);
    return plantGroup > 0;
  }

  // Waits, running the host's events, until the condition holds.
  bool Arrives(const std::function<bool()>& condition) {
    return Eventually([&] {
      clock.ProcessEvents();
      return condition();
    });
  }

  void PlantWrites(const std::string& tag, const OpcVariant& value) {
    plant.WriteItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag),
                    value);
  }
  OpcVariant PlantReads(const std::string& tag) {
    return plant
        .ReadItem(plantConnection, plantGroup, plant.AddItem(plantConnection, plantGroup, tag))
        .value;
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  link::UaOpcClient plant;
  link::Handle plantConnection = link::kFailed;
  link::Handle plantGroup = link::kFailed;
};

TEST_F(OpcServer, ValuesArriveWritesFollowTheTypeAndADeadServerIsNoLink) {
  if (!Start()) return;
  const std::vector<std::string> started = LoggedTexts();
  EXPECT_NE(std::find(started.begin(), started.end(), "Invalid Tag Handle: NOPE"), started.end());
  EXPECT_EQ(core->Tag(0).OpcItem, core->Tag(2).OpcItem);
  EXPECT_TRUE(Arrives([&] { return core->Tag(5).Updated == 1; }));

  PlantWrites("R1", OpcVariant::Double(3.5));
  PlantWrites("R2", OpcVariant::Signed(VariantType::I4, 42));
  EXPECT_TRUE(Arrives([&] { return core->Tag(2).Value == 3.5f && core->Tag(1).Value == 42.0f; }));
  float values[4] = {};
  EXPECT_EQ(core->ReadValueList(values), 1);
  EXPECT_EQ(values[0], 3.5f);

  const float written[2] = {12.7f, -3.7f};
  EXPECT_EQ(core->WriteValueList(written), 1);
  EXPECT_TRUE(Eventually([&] {
    return PlantReads("W1") == OpcVariant::Signed(VariantType::I4, 12) &&
           PlantReads("W2") == OpcVariant::Signed(VariantType::I2, -3);
  }));
  StartLogging();
  EXPECT_EQ(core->WriteValue("NOPE", 1.0f), 1);
  EXPECT_EQ(LoggedTexts(),
            (std::vector<std::string>{"Unknown or Unsupported OPC Type", "Value Not Written"}));

  server->Kill();
  EXPECT_TRUE(Arrives([&] { return core->ReadValueList(values) == 0; }));
  Pump(5000);
  const std::vector<std::string> texts = LoggedTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Bad Data From Server"), texts.end());
  core->StopCommunications();
  core->StopCommunications();
  EXPECT_FALSE(core->State().Initialised);
}

}  // namespace
}  // namespace torve::linklib::testing
