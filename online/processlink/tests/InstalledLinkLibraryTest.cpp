// The link tag list registered with the built libtorvelnk.so itself, as the online program does.

#include "LinkFixture.h"
#include "torve/processlink/InstalledLinkLibrary.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/LinkTagList.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"
#include "torve/textio/Lines.h"

namespace torve::processlink::testing {
namespace {

class InstalledLinkLibraryTest : public LinkFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loaded.Load()) << loaded.LoadError();
    link.Library = &installed;
  }

  // Tags of every attribute for n MVs, c CVs and d DVs, and `misc` misc tags.
  void Configure(int n, int c, int d, int misc = 0) {
    SetVariables(n, c, d);
    FillConfig();
    link.Config.MiscTagCount = misc;
    for (int m = 1; m <= misc; ++m)
      link.Config.MiscTagList[m] = "COL" + std::to_string(m) + ",TAG" + std::to_string(m) + ",W";
    BuildLinkTagNames(state.Displayed().Tags, link.Config);
  }

  linklib::LinkLibrary loaded{TORVELNK_FILE};
  InstalledLinkLibrary installed{loaded};
};

TEST(ProgramLinkLibraryTest, ALinkStateReachesTheLibraryInstalledBesideTheProgram) {
  const LinkState fresh;
  EXPECT_EQ(fresh.Library, &ProgramLinkLibrary());
}

TEST_F(InstalledLinkLibraryTest, ASmallControllersTagsAreAllTaken) {
  Configure(2, 3, 1);
  WriteLinkTagList(state, link);  // any refusal would show a message box the test does not expect
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_GT(link.RegisteredReadCount, 0);
  EXPECT_GT(link.RegisteredWriteCount, 0);
}

TEST_F(InstalledLinkLibraryTest, MoreTagsThanTheLibraryHoldsAreReportedNotRegistered) {
  Configure(30, 40, 10, MaxMiscTags);
  // 3009 tags: the library refuses the whole set at INITIALIZE, so its first tag is refused.
  ExpectBox(std::string(RegistrationFailedText) +
                "9\n\rThe link library refused tag index 0; 0 of 3009 tags registered",
            ui::Icon::Stop);
  WriteLinkTagList(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

TEST_F(InstalledLinkLibraryTest, AReadWithoutRunningCommunicationsMovesNothingAndAsksNothing) {
  Configure(2, 3, 1);
  WriteLinkTagList(state, link);
  temp.Put("online/torvedbs.que", textio::JoinLines({"0", "\"LINK1\"", "\"LINK1\",0,30,0,60"}));
  state.LinkControl.TurnOn(1);
  link.LinkValues.fill(5.0f);
  Read_DDEFile(state, link);
  // The library refuses the read while its communications are not running: its zeros are not
  // taken as a master switch of 0.
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.LinkValues[1], 5.0f);
  EXPECT_EQ(state.Queue.StartFlag(1), 0);
  state.RunSettings.ShowMode(1, "ON");
  WriteOutputs(state, link, 0);
  EXPECT_EQ(link.LinkWriteValues.size(), static_cast<std::size_t>(link.RegisteredWriteCount + 2));
}

}  // namespace
}  // namespace torve::processlink::testing
