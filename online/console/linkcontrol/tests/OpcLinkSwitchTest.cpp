// The link switch over the OPC client modules themselves, with the main window as their window and
// a recording OPC client behind them.

#include <algorithm>

#include "LinkControlFixture.h"
#include "torve/common/Text.h"
#include "torve/link/RecordingOpcClient.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/OpcClientModule.h"

namespace torve::console::linkcontrol::testing {
namespace {

// Puts a real OpcClientModule between the link switch and the recording client. A test can turn
// the switch on the window, then compare what the module holds with the calls that reached the
// client. What the client is to answer is set first, then StartOver builds the module, then Switch
// runs it.
class OpcLinkSwitchTest : public LinkControlFixture {
 protected:
  // Fills the link settings before WriteInterfaceFile saves them, and last records the Yes to the
  // OFF to ON question that Switch brings up. A test's own expected boxes come after this call, so
  // they stand in the order of their appearance.
  void StartOver(const processlink::OpcModuleTraits& traits, const std::string& program) {
    module.emplace(traits, client, S(), [this]() -> processlink::OpcLinkWindow& { return W(); });
    // Both OPC pointers lead to the same module, so the setup is the same whichever link program a
    // test names.
    plant.WtOpc = plant.RtpOpc = &*module;
    PutController("PU01");
    Start("PU01", {"\"PU01\",0,0,1,60"});
    plant.Config.LinkProgram = program;
    plant.Config.LinkServer1 = "SRV";
    plant.Config.LinkTopic = "GROUP.HOST";
    plant.Config.MasterSwitchTag = "MASTER";
    plant.Config.WatchdogTag = "WATCHDOG";
    ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
    ExpectQuestion("OFF", "ON", ui::Answer::Yes);
  }
  // Counts by the start of the recorded call, and the bracket belongs in the prefix: "AddItem("
  // does not match a call of "AddItems(", while "AddItem" would match both.
  int Calls(const std::string& prefix) const {
    return static_cast<int>(std::ranges::count_if(
        client.Calls(), [&](const std::string& call) { return call.starts_with(prefix); }));
  }

  // Declared ahead of the module that works through it, so it is destroyed after the module.
  link::testing::RecordingOpcClient client;
  // Empty until StartOver, because the traits differ from test to test.
  std::optional<processlink::OpcClientModule> module;
};

TEST_F(OpcLinkSwitchTest, AConnectedModuleGetsEveryItemAndTheLinkSwitchesOn) {
  client.SetServerNames({"SRV"});
  StartOver(processlink::WtOpcTraits, "TORVEOPC");
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Calls("Connect("), 1);
  // Read and write items share one numbering from 1, so the loop runs to the sum of both counts.
  const int items = plant.Counts.ReadCount + plant.Counts.WriteCount;
  EXPECT_EQ(module->ReadItemCount(), plant.Counts.ReadCount);
  EXPECT_EQ(module->WriteItemCount(), plant.Counts.WriteCount);
  int named = 0;
  for (int i = 1; i <= items; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const bool blank = common::TrimRight(plant.LinkTagList[at]).empty();
    named += blank ? 0 : 1;
    // An item without a tag name keeps its place in the list but holds the blank handle of the
    // traits, while a named one must have a positive handle.
    if (blank) {
      EXPECT_EQ(plant.OpcItemHandles[at], processlink::WtOpcTraits.blankHandle) << i;
    } else {
      EXPECT_GT(plant.OpcItemHandles[at], 0) << plant.LinkTagList[at];
    }
  }
  // Without this, a tag list of nothing but blanks would pass the loop above.
  EXPECT_GE(named, 2);
  // Every item in one call to the client, which splits it only as the server's limits say.
  EXPECT_EQ(Calls("AddItems("), 1);
  // Blank items are left out of the found counts, so the two together equal the named items and
  // not the size of the list.
  EXPECT_EQ(control.ReadItemsFound + control.WriteItemsFound, named);
  ASSERT_GT(W().lstLinkMsg.ListCount(), 0);
  EXPECT_NE(W().lstLinkMsg.List(0).find(": OPCEnum Server Check For"), std::string::npos);
  EXPECT_EQ(S().LinkControl.Switch(1), "ON");
  EXPECT_TRUE(W().LinkStatus.Checked());
}

// The module's own box, then the switch's: the link is not switched on over no connection.
TEST_F(OpcLinkSwitchTest, AnRtpLinkWithoutServersStaysOff) {
  client.SetServerNames({});
  StartOver(processlink::RtpOpcTraits, "RTPOPC");
  env.dialogs.ExpectMessage({online::OnlineTitle, "RTP OPCClient - No OPC Server Names Found",
                             ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage({online::OnlineTitle, "Unable to Start Communication via RTPOPC",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(Calls("Connect("), 0);
  EXPECT_EQ(Calls("AddItem("), 0);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_FALSE(W().LinkStatus.Checked());
  EXPECT_TRUE(W().frameLink.Visible());
}

// A connect that fails, for no reason given or refused by the server's security with its reason.
struct Refused {
  const char* name;
  const char* connectError;  // what the client says of the failed connect
  // When the client gives a reason, this is "Error: ", the server name and that reason, as in
  // "Error: SRV user name or password refused".
  const char* error;         // the module's box and last line
};

// GoogleTest finds this function by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const Refused& refused, std::ostream* out) {
  *out << refused.name;
}

class RefusedLinkSwitchTest : public OpcLinkSwitchTest,
                              public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedLinkSwitchTest, LeavesTheLinkOffWithTheModulesLines) {
  client.SetServerNames({"SRV"});
  client.Fail("Connect", 3);
  client.SetConnectError(GetParam().connectError);
  StartOver(processlink::WtOpcTraits, "TORVEOPC");
  const std::string error = GetParam().error;
  env.dialogs.ExpectMessage({online::OnlineTitle, error, ui::Icon::Stop, ui::Buttons::OK});
  env.dialogs.ExpectMessage({online::OnlineTitle, "Unable to Start Communication via TORVEOPC",
                             ui::Icon::Stop, ui::Buttons::OK});
  Switch();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // One turn of the switch makes three attempts to connect before the module gives up.
  EXPECT_EQ(Calls("Connect("), 3);
  ASSERT_GT(W().lstLinkMsg.ListCount(), 0);
  // The same text must end the link messages as stood in the module's box, so it can still be read
  // after the box is closed.
  EXPECT_EQ(W().lstLinkMsg.List(W().lstLinkMsg.ListCount() - 1), error);
  EXPECT_EQ(Calls("AddItem("), 0);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  EXPECT_FALSE(W().LinkStatus.Checked());
}

// The last argument names each case, which gives test names ending in "/PasswordRefused" and the
// like. GoogleTest needs these names to be unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Connects, RefusedLinkSwitchTest,
    ::testing::Values(Refused{"NotConnecting", "", "Error: SRV Server Not Connecting"},
                      Refused{"PasswordRefused", "user name or password refused",
                              "Error: SRV user name or password refused"},
                      Refused{"CertificateNotTrusted",
                              "certificate not trusted 0B0502EE3F0FB6C26DF8",
                              "Error: SRV certificate not trusted 0B0502EE3F0FB6C26DF8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::linkcontrol::testing
