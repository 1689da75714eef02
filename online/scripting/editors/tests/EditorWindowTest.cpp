// A script editor open over the main window while the controller runs: the editor is a window of
// the main window, kept in front of it; the main window stays usable and its status (the time,
// the last run, the next run) goes on with every pass of the cycles.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CycleFixture.h"
#include "torve/console/grids/GridTexts.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/OnlineQueue.h"
#include "torve/scripting/OnlineScripting.h"
#include "torve/textio/DateTime.h"

namespace torve::scripting {
namespace {

using namespace std::chrono_literals;

struct EditorCase {
  const char* name;
  forms::Menu console::OnlineMainWindow::*item;
  bool pre;
};

class EditorWindowTest : public console::testing::CycleFixture,
                         public ::testing::WithParamInterface<EditorCase> {
 protected:
  EditorWindowTest() {
    console::InstallCycles(hooks, solver);
    console::grids::InstallOperatorGrids(hooks);
    scripting.Install(hooks);
  }

  ScriptEditor& Editor() {
    if (GetParam().pre) return scripting.preEditor.Get();
    return scripting.postEditor.Get();
  }
  // The clock label for the time `ago` before the present.
  std::string TimeCaption(std::chrono::seconds ago = 0s) {
    return std::string(console::grids::TimePrefix) +
           textio::FormatTime(textio::LocalFields(env.clock.Now() - ago));
  }

  OnlineScripting scripting{program.state};
};

TEST_P(EditorWindowTest, TheMainWindowStaysUsableAndCurrentBehindTheEditor) {
  PutRunnable("PU01");
  Start("PU01", {"\"PU01\",0,0,0,20"});
  // The controller started in CONTROL, as the mode buttons ask for it.
  {
    common::QueueEntry line = S().Queue.Entry(1);
    line.QueueStartFlag = 1;
    line.QueuePredictFlag = 0;
    S().Queue.HoldEntry(1, line);
  }
  online::WriteOnlineQueue(S());
  env.Advance(30s);
  ASSERT_FALSE(S().QueueLastRun[1].empty());

  forms::testing::ChooseMenu(W().*GetParam().item);
  ScriptEditor& editor = Editor();
  ASSERT_TRUE(editor.Visible());
  EXPECT_TRUE(W().Enabled());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_EQ(editor.OwnedBy(), &W());

  const std::string lastRun = W().lastRunLabel.Caption();
  const std::string next = W().execLabel.Caption();
  env.Advance(90s);
  // Refreshed by the last link pass, less than a link period (20 s) ago.
  EXPECT_GE(W().operatorGrids.timeLabel.Caption(), TimeCaption(20s));
  EXPECT_NE(W().lastRunLabel.Caption(), lastRun);
  EXPECT_NE(W().execLabel.Caption(), next);

  // Closed, the editor leaves the main window brought up to date at once.
  EXPECT_TRUE(forms::testing::CloseByUser(editor));
  EXPECT_TRUE(W().Enabled());
  EXPECT_EQ(W().operatorGrids.timeLabel.Caption(), TimeCaption());
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EditorWindowTest,
    ::testing::Values(EditorCase{"PreProcess", &console::OnlineMainWindow::mnuPreProcess, true},
                      EditorCase{"PostProcess", &console::OnlineMainWindow::mnuPostProcess, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::scripting
