// The read pass over each OPC client module with the plant's OPC UA test server behind it: the
// server's values reach the link, and with the server gone the link status drops and nothing is
// mapped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Eventually.h"
#include "OpcModuleDoubles.h"
#include "PlantSession.h"
#include "RuntimeFixture.h"
#include "TestServer.h"
#include "torve/link/UaOpcClient.h"
#include "torve/processlink/LinkTagList.h"
#include "torve/processlink/OpcClientModule.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink::testing {
namespace {

using link::OpcVariant;
using link::testing::Eventually;
using link::testing::TestServer;

// Runs one end-to-end scenario for each pairing of a link program name with its module traits. The
// fixture writes the link's tag list, serves the first two read tags from it and installs one
// module in the link. The test then adds the items, lets a separate plant session write values,
// and polls the read pass until they arrive. Killing the server afterwards checks a single failing
// pass.
struct OpcLinkKind {
  const char* program;
  OpcModuleTraits traits;
};

class OpcLinkServerTest : public RuntimeFixture, public ::testing::WithParamInterface<OpcLinkKind> {
 protected:
  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    link.Config.LinkProgram = GetParam().program;
    WriteLinkTagList(state, link);
    ASSERT_GE(link.Counts.ReadCount, 2);
    // The served names come from the list itself, so the list must be written before the server
    // options are filled; entries count from 1.
    first = link.LinkTagList[1];
    second = link.LinkTagList[2];
    link::testing::TestServerOptions options;
    options.tags = {{first, "Double"}, {second, "Int16"}};
    server = std::make_unique<TestServer>(serverFolder.path(), options);
    ASSERT_TRUE(server->Started()) << server->Output();
    PutQueue({"\"LINK1\",0,30,1,60"});
    // Both module slots point at the same object, so the pass reaches it whichever slot it uses.
    link.WtOpc = link.RtpOpc = &module;
  }

  // Connects the module and adds every read item of the link tag list.
  void SwitchOn() {
    module.Connect("TorveTestServer", "GRP." + server->Computer(), "TORVEON");
    ASSERT_GT(module.GroupHandle(), 0) << ::testing::PrintToString(window.lines);
    for (int i = 1; i <= link.Counts.ReadCount; ++i)
      link.OpcItemHandles[i] = module.AddReadItem(link.LinkTagList[i]);
    // Only the first two tags are on the server, so later handles are left unchecked.
    ASSERT_GT(link.OpcItemHandles[1], 0);
    ASSERT_GT(link.OpcItemHandles[2], 0);
  }

  fs::testing::TempFolder serverFolder;
  std::unique_ptr<TestServer> server;
  std::string first, second;
  link::UaOpcClient client;
  RecordingLinkWindow window;
  // Declared last, so it is built after the client and window it is given and destroyed before
  // them.
  OpcClientModule module{GetParam().traits, client, state, window.Source()};
};

TEST_P(OpcLinkServerTest, TheServersValuesAreMappedUntilItIsKilledThenTheLinkIsDown) {
  SwitchOn();
  PlantSession plant(server->Endpoint(), {first, second});
  ASSERT_TRUE(plant.Ready());
  plant.Write(first, OpcVariant::Double(4.5));
  plant.Write(second, OpcVariant::Signed(link::VariantType::I2, -3));
  // Repeats whole passes, since the plant's writes may not have reached the module at the first
  // one; 4.5 and -3 are exact as floats, so == holds.
  EXPECT_TRUE(Eventually([&] {
    Read_DDEFile(state, link);
    return state.LinkInput.Status(1) == 1 && link.LinkValues[1] == 4.5f &&
           link.LinkValues[2] == -3.0f;
  }));

  server->Kill();
  // 9 differs from both served values, so a stale 4.5 or -3 mapped by the failed pass would show.
  link.LinkValues.fill(9.0f);
  const ui::WallTime lastRead = link.OpcLastRead;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.LinkValues[1], 9.0f);
  EXPECT_EQ(link.LinkValues[2], 9.0f);
  EXPECT_EQ(link.LinkValues[3], 9.0f);
  EXPECT_EQ(link.OpcLastRead, lastRead);
}

INSTANTIATE_TEST_SUITE_P(Modules, OpcLinkServerTest,
                         ::testing::Values(OpcLinkKind{"TORVEOPC", WtOpcTraits},
                                           OpcLinkKind{"RTPOPC", RtpOpcTraits}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace torve::processlink::testing
