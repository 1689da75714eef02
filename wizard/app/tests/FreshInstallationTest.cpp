// A fresh installation clones a controller: the wizard finds the shipped template SHELL among the
// installed files, clones it under new names by keys, and the clone's link set-up goes online with
// it, where the online program reads it whole under the new names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "torve/common/Text.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/OnlineState.h"
#include "torve/online/TagModelFiles.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/LinkState.h"
#include "torve/wizard/TemplateScreen.h"
#include "torve/wizard/WizardState.h"
#include "torve/workbench/OnlineTransfers.h"

namespace torve::wizard {
namespace {

namespace stdfs = std::filesystem;
using namespace forms::testing;

TEST(FreshInstallation, ClonesTheShippedTemplateWhoseLinkSetUpGoesOnline) {
  TestEnvironment env{ui::WallTime{} + std::chrono::seconds(1778144703)};
  fs::testing::TempFolder folder;
  const stdfs::path offline = folder / "torve";
  const stdfs::path online = folder / "torveon";
  // The installed files, as the installation lays them out in the workbench's folder.
  stdfs::copy(TORVE_INSTALLED_FILES_DIR, offline, stdfs::copy_options::recursive);
  folder.Put("torve/torvedbs.tvx", "0\r\n'SHELL   '\r\n'SHELL   '\r\n");

  WizardState state;
  state.OfflineDir = offline;
  TemplateScreen screen{state};
  screen.Show();
  ASSERT_EQ(screen.templateList.ListCount(), 1);
  EXPECT_EQ(screen.templateList.List(0), "SHELL");
  screen.templateList.SetFocus();
  Key(screen, forms::key::Return);
  ASSERT_EQ(screen.TemplateName(), "SHELL");
  // The first MV FIC100 is renamed FIC101 through the keys.
  screen.mvGrid.SetFocus();
  screen.mvGrid.SetRow(1);
  screen.mvGrid.SetCol(3);
  ASSERT_EQ(common::TrimRight(screen.mvGrid.TextMatrix(1, 1)), "FIC100");
  env.dialogs.ExpectInput("Enter New Tag Name", "FIC101");
  Key(screen, forms::key::Return);
  Type(screen.controllerNameBox, "COLUMN");
  ChooseMenu(screen.mnuSave);
  ASSERT_FALSE(screen.UnsavedChanges());
  ASSERT_TRUE(stdfs::exists(offline / "COLUMN" / "COLUMN.tvf"));

  stdfs::create_directories(online);
  env.dialogs.ExpectMessageText("Transfer OFFLINE Files To ONLINE", ui::Answer::Yes);
  env.dialogs.ExpectMessageText((online / "COLUMN").string() + " Directory Created");
  env.dialogs.ExpectMessageText("Interface File COLUMN.tvf (Link Set-Up) Copied To ONLINE");
  workbench::TransferToOnline(env.dialogs, offline, online, "COLUMN");
  EXPECT_TRUE(env.dialogs.AllAnswered());

  online::OnlineState onlineState;
  {
    auto values = onlineState.StartUp();
    values.OnlineDir = online;
    onlineState.TakeStartUp(values);
  }
  onlineState.Queue.HoldEntries("COLUMN", {{.QueueName = common::FixedWidth("COLUMN", 8)}});
  onlineState.Queue.SelectEntry(1);
  onlineState.Display.Load(online::MakeContext(online, "COLUMN", 1));
  online::ReadDisplayedTags(onlineState);
  ASSERT_EQ(common::TrimRight(onlineState.Displayed().Tags.InputNames[1]), "FIC101");
  processlink::LinkState link;
  EXPECT_TRUE(processlink::ReadInterfaceFile(onlineState, link));
  EXPECT_EQ(link.Config.LinkProgram, "TORVELNK");
  EXPECT_EQ(link.Config.MasterSwitchTag, "MASTER");
  EXPECT_EQ(link.Config.InputDcsTags[1][5], "FIC100.PV");
}

}  // namespace
}  // namespace torve::wizard
