/*
 * Lets an operator edit, save and revert one controller's pre-process or post-process script.
 * Loading copies the runtime's text into the pad and into the hidden txt2, which holds the text
 * that REVERT and a rejected save go back to. A save writes the file first and then reloads the
 * engine from it, so the interpreter's verdict comes after the write and a refused text has to be
 * rolled back. Closing with changes runs the same save, with its questions in another order. Both
 * editors share all of this and differ in their script kind, names and texts.
 */
#include "torve/scripting/ScriptEditor.h"

#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"
#include "torve/scripting/ScriptFile.h"
#include "torve/scripting/ScriptTexts.h"

namespace torve::scripting {
namespace {

constexpr forms::Color PaleYellow = forms::RGB(255, 255, 192);
constexpr const char* HelpFileName = "torve.hlp";

ui::Answer Message(const std::string& text, ui::Buttons buttons, ui::Icon icon) {
  return ui::MsgBox(forms::Env().Dialogs(), text, buttons, icon, online::OnlineTitle);
}

// The pad keeps its lines apart with line feeds; a loaded script text has CR LF.
std::string PadText(const std::string& scriptText) {
  std::string pad;
  pad.reserve(scriptText.size());
  for (std::size_t i = 0; i < scriptText.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR, or one
    // that ends the text, stays.
    if (scriptText[i] == '\r' && i + 1 < scriptText.size() && scriptText[i + 1] == '\n') continue;
    pad += scriptText[i];
  }
  return pad;
}

}  // namespace

ScriptEditor::ScriptEditor(ScriptKind kind, const char* formName, const char* padName,
                           const char* helpName, ScriptRuntime& runtime, EditorHost host)
    : Form(formName),
      kind_(kind),
      runtime_(runtime),
      host_(std::move(host)),
      pad_(*this, padName, -1, true),
      help_(*this, helpName) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(Form, Unload);
  // The five category buttons share one handler, which reads the buttons themselves to learn which
  // is on.
  for (const char* option :
       {"optScriptCV", "optScriptMV", "optScriptDV", "optScriptMisc", "optScriptAll"}) {
    BindHandler(option, "Click", &ScriptEditor::Category_Click);
  }
  TORVE_BIND(callList, DblClick);
  // The pad and the help button have a different name in each editor, so they are bound by the
  // name passed in, which must be the one the control was built with.
  BindHandler(padName, "Change", &ScriptEditor::Pad_Change);
  BindHandler(padName, "LostFocus", &ScriptEditor::Pad_LostFocus);
  TORVE_BIND(cmdSave, Click);
  TORVE_BIND(cmdRevert, Click);
  BindHandler(helpName, "Click", &ScriptEditor::Help_Click);
  Layout();
}

void ScriptEditor::Layout() {
  const bool pre = kind_ == ScriptKind::Pre;
  SetCaption(pre ? PreEditorCaption : PostEditorCaption);
  Move(0, 0, 11640, 7380);
  lblScriptPad.SetCaption(ScriptPadCaption);
  lblScriptPad.Move(120, 60, 2400, 255);
  pad_.Move(120, 360, 5400, 5460);
  pad_.SetAccessibleName(pre ? "Pre-process script" : "Post-process script");
  txt2.Move(120, 360, 5400, 600);
  txt2.SetVisible(false);
  // The buttons come first in tab order, so that opening the window leaves the pad untouched.
  cmdSave.SetTabIndex(0);
  cmdSave.SetCaption(SaveCaption);
  cmdSave.Move(5640, 360, 2100, 450);
  cmdRevert.SetCaption(RevertCaption);
  cmdRevert.Move(5640, 930, 2100, 450);
  help_.SetCaption(HelpCaption);
  help_.Move(5640, 1500, 2100, 450);
  usageList.Move(7860, 360, 3480, 1290);
  usageList.SetAccessibleName("Usage of the chosen call");
  const char* captions[] = {"CV ", "MV", "DV", "Misc", "ALL"};
  forms::OptionButton* options[] = {&optScriptCV, &optScriptMV, &optScriptDV, &optScriptMisc,
                                    &optScriptAll};
  for (int i = 0; i < 5; ++i) {
    options[i]->SetCaption(captions[i]);
    // The steps of 696 leave a gap of 36 between buttons 660 wide; the fifth starts at 10644 and
    // ends at 11304, inside the lists' right edge at 11340.
    options[i]->Move(7860 + i * 696, 1740, 660, 300);
  }
  lblCallList.SetCaption(CallListCaption);
  lblCallList.Move(7860, 2100, 3480, 450);
  callList.Move(7860, 2580, 3480, 3240);
  callList.SetAccessibleName("Procedure calls of the chosen kind");
  // Never shown: it holds every entry for this kind of script, and FilterCallList copies the
  // chosen ones from it into callList.
  allCallsList.Move(7860, 2580, 3480, 600);
  allCallsList.SetAccessibleName(CallListCaption);
  allCallsList.SetVisible(false);
  liabilityLabel.SetCaption(LiabilityText);
  liabilityLabel.SetBackColor(PaleYellow);
  liabilityLabel.Move(120, 5940, 9960, 840);
  chkAccept.SetCaption(AcceptCaption);
  chkAccept.Move(10260, 6180, 1080, 330);
}

void ScriptEditor::Form_Load() {
  // Remembered here so that a later save goes to the controller whose script was loaded, even if
  // another one is displayed by then.
  owner_ = runtime_.scripts.LoadedFor;
  pad_.SetText(PadText(runtime_.Text(kind_)));
  txt2.SetText(pad_.Text());
  // Cleared after the pad is filled, because setting the text can raise Change, which would mark a
  // freshly loaded script as edited.
  PadChanged = false;
  chkAccept.SetValue(0);
  usageList.Clear();
  for (const char* line : UsageLines) usageList.AddItem(line);
  allCallsList.Clear();
  for (const std::string& entry : EditorEntries(kind_)) allCallsList.AddItem(entry);
  // With ALL already on, setting it again could not be relied on to raise a Click, so the list is
  // filtered directly; otherwise the Click from switching it on does the filtering. Either way
  // allCallsList must be filled first.
  if (optScriptAll.Value()) {
    FilterCallList();
  } else {
    optScriptAll.SetValue(true);
  }
}

void ScriptEditor::Category_Click() {
  FilterCallList();
}

void ScriptEditor::FilterCallList() {
  // Stays All when none of the four narrower buttons is on, so ALL needs no test of its own.
  CallCategory category = CallCategory::All;
  if (optScriptCV.Value()) category = CallCategory::CV;
  if (optScriptMV.Value()) category = CallCategory::MV;
  if (optScriptDV.Value()) category = CallCategory::DV;
  if (optScriptMisc.Value()) category = CallCategory::Misc;
  callList.Clear();
  for (int i = 0; i < allCallsList.ListCount(); ++i) {
    const std::string entry = allCallsList.List(i);
    if (InCategory(entry, category, kind_)) callList.AddItem(entry);
  }
}

void ScriptEditor::callList_DblClick() {
  const std::string entry = callList.Text();
  // Empty when no call is chosen, and then the pad keeps its text and its focus.
  if (entry.empty()) return;
  // Typed in directly at the caret: a selection is replaced and the caret ends after the text.
  pad_.SetFocus();
  // The leading space keeps the call apart from whatever stands before the caret.
  pad_.SetSelText(" " + entry);
  PadChanged = true;
}

void ScriptEditor::Pad_Change() {
  PadChanged = true;
}

// Leaving the pad counts as a possible change even if nothing was typed, so PadChanged can be true
// for a text equal to the saved one.
void ScriptEditor::Pad_LostFocus() {
  PadChanged = true;
}

void ScriptEditor::cmdSave_Click() {
  Save();
}

void ScriptEditor::cmdRevert_Click() {
  // Goes back to the text last loaded or successfully saved, as kept in txt2; the file is not read
  // again.
  pad_.SetText(txt2.Text());
}

void ScriptEditor::Help_Click() {
  screens::ShowHelpTopic(*this, ScriptHelpTopic,
                         runtime_.state.StartUp().OfflineDir / HelpFileName);
}

// Falls back to the displayed controller when no owner was recorded at load. Names can carry
// trailing blanks, which are trimmed before the context is made from them.
online::ControllerContext ScriptEditor::Owner() const {
  return online::MakeContext(
      runtime_.state.StartUp().OnlineDir,
      common::TrimRight(owner_.empty() ? runtime_.state.Displayed().Name : owner_), -1);
}

bool ScriptEditor::HasChangesToSave() const {
  // The execute item flips the switch without writing the file: the save writes it.
  const bool on = runtime_.Enabled(kind_) != 0;
  // A switch that cannot be read from the file counts as off. So an untouched pad with the script
  // switched on and no readable status line has something to save, and with the script off it has
  // not. The file is read only when PadChanged is false.
  return PadChanged || ReadScriptSwitch(Owner(), kind_).value_or(false) != on;
}

bool ScriptEditor::WriteFile(const std::string& text) {
  const online::ControllerContext owner = Owner();
  // The file records the runtime's present switch along with the text, which is how a flip of the
  // execute item reaches the disk.
  const fs::Status written =
      WriteScriptFile(owner, kind_, runtime_.Enabled(kind_) != 0, forms::Env().Clock().Now(), text);
  if (written) return true;
  const auto path = ScriptFilePath(owner, kind_);
  // The path itself may be unavailable, in which case the message names the owner instead.
  Message(std::string(ScriptNotWrittenText) + (path ? path->string() : owner_) + "\r\n" +
              written.error().Describe(),
          ui::Buttons::OK, ui::Icon::Exclamation);
  return false;
}

// Brings the engine in line with the file just written. The execute mark is set last, from the
// switch as the load left it, because a failed load turns the switch off. ReadPlantValues and
// SetExecuteMark are optional and skipped when unset.
void ScriptEditor::Reload() {
  runtime_.Slot(kind_).SetText("");
  if (runtime_.ReadPlantValues) runtime_.ReadPlantValues();
  LoadScript(runtime_, kind_);
  if (host_.SetExecuteMark) host_.SetExecuteMark(runtime_.Enabled(kind_) != 0);
}

ScriptEditor::SaveEnd ScriptEditor::Save(SaveFrom from) {
  const bool pre = kind_ == ScriptKind::Pre;
  if (!HasChangesToSave()) {
    Message(NoChangesText, ui::Buttons::OK, ui::Icon::Information);
    PadChanged = false;
    return SaveEnd::NoChanges;
  }
  // Returns true when the save must stop; the box counts as accepted only at the value 1.
  const auto refuseUnaccepted = [this] {
    if (chkAccept.Value() == 1) return false;
    Message(AcceptFirstText, ui::Buttons::OK, ui::Icon::Information);
    return true;
  };
  if (from == SaveFrom::Button && refuseUnaccepted()) return SaveEnd::NotAccepted;
  const std::string question =
      std::string(pre ? PreOverwriteQuestion : PostOverwriteQuestion) + "\r\n" + ExecuteCheckText;
  if (Message(question, ui::Buttons::YesNo, ui::Icon::Exclamation) != ui::Answer::Yes) {
    return SaveEnd::Declined;
  }
  if (from == SaveFrom::Closing && refuseUnaccepted()) return SaveEnd::NotAccepted;
  // From here on the file holds the new text, so the steps that can stop without touching anything
  // all come before this line.
  if (!WriteFile(pad_.Text())) return SaveEnd::NotWritten;
  Reload();
  SaveEnd end = SaveEnd::Saved;
  // Judged after the reload, since only loading the text shows whether the interpreter takes it.
  if (runtime_.LoadError(kind_)) {
    // The refusal says where and why the interpreter refused the text, before the old text is
    // loaded again.
    std::string refusal = ScriptRejectedText;
    // A failed load need not come with an interpreter error; the message is then the general
    // refusal text alone.
    if (const auto& error = runtime_.LastError()) {
      refusal += "\r\nLine " + std::to_string(error->line) + ", Column " +
                 std::to_string(error->column) + ": " + std::to_string(error->number) + " " +
                 error->description;
    }
    // The rejected text is not kept: the last saved text goes back into the file and the engine,
    // with the switch the failed load turned off.
    if (WriteFile(txt2.Text())) Reload();
    Message(refusal, ui::Buttons::OK, ui::Icon::Exclamation);
    end = SaveEnd::Rejected;
  } else {
    // Updated only once the engine has taken the text, so REVERT and a later rollback return to a
    // script that loaded.
    txt2.SetText(pad_.Text());
    Message(pre ? PreSavedText : PostSavedText, ui::Buttons::OK, ui::Icon::Information);
  }
  PadChanged = false;
  return end;
}

// With nothing to save the window closes without a question. After Declined, Saved or Rejected,
// `cancel` is left as it came and the closing goes on.
void ScriptEditor::Form_QueryUnload(int& cancel, int) {
  if (!HasChangesToSave()) return;
  // A save that stopped for the Accept box, or at a file that cannot be written, keeps the
  // window and its edits.
  const SaveEnd end = Save(SaveFrom::Closing);
  if (end == SaveEnd::NotAccepted || end == SaveEnd::NotWritten) cancel = -1;
}

void ScriptEditor::Form_Unload(int&) {
  if (host_.Closed) host_.Closed();
}

PreProcessScriptEditor::PreProcessScriptEditor(ScriptRuntime& runtime, EditorHost host)
    : ScriptEditor(ScriptKind::Pre, "PreProcessScriptEditor", "txtPreProcess", "cmdHelp", runtime,
                   std::move(host)) {}

// The help button's name is used both to build the control and to bind its Click, so the two agree
// whatever its spelling.
PostProcessScriptEditor::PostProcessScriptEditor(ScriptRuntime& runtime, EditorHost host)
    : ScriptEditor(ScriptKind::Post, "PostProcessScriptEditor", "txtPostProcess", "cmdHekp",
                   runtime, std::move(host)) {}

}  // namespace torve::scripting
