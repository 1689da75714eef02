// The two script editors on PU01 (2 MVs, 3 CVs, 1 DV): opening, the call list, insertion, SAVE
// with its questions, REVERT, HELP and closing.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "torve/forms/testing/Harness.h"
#include "torve/fs/Files.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/scripting/ScriptEditor.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/scripting/ScriptTexts.h"
#include "torve/textio/Lines.h"

namespace torve::scripting {
namespace {

using forms::testing::Click;
using forms::testing::CloseByUser;
using forms::testing::DblClickEntry;
using forms::testing::Type;

// Creating the folder is harmless when it already exists, so each test that takes a picture can
// call this without regard to order.
std::filesystem::path ScreenshotFolder() {
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  return TORVE_SCREENSHOT_DIR;
}

// The fixture owns the editors, so the references handed out by OpenPre and OpenPost stay good
// until the test ends or the same opener is called again. What an editor reports to its host is
// kept in `marks` and `closed`.
class ScriptEditorTest : public testing::ScriptFixture {
 protected:
  // The pre script is saved on with two lines, the post script off with one; the expected files
  // and texts below build on these values. Both are loaded, so each editor opens on a script that
  // already has an engine.
  ScriptEditorTest() {
    PutScript(ScriptKind::Pre, "x = 1\r\ny = 2", true);
    PutScript(ScriptKind::Post, "z = 3", false);
    LoadPreScript(runtime);
    LoadPostScript(runtime);
  }
  // Stands in for the main window: each execute mark is recorded in order, and each completed
  // close is counted.
  EditorHost Host() {
    EditorHost host;
    host.SetExecuteMark = [this](bool on) { marks.push_back(on); };
    host.Closed = [this] { ++closed; };
    return host;
  }
  PreProcessScriptEditor& OpenPre() {
    pre = std::make_unique<PreProcessScriptEditor>(runtime, Host());
    pre->Show();
    return *pre;
  }
  PostProcessScriptEditor& OpenPost() {
    post = std::make_unique<PostProcessScriptEditor>(runtime, Host());
    post->Show();
    return *post;
  }
  std::vector<std::string> PreFileLines() const {
    return textio::SplitLines(ScriptFileBytes(ScriptKind::Pre));
  }
  // Call this before the click or close that raises the question, since the answer must be ready
  // by then. Title, icon and buttons are checked along with the text.
  void ExpectQuestion(ScriptKind kind, ui::Answer answer) {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle,
         std::string(kind == ScriptKind::Pre ? PreOverwriteQuestion : PostOverwriteQuestion) +
             "\r\n" + ExecuteCheckText,
         ui::Icon::Exclamation, ui::Buttons::YesNo},
        answer);
  }
  // Setting the pad's text also sets PadChanged. A test that needs an unchanged pad after it
  // clears the flag itself.
  void Replace(ScriptEditor& editor, const std::string& text) { editor.Pad().SetText(text); }

  std::unique_ptr<PreProcessScriptEditor> pre;
  std::unique_ptr<PostProcessScriptEditor> post;
  // One entry for each load that a save makes, so its length also tells how many loads there were.
  std::vector<bool> marks;
  int closed = 0;
};

TEST_F(ScriptEditorTest, OpeningShowsTheLoadedScriptTheUsageAndAllCalls) {
  state.Scripts.Pre().SetText("loaded\r\ntext");  // the engine's text, not the file's
  PreProcessScriptEditor& editor = OpenPre();
  EXPECT_EQ(editor.Caption(), "TORVE - PreProcess Script");
  // The script keeps CR LF between lines while the pad shows a bare LF, so "loaded\r\ntext" reads
  // back as "loaded\ntext".
  EXPECT_EQ(editor.txtPreProcess.Text(), "loaded\ntext");
  // This hidden box holds the last saved text, which REVERT puts back and which a rejected save
  // falls back on.
  EXPECT_EQ(editor.txt2.Text(), "loaded\ntext");
  EXPECT_FALSE(editor.txt2.Visible());
  EXPECT_FALSE(editor.allCallsList.Visible());
  EXPECT_FALSE(editor.PadChanged);
  EXPECT_EQ(editor.chkAccept.Value(), 0);
  ASSERT_EQ(editor.usageList.ListCount(), 5);
  EXPECT_EQ(editor.usageList.List(0), "Usage:");
  EXPECT_EQ(editor.usageList.List(4), " errcode = 0 implies no error");
  EXPECT_TRUE(editor.optScriptAll.Value());
  // The hidden list holds the calls of all categories; the visible one matches it because "All" is
  // selected at opening.
  EXPECT_EQ(editor.allCallsList.ListCount(), 93);
  EXPECT_EQ(editor.callList.ListCount(), 93);
  EXPECT_EQ(editor.cmdHelp.Caption(), "HELP");
  EXPECT_EQ(editor.liabilityLabel.Caption(), LiabilityText);
  EXPECT_TRUE(forms::testing::SavePng(editor, ScreenshotFolder() / "script-preprocess.png"));
}

// `option` is compared with the control's Name, and `count` is the exact number of calls listed
// once that option is selected.
struct CategoryCase {
  ScriptKind kind;
  const char* option;
  int count;
  const char* sample;  // an entry the category lists
};

class EditorCategories : public ScriptEditorTest,
                         public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(EditorCategories, ListTheirCallsSorted) {
  const auto& p = GetParam();
  // The cast gives both branches the base type; only the editor of the case's kind is opened.
  ScriptEditor& editor =
      p.kind == ScriptKind::Pre ? static_cast<ScriptEditor&>(OpenPre()) : OpenPost();
  for (forms::OptionButton* option : {&editor.optScriptCV, &editor.optScriptMV, &editor.optScriptDV,
                                      &editor.optScriptMisc, &editor.optScriptAll}) {
    if (option->Name() == p.option) Click(*option);
  }
  ASSERT_EQ(editor.callList.ListCount(), p.count);
  bool found = false;
  for (int i = 0; i < editor.callList.ListCount(); ++i) {
    found = found || editor.callList.List(i) == p.sample;
    if (i > 0) {
      // Strictly less, so an entry listed twice fails here just as one out of order does.
      EXPECT_LT(editor.callList.List(i - 1), editor.callList.List(i));
    }
  }
  EXPECT_TRUE(found) << p.sample;
}

// The four categories add up to the full list without overlap: 29 + 41 + 12 + 11 = 93 for the pre
// script and 27 + 39 + 10 + 11 = 87 for the post script.
INSTANTIATE_TEST_SUITE_P(
    Editors, EditorCategories,
    ::testing::Values(
        CategoryCase{ScriptKind::Pre, "optScriptMV", 29,
                     "Call SET_CVMVDV(ixCV, ixMV, 0_MV_or_1_DV, ierr)"},
        CategoryCase{ScriptKind::Pre, "optScriptCV", 41, "Call SET_CVRESETALL ()"},
        CategoryCase{ScriptKind::Pre, "optScriptDV", 12, "Call GET_DVPV(ix, Val1, ierr)"},
        CategoryCase{ScriptKind::Pre, "optScriptMisc", 11, "Call SET_PRESCRIPTSTART()"},
        CategoryCase{ScriptKind::Pre, "optScriptAll", 93,
                     "Call GET_MODELCVMV(ixCV, ixMV, Gain, Tau, Delay, FileNum, ierr)"},
        CategoryCase{ScriptKind::Post, "optScriptMV", 27, "Call GET_MVMODE (ix, Val1, ierr)"},
        CategoryCase{ScriptKind::Post, "optScriptCV", 39, "Call SET_CVRESET (ix, ierr)"},
        CategoryCase{ScriptKind::Post, "optScriptDV", 10, "Call SET_DVSTATUS (ix, Val1, ierr)"},
        CategoryCase{ScriptKind::Post, "optScriptMisc", 11, "Call SET_POSTSCRIPTERROR(ix, ierr)"},
        CategoryCase{ScriptKind::Post, "optScriptAll", 87, "Call GET_MISCTAG(ix, Val1, ierr)"}));

TEST_F(ScriptEditorTest, ADoubleClickInsertsABlankAndTheEntryAtTheCaret) {
  PreProcessScriptEditor& editor = OpenPre();
  editor.txtPreProcess.SetText("ab\ncd");
  // SetText has just set the flag; it is cleared so that the last check can be credited to the
  // insertion.
  editor.PadChanged = false;
  // Position 3 is just after "ab" and the line break, and the one selected character is the "c".
  editor.txtPreProcess.SetSelStart(3);
  editor.txtPreProcess.SetSelLength(1);  // a selection is replaced
  int entry = -1;
  for (int i = 0; i < editor.callList.ListCount(); ++i) {
    if (editor.callList.List(i) == "Call SET_CVRESETALL ()") entry = i;
  }
  ASSERT_GE(entry, 0);
  DblClickEntry(editor.callList, entry);
  EXPECT_EQ(editor.txtPreProcess.Text(), "ab\n Call SET_CVRESETALL ()d");
  // The caret ends behind the inserted text: 3 characters before it, 1 blank and the 22 of the
  // entry make 26.
  EXPECT_EQ(editor.txtPreProcess.SelStart(), 26);
  EXPECT_TRUE(editor.txtPreProcess.HasFocus());
  EXPECT_TRUE(editor.PadChanged);
}

TEST_F(ScriptEditorTest, SaveWithoutTouchingThePadHasNothingToSave) {
  PreProcessScriptEditor& editor = OpenPre();
  // The Accept box is not ticked either, yet this message comes instead of the request to accept:
  // SAVE looks for changes first.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, NoChangesText, ui::Icon::Information, ui::Buttons::OK});
  Click(editor.cmdSave);
  EXPECT_FALSE(editor.PadChanged);
}

TEST_F(ScriptEditorTest, ClickingIntoThePadCountsAsAChangeAndASaveWritesANewDateLine) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  // The click alone sets PadChanged, so SAVE goes ahead although the text is the same.
  Click(editor.txtPreProcess);
  // Moves the clock on so that the expected date line is the time of the save and not that of the
  // opening.
  env.Advance(std::chrono::seconds(5));
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, PreSavedText, ui::Icon::Information, ui::Buttons::OK});
  Click(editor.cmdSave);
  EXPECT_EQ(PreFileLines(),
            (std::vector<std::string>{"Status PreProcess = ON",
                                      online::GeneralDate(env.clock.Now()), "x = 1", "y = 2"}));
  EXPECT_FALSE(editor.PadChanged);
  // One load, with the switch still on as the fixture saved it.
  EXPECT_EQ(marks, std::vector<bool>{true});
}

TEST_F(ScriptEditorTest, ASavedTextIsLoadedAndBecomesTheLastSaved) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  Replace(editor, "Call SET_SCRIPTKOUNTER(6, 3, e)\n");
  // The file still says ON at this point. The OFF expected below shows that the save takes the
  // switch from the state, not from the old file.
  state.Scripts.Pre().SetEnabled(0);  // switched off in the menu since the load
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PreSavedText);
  Click(editor.cmdSave);
  // The counter is set although the script is switched off, because the load that follows the save
  // runs the text once.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[6], 3);
  EXPECT_EQ(state.Scripts.Pre().Text(), "Call SET_SCRIPTKOUNTER(6, 3, e)\r\n");
  EXPECT_EQ(PreFileLines().at(0), "Status PreProcess = OFF");
  EXPECT_EQ(editor.txt2.Text(), "Call SET_SCRIPTKOUNTER(6, 3, e)\n");
  EXPECT_EQ(marks, std::vector<bool>{false});
}

TEST_F(ScriptEditorTest, ThePadsCharactersReachTheFileAsWindows1252Bytes) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  // The text goes in at the caret, which is at the start of the pad after opening, so it ends up
  // in front of "x = 1".
  Type(editor.txtPreProcess, "' caf\xE9");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PreSavedText);
  Click(editor.cmdSave);
  // \xE9 is a single byte in Windows-1252; in UTF-8 the same letter would take two, and this
  // comparison would fail.
  EXPECT_EQ(PreFileLines().at(2), "' caf\xE9x = 1");
  EXPECT_EQ(state.Scripts.Pre().Text(), "' caf\xE9x = 1\r\ny = 2");
}

TEST_F(ScriptEditorTest, ARejectedTextPutsTheOldTextBackSwitchedOff) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  Replace(editor, "x = (");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  // The refusal says where the text is wrong and why, as the interpreter found it.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       std::string(ScriptRejectedText) + "\r\nLine 1, Column 6: 1023 Expected expression",
       ui::Icon::Exclamation, ui::Buttons::OK});
  Click(editor.cmdSave);
  // The file was written again with the old script: status, date and its two lines.
  const auto lines = PreFileLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Status PreProcess = OFF");
  EXPECT_EQ(lines[2], "x = 1");
  EXPECT_EQ(state.Scripts.Pre().Text(), "x = 1\r\ny = 2");
  EXPECT_EQ(state.Scripts.Pre().Enabled(), 0);
  // The second load, of the old text, succeeded and left the error flag clear. The rejection
  // remains visible in the error text checked at the end.
  EXPECT_FALSE(runtime.scripts.PreScriptLoadError);
  // The pad keeps the rejected text so the operator can correct it, while the last saved text
  // stays the one that loaded.
  EXPECT_EQ(editor.txtPreProcess.Text(), "x = (");
  EXPECT_EQ(editor.txt2.Text(), "x = 1\ny = 2");
  EXPECT_FALSE(editor.PadChanged);
  // The mark follows the switch after each of the two loads.
  EXPECT_EQ(marks, (std::vector<bool>{false, false}));
  EXPECT_NE(state.Scripts.ErrorText().find(" PreScript Load Error at Line 1"), std::string::npos);
}

TEST_F(ScriptEditorTest, ARejectedTextWithoutAnEarlierScriptLeavesAnEmptyScript) {
  // With no earlier text to fall back on, the rejected save has only an empty script to put back.
  state.Scripts.Pre().SetText("");
  PreProcessScriptEditor& editor = OpenPre();
  EXPECT_EQ(editor.txt2.Text(), "");
  Click(editor.chkAccept);
  Replace(editor, "Do Until");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(std::string(ScriptRejectedText) +
                                "\r\nLine 1, Column 9: 1023 Expected expression");
  Click(editor.cmdSave);
  const auto lines = PreFileLines();
  // Status, date and one empty line: the empty script still yields a complete file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Status PreProcess = OFF");
  EXPECT_EQ(lines[2], "");
}

TEST_F(ScriptEditorTest, DecliningOrNotAcceptingLeavesFileEngineAndPadChanged) {
  PreProcessScriptEditor& editor = OpenPre();
  const std::string before = ScriptFileBytes(ScriptKind::Pre);
  // A load replaces the engine object, so an unchanged pointer at the end proves that nothing was
  // loaded.
  const script::Engine* engine = runtime.scripts.PreScriptEngine.get();
  Replace(editor, "changed");
  // SAVE refuses the unaccepted statement before it asks whether to overwrite.
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, AcceptFirstText, ui::Icon::Information, ui::Buttons::OK});
  Click(editor.cmdSave);
  EXPECT_TRUE(editor.PadChanged);
  Click(editor.chkAccept);
  ExpectQuestion(ScriptKind::Pre, ui::Answer::No);
  Click(editor.cmdSave);
  EXPECT_TRUE(editor.PadChanged);
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Pre), before);
  EXPECT_EQ(runtime.scripts.PreScriptEngine.get(), engine);
}

TEST_F(ScriptEditorTest, AFileThatCannotBeWrittenIsReportedAndChangesNothing) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  const script::Engine* engine = runtime.scripts.PreScriptEngine.get();
  // A folder with something in it takes the place of the script file, so replacing the file fails.
  std::filesystem::remove(temp / "online/PU01/PU01_Pre.scp");
  std::filesystem::create_directories(temp / "online/PU01/PU01_Pre.scp/inside");
  Replace(editor, "y = 3");
  Click(editor.chkAccept);  // unticked again: the save stops at the Accept box
  env.dialogs.ExpectMessageText(AcceptFirstText);
  Click(editor.cmdSave);
  Click(editor.chkAccept);
  const auto path = temp / "online/PU01/PU01_Pre.scp";
  // Makes the same attempt as the save will, both to be sure that it fails here and to get the
  // system's own wording for the expected message.
  const fs::Status attempt = fs::ReplaceFile(path, "x");
  ASSERT_FALSE(attempt.ok());
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       std::string(ScriptNotWrittenText) + path.string() + "\r\n" + attempt.error().Describe(),
       ui::Icon::Exclamation, ui::Buttons::OK});
  Click(editor.cmdSave);
  // The write comes before the load, so a failed write leaves the engine and the loaded text as
  // they were. PadChanged stays set, and the edit can still be saved.
  EXPECT_EQ(runtime.scripts.PreScriptEngine.get(), engine);
  EXPECT_EQ(state.Scripts.Pre().Text(), "x = 1\r\ny = 2");
  EXPECT_TRUE(editor.PadChanged);
}

TEST_F(ScriptEditorTest, RevertPutsTheLastSavedTextBackWithoutTouchingTheFile) {
  PostProcessScriptEditor& editor = OpenPost();
  const std::string before = ScriptFileBytes(ScriptKind::Post);
  Replace(editor, "other");
  // Cleared so that the flag found set after REVERT comes from REVERT itself: the text put back
  // counts as a change to the pad.
  editor.PadChanged = false;
  Click(editor.cmdRevert);
  EXPECT_EQ(editor.txtPostProcess.Text(), "z = 3");
  EXPECT_TRUE(editor.PadChanged);
  EXPECT_EQ(ScriptFileBytes(ScriptKind::Post), before);
}

TEST_F(ScriptEditorTest, HelpOpensTopic15OfTheProgramsHelpFile) {
  PostProcessScriptEditor& editor = OpenPost();
  Click(editor.cmdHekp);
  // The test environment records the request as a pair of help file and topic number.
  ASSERT_EQ(env.media.helpTopics.size(), 1u);
  EXPECT_EQ(env.media.helpTopics[0].first, state.StartUp().OfflineDir / "torve.hlp");
  EXPECT_EQ(env.media.helpTopics[0].second, 15);
  EXPECT_EQ(editor.HelpContextID, 15);
}

TEST_F(ScriptEditorTest, ThePostEditorSavesItsOwnFileAndEngineOnly) {
  PostProcessScriptEditor& editor = OpenPost();
  EXPECT_EQ(editor.Caption(), "TORVE PostProcess Script");
  EXPECT_EQ(editor.callList.ListCount(), 87);
  // Kept to show that saving the post script does not load the pre script again.
  const script::Engine* preEngine = runtime.scripts.PreScriptEngine.get();
  Click(editor.chkAccept);
  Replace(editor, "w = 4");
  ExpectQuestion(ScriptKind::Post, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PostSavedText);
  Click(editor.cmdSave);
  // The fixture saved the post script off, and editing its text does not switch it on.
  EXPECT_EQ(textio::SplitLines(ScriptFileBytes(ScriptKind::Post)).at(0),
            "Status PostProcess = OFF");
  EXPECT_EQ(state.Scripts.Post().Text(), "w = 4");
  EXPECT_EQ(runtime.scripts.PreScriptEngine.get(), preEngine);
  EXPECT_TRUE(forms::testing::SavePng(editor, ScreenshotFolder() / "script-postprocess.png"));
}

TEST_F(ScriptEditorTest, ClosingWithEditsSavesFirstAndStaysOpenWhenNotAccepted) {
  PreProcessScriptEditor& editor = OpenPre();
  Replace(editor, "y = 9");
  // On closing, the overwrite question comes before the Accept check, the reverse of the SAVE
  // button's order. After a Yes without the tick the save stops, and so does the close.
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(AcceptFirstText);
  EXPECT_FALSE(CloseByUser(editor));
  EXPECT_TRUE(editor.IsLoaded());
  EXPECT_EQ(editor.txtPreProcess.Text(), "y = 9");
  // The host hears of a close only when it goes through, so the refused one is not counted.
  EXPECT_EQ(closed, 0);
  // Declining the question closes without saving.
  ExpectQuestion(ScriptKind::Pre, ui::Answer::No);
  EXPECT_TRUE(CloseByUser(editor));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(state.Scripts.Pre().Text(), "x = 1\r\ny = 2");
}

TEST_F(ScriptEditorTest, ClosingWithEditsAndAcceptedSavesThem) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  Replace(editor, "y = 9");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  // With the box ticked, the save succeeds and the close goes on in the same step, telling the
  // host once.
  env.dialogs.ExpectMessageText(PreSavedText);
  EXPECT_TRUE(CloseByUser(editor));
  EXPECT_EQ(state.Scripts.Pre().Text(), "y = 9");
  EXPECT_EQ(closed, 1);
}

TEST_F(ScriptEditorTest, ASaveDuringTheWaitBeforeARunIsWhatTheRunUses) {
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  // An unset n counts as 0, so the run made by the load skips the call and leaves n at 1. The next
  // run of the same engine then writes 1 to counter 4.
  Replace(editor, "If n > 0 Then Call SET_SCRIPTKOUNTER(4, n, e)\nn = n + 1");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PreSavedText);
  ui::Clock::TimerId timer = 0;
  // The callback needs the timer's id to stop it, and that id is known only once StartTimer
  // returns, so it is captured by reference. Stopping before the save keeps it to one save.
  timer = env.clock.StartTimer(std::chrono::milliseconds(100), [&] {
    env.clock.StopTimer(timer);
    editor.Save();
  });
  online::RunScriptOnDisplayed(
      state, [this](online::ScriptedController& shown) { PreProcessStep(runtime, shown); });
  // Exactly 1 means one run by the load and one by the step, both on the new engine. The old
  // script never writes counter 4.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[4], 1);
}

TEST_F(ScriptEditorTest, ASaveFromInsideAHostCallReplacesTheEngineWhileItRuns) {
  // Window events run inside a host call that waits (a state file that cannot be deleted at
  // once makes SET_CVRESETALL wait 2 s); here the save comes from inside GET_MISCTAG.
  PutScript(
      ScriptKind::Pre,
      "If n > 0 Then Call GET_MISCTAG(1, v, e)\r\nIf n > 0 Then Call SET_SCRIPTKOUNTER(5, 1, e)"
      "\r\nn = 1",
      true);
  LoadPreScript(runtime);
  PreProcessScriptEditor& editor = OpenPre();
  Click(editor.chkAccept);
  Replace(editor, "Call SET_SCRIPTKOUNTER(4, 9, e)");
  ExpectQuestion(ScriptKind::Pre, ui::Answer::Yes);
  env.dialogs.ExpectMessageText(PreSavedText);
  bool saved = false;
  runtime.MiscTagCount = [&] {
    if (!saved) {
      // Set before Save, so that a further call of this function, even from within the save,
      // cannot start a second one.
      saved = true;
      editor.Save();
    }
    return 2;
  };
  online::RunScriptOnDisplayed(
      state, [this](online::ScriptedController& shown) { PreProcessStep(runtime, shown); });
  // The new text was loaded during the run; the old run went on to its end.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[4], 9);
  // Counter 5 is written by the line after the host call, so the replaced engine has to stay alive
  // until its own run is over.
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[5], 1);
  EXPECT_EQ(state.Scripts.Pre().Text(), "Call SET_SCRIPTKOUNTER(4, 9, e)");
  // Cleared so that the 9 found after the second run comes from that run and not from the load.
  runtime.scripts.Memory.ScriptCounters[4] = 0;
  online::RunScriptOnDisplayed(
      state, [this](online::ScriptedController& shown) { PreProcessStep(runtime, shown); });
  EXPECT_EQ(runtime.scripts.Memory.ScriptCounters[4], 9);
}

}  // namespace
}  // namespace torve::scripting
