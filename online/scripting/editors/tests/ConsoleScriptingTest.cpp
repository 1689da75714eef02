// The scripting in the main window: the start-up load with its messages and check marks, the
// execute switches, the editor items, and the scripts of a newly selected controller.
#include <gtest/gtest.h>

#include "ConsoleFixture.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/scripting/OnlineScripting.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/scripting/ScriptTexts.h"

namespace torve::scripting {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::CloseByUser;

// Each test puts its script files on disk first and starts the window afterwards, because the
// start-up load reads them from there. A file written after the start would go unnoticed until its
// controller is selected.
class ConsoleScripting : public console::testing::ConsoleFixture {
 protected:
  // Both controllers exist before a test begins, and the scripting is installed in the hooks
  // before Start, so the window already has its script steps when the start-up load runs.
  ConsoleScripting() {
    PutController("PU01");
    PutController("PU02");
    scripting.Install(hooks);
  }
  // The file name follows from the controller and the kind: "PU01" with Pre gives
  // online/PU01/PU01_Pre.scp. The date is fixed, and `on` goes into the status line.
  void PutScript(const std::string& name, ScriptKind kind, const std::string& text, bool on) {
    temp.Put(std::filesystem::path("online") / name /
                 (name + (kind == ScriptKind::Pre ? "_Pre.scp" : "_Post.scp")),
             ScriptFileBytes(kind, on, "2026/03/05 08:00:00", text));
  }
  // PU01 is the controller on display; PU02 is handed over as well so that a test can move to it.
  void StartPU01() { Start("PU01", {"\"PU01\",0,0,0,60", "\"PU02\",0,0,0,60"}); }

  // As a member of the derived fixture it is built after the base's program and destroyed before
  // it, so the state it is bound to outlives it.
  OnlineScripting scripting{program.state};
};

TEST_F(ConsoleScripting, AFailedLoadAtStartIsReportedAndItsSwitchAndMarkAreOff) {
  // The open bracket makes this text fail to load although its status says ON. The valid post
  // script shows that one failure does not keep the other from loading.
  PutScript("PU01", ScriptKind::Pre, "x = (", true);
  PutScript("PU01", ScriptKind::Post, "Call SET_SCRIPTKOUNTER(1, 7, e)", true);
  // The message appears inside the start, so it has to be expected before StartPU01.
  env.dialogs.ExpectMessage({online::OnlineTitle, console::PreScriptLoadErrorText,
                             ui::Icon::Exclamation, ui::Buttons::OK});
  StartPU01();
  // Flags and switches here use -1 for true and 0 for false.
  EXPECT_EQ(W().PreScriptLoadError, -1);
  EXPECT_EQ(S().Scripts.Pre().Enabled(), 0);
  EXPECT_EQ(S().Scripts.Pre().Text(), "");
  EXPECT_FALSE(W().mnuPreProcessExe.Checked());
  EXPECT_EQ(S().Scripts.Post().Enabled(), -1);
  EXPECT_TRUE(W().mnuPostProcessExe.Checked());
  // Nothing but the post script writes 7 to counter 1, so this proves that loading also ran it.
  EXPECT_EQ(scripting.runtime.scripts.Memory.ScriptCounters[1], 7);
}

TEST_F(ConsoleScripting, TheExecuteItemsToggleTheirSwitch) {
  PutScript("PU01", ScriptKind::Pre, "x = 1", true);
  StartPU01();
  ASSERT_TRUE(W().mnuPreProcessExe.Checked());
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, console::ScriptSwitchSaveText, ui::Icon::Information, ui::Buttons::OK});
  ChooseMenu(W().mnuPreProcessExe);
  EXPECT_FALSE(W().mnuPreProcessExe.Checked());
  EXPECT_EQ(S().Scripts.Pre().Enabled(), 0);
  // There is no post file for PU01, so this switch starts off and a single choice takes it from 0
  // to -1, the opposite way to the pre switch above.
  env.dialogs.ExpectMessageText(console::ScriptSwitchSaveText);
  ChooseMenu(W().mnuPostProcessExe);
  EXPECT_TRUE(W().mnuPostProcessExe.Checked());
  EXPECT_EQ(S().Scripts.Post().Enabled(), -1);
}

// The operator switches a script on with its execute item, edits it and saves it: the file's
// status line keeps the switch.
TEST_F(ConsoleScripting, AScriptSwitchedOnByItsItemIsSavedOn) {
  PutScript("PU01", ScriptKind::Pre, "x = 1", false);
  PutScript("PU01", ScriptKind::Post, "y = 1", false);
  StartPU01();
  const struct {
    forms::Menu& execute;
    forms::Menu& text;
    // A function rather than a reference, because the editor is fetched only after the text item
    // in the loop below has opened it.
    std::function<ScriptEditor&()> editor;
    const char* question;
    const char* saved;
    const char* file;
    const char* status;
  } scripts[] = {
      {W().mnuPreProcessExe, W().mnuPreProcess,
       [&]() -> ScriptEditor& { return scripting.preEditor.Get(); }, PreOverwriteQuestion,
       PreSavedText, "online/PU01/PU01_Pre.scp", "Status PreProcess = ON\r\n"},
      {W().mnuPostProcessExe, W().mnuPostProcess,
       [&]() -> ScriptEditor& { return scripting.postEditor.Get(); }, PostOverwriteQuestion,
       PostSavedText, "online/PU01/PU01_Post.scp", "Status PostProcess = ON\r\n"},
  };
  for (const auto& s : scripts) {
    env.dialogs.ExpectMessageText(console::ScriptSwitchSaveText);
    ChooseMenu(s.execute);
    EXPECT_TRUE(s.execute.Checked());
    ChooseMenu(s.text);
    ScriptEditor& editor = s.editor();
    // SAVE stops with a message unless the Accept box is ticked, so this click comes before it.
    forms::testing::Click(editor.chkAccept);
    editor.Pad().SetText("z = 2");
    env.dialogs.ExpectMessageText(std::string(s.question) + "\r\n" + ExecuteCheckText,
                                  ui::Answer::Yes);
    env.dialogs.ExpectMessageText(s.saved);
    forms::testing::Click(editor.cmdSave);
    // Searching backwards from position 0 can match only at the start of the file, so this tests
    // the first line and not a phrase somewhere in the script.
    EXPECT_EQ(temp.Get(s.file).rfind(s.status, 0), 0u) << temp.Get(s.file);
    EXPECT_TRUE(s.execute.Checked());
    EXPECT_TRUE(CloseByUser(editor));
  }
  EXPECT_EQ(S().Scripts.Pre().Enabled(), -1);
  EXPECT_EQ(S().Scripts.Post().Enabled(), -1);
}

// The operator flips a script's switch with its execute item and, as the program asks, saves the
// script without editing it: SAVE writes the switch, and a second SAVE has nothing new.
struct SwitchCase {
  // Becomes the test's suffix and tells the state after the flip: "PreOn" starts from a file that
  // is off.
  const char* name;
  ScriptKind kind;
  bool savedOn;  // the switch in the file before the item flips it
};

class ConsoleScriptSwitch : public ConsoleScripting,
                            public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ConsoleScriptSwitch, SaveAloneWritesTheFlippedSwitch) {
  const SwitchCase& c = GetParam();
  const bool pre = c.kind == ScriptKind::Pre;
  PutScript("PU01", c.kind, "x = 1", c.savedOn);
  StartPU01();
  env.dialogs.ExpectMessageText(console::ScriptSwitchSaveText);
  ChooseMenu(pre ? W().mnuPreProcessExe : W().mnuPostProcessExe);
  ChooseMenu(pre ? W().mnuPreProcess : W().mnuPostProcess);
  // The two editors are different classes, so one branch is cast to the shared base to give the
  // conditional expression a common type.
  ScriptEditor& editor =
      pre ? static_cast<ScriptEditor&>(scripting.preEditor.Get()) : scripting.postEditor.Get();
  forms::testing::Click(editor.chkAccept);
  env.dialogs.ExpectMessageText(
      std::string(pre ? PreOverwriteQuestion : PostOverwriteQuestion) + "\r\n" + ExecuteCheckText,
      ui::Answer::Yes);
  env.dialogs.ExpectMessageText(pre ? PreSavedText : PostSavedText);
  forms::testing::Click(editor.cmdSave);
  const std::string file = pre ? "online/PU01/PU01_Pre.scp" : "online/PU01/PU01_Post.scp";
  // The expected status is the opposite of the saved one: for "PreOn" savedOn is false, so the
  // file must begin with "Status PreProcess = ON".
  const std::string status = StatusPhrase(c.kind, !c.savedOn) + "\r\n";
  EXPECT_EQ(temp.Get(file).rfind(status, 0), 0u) << temp.Get(file);
  // The pad was never edited, so the script text must come through the save unchanged.
  EXPECT_NE(temp.Get(file).find("x = 1"), std::string::npos) << temp.Get(file);

  // The first save brought the file in line with the switch. With neither text nor switch
  // differing, SAVE now reports no changes and asks nothing.
  env.dialogs.ExpectMessageText(NoChangesText);
  forms::testing::Click(editor.cmdSave);
  EXPECT_TRUE(CloseByUser(editor));
}

INSTANTIATE_TEST_SUITE_P(Switches, ConsoleScriptSwitch,
                         ::testing::Values(SwitchCase{"PreOn", ScriptKind::Pre, false},
                                           SwitchCase{"PreOff", ScriptKind::Pre, true},
                                           SwitchCase{"PostOn", ScriptKind::Post, false},
                                           SwitchCase{"PostOff", ScriptKind::Post, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor is a window of the main window, kept in front of it; the main window stays usable
// and no dialog flag holds its refresh.
TEST_F(ConsoleScripting, AnEditorItemOpensTheEditorInFrontOfTheWindowWhichStaysUsable) {
  StartPU01();
  ChooseMenu(W().mnuPostProcess);
  PostProcessScriptEditor& editor = scripting.postEditor.Get();
  ASSERT_TRUE(editor.Visible());
  EXPECT_EQ(editor.OwnedBy(), &W());
  EXPECT_TRUE(W().Enabled());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  EXPECT_TRUE(CloseByUser(editor));
  // The editor object is still there after the close, so its owner can be read; closing must have
  // released it from the main window.
  EXPECT_EQ(editor.OwnedBy(), nullptr);
  EXPECT_TRUE(W().Enabled());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(ConsoleScripting, TheDisplayPassRunsThePreScriptAndTheGridsSeeItsWords) {
  PutScript("PU01", ScriptKind::Pre,
            "Call SET_SCRIPTFLAG(1, 1, e)\r\nCall SET_SCRIPTKOUNTER(1, 5, e)\r\n"
            "Call SET_SCRIPTBUFFER(1, 2.5, e)",
            true);
  StartPU01();
  // Both hooks are called directly below, so the test ends here if Install left one unset.
  ASSERT_TRUE(hooks.PreScriptStep);
  ASSERT_TRUE(hooks.ScriptWordAt);
  // Loading ran the script once; the pass's run writes the words again.
  scripting.runtime.scripts.Memory = {};
  EXPECT_EQ(hooks.ScriptWordAt(1).counter, 0);
  hooks.PreScriptStep(W());
  const console::ScriptWord word = hooks.ScriptWordAt(1);
  EXPECT_TRUE(word.flag);
  EXPECT_EQ(word.counter, 5);
  // 2.5 has an exact float value, so plain equality is sound.
  EXPECT_EQ(word.buffer, 2.5f);
  // The script writes word 1 only; its neighbour must stay clear.
  EXPECT_EQ(hooks.ScriptWordAt(2).counter, 0);
  // Words outside the memory read as clear.
  EXPECT_EQ(hooks.ScriptWordAt(0).counter, 0);
  EXPECT_EQ(hooks.ScriptWordAt(ScriptMemorySize + 1).counter, 0);
}

TEST_F(ConsoleScripting, AnotherControllerBringsItsOwnScriptsAndSavesGoToItsFile) {
  PutScript("PU01", ScriptKind::Pre, "Call SET_SCRIPTBUFFER(1, 1, e)", true);
  PutScript("PU02", ScriptKind::Pre, "Call SET_SCRIPTBUFFER(2, 2, e)", false);
  StartPU01();
  // Leaves a started mark behind, so that the check of Started() further down shows that the
  // change of controller clears it.
  S().Scripts.Pre().MarkStarted();  // a failed run of PU01's script
  W().controllerList.AddItem("PU01     OFF");
  W().controllerList.AddItem("PU02     OFF");
  // Finds the entry by its leading name, whatever its position in the list; -1 means it is absent
  // and stops the test before the selection.
  const int entry = [&] {
    for (int i = 0; i < W().controllerList.ListCount(); ++i) {
      if (W().controllerList.List(i).rfind("PU02", 0) == 0) return i;
    }
    return -1;
  }();
  ASSERT_GE(entry, 0);
  forms::testing::Select(W().controllerList, entry);
  EXPECT_EQ(S().Scripts.Pre().Text(), "Call SET_SCRIPTBUFFER(2, 2, e)");
  // PU02's script is switched off in its file, yet buffer 2 holds its value: loading runs the
  // script once whatever the switch says.
  EXPECT_EQ(scripting.runtime.scripts.Memory.ScriptBuffers[2], 2.0f);
  EXPECT_EQ(S().Scripts.Pre().Enabled(), 0);
  EXPECT_FALSE(W().mnuPreProcessExe.Checked());
  EXPECT_EQ(S().Scripts.Pre().Started(), 0);
  // The pre-process editor now saves into PU02's file.
  ChooseMenu(W().mnuPreProcess);
  PreProcessScriptEditor& editor = scripting.preEditor.Get();
  forms::testing::Click(editor.chkAccept);
  editor.txtPreProcess.SetText("Call SET_SCRIPTBUFFER(3, 3, e)");
  env.dialogs.ExpectMessageText(std::string(PreOverwriteQuestion) + "\r\n" + ExecuteCheckText,
                                ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PreSavedText);
  forms::testing::Click(editor.cmdSave);
  EXPECT_NE(temp.Get("online/PU02/PU02_Pre.scp").find("SET_SCRIPTBUFFER(3, 3, e)"),
            std::string::npos);
  // The other half of the check: the save must not have reached the file of the controller shown
  // before.
  EXPECT_NE(temp.Get("online/PU01/PU01_Pre.scp").find("SET_SCRIPTBUFFER(1, 1, e)"),
            std::string::npos);
}

}  // namespace
}  // namespace torve::scripting
