#pragma once
// The script editors PreProcessScriptEditor and PostProcessScriptEditor: the script pad with the
// loaded script, the call list by category with insertion at the caret, SAVE (write the file,
// reload the engine), REVERT, HELP and closing. The two windows are one design with their own names
// and texts.

#include <functional>
#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/TextBox.h"
#include "torve/scripting/ScriptRuntime.h"

namespace torve::scripting {

// What an editor asks of the main window.
struct EditorHost {
  // The execute item's check mark of the editor's script, set after every load.
  std::function<void(bool)> SetExecuteMark;
  // The editor has closed: the main window is brought up to date.
  std::function<void()> Closed;
};

class ScriptEditor : public forms::Form {
 public:
  // How a save ended.
  enum class SaveEnd { NoChanges, Declined, NotAccepted, NotWritten, Rejected, Saved };

  forms::Label lblScriptPad{*this, "lblScriptPad"};
  forms::TextBox& Pad() { return pad_; }
  forms::TextBox txt2{*this, "txt2", -1, true};
  forms::CommandButton cmdSave{*this, "cmdSave"};
  forms::CommandButton cmdRevert{*this, "cmdRevert"};
  forms::CommandButton& HelpButton() { return help_; }
  forms::ListBox usageList{*this, "usageList"};
  forms::OptionButton optScriptCV{*this, "optScriptCV"};
  forms::OptionButton optScriptMV{*this, "optScriptMV"};
  forms::OptionButton optScriptDV{*this, "optScriptDV"};
  forms::OptionButton optScriptMisc{*this, "optScriptMisc"};
  forms::OptionButton optScriptAll{*this, "optScriptAll"};
  forms::Label lblCallList{*this, "lblCallList"};
  forms::ListBox callList{*this, "callList", -1, forms::ListStyle::Sorted};
  forms::ListBox allCallsList{*this, "allCallsList", -1, forms::ListStyle::Sorted};
  forms::Label liabilityLabel{*this, "liabilityLabel"};
  forms::CheckBox chkAccept{*this, "chkAccept"};

  // True once the pad may differ from the saved file.
  bool PadChanged = false;
  // The pad may differ from the saved file, or the script's switch from the file's status line.
  bool HasChangesToSave() const;

  // How a save was asked for: by SAVE, or by closing the window with changes.
  enum class SaveFrom { Button, Closing };
  // SAVE; the steps stop where the operator declines, has not accepted, or the file cannot be
  // written, and leave the file, the engine and PadChanged as they were. SAVE refuses an
  // unaccepted liability statement before it asks whether to overwrite the script; closing asks
  // first, so that No leaves without saving.
  SaveEnd Save(SaveFrom from = SaveFrom::Button);

 protected:
  ScriptEditor(ScriptKind kind, const char* formName, const char* padName, const char* helpName,
               ScriptRuntime& runtime, EditorHost host);

 private:
  void Form_Load();
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload(int& cancel);
  void Category_Click();
  void callList_DblClick();
  void Pad_Change();
  void Pad_LostFocus();
  void cmdSave_Click();
  void cmdRevert_Click();
  void Help_Click();
  void Layout();
  void FilterCallList();
  // Writes the script file of the controller whose script this editor holds; false (reported)
  // when it cannot be written.
  bool WriteFile(const std::string& text);
  // The controller whose script this editor holds.
  online::ControllerContext Owner() const;
  void Reload();

  ScriptKind kind_;
  ScriptRuntime& runtime_;
  EditorHost host_;
  forms::TextBox pad_;
  forms::CommandButton help_;
  std::string owner_;  // the controller whose script the pad holds
};

class PreProcessScriptEditor : public ScriptEditor {
 public:
  PreProcessScriptEditor(ScriptRuntime& runtime, EditorHost host);
  forms::TextBox& txtPreProcess = Pad();
  forms::CommandButton& cmdHelp = HelpButton();
};

class PostProcessScriptEditor : public ScriptEditor {
 public:
  PostProcessScriptEditor(ScriptRuntime& runtime, EditorHost host);
  forms::TextBox& txtPostProcess = Pad();
  forms::CommandButton& cmdHekp = HelpButton();
};

}  // namespace torve::scripting
