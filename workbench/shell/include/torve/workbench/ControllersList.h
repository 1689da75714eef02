#pragma once
// The controllers list: choosing the active controller, adding and deleting controllers, copying
// a controller's files to another folder under the same or a new name (export and import), and
// the way to the controller wizard. Two faces share the window: the list and the copy face.

#include <cstdint>
#include <string>

#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Label.h"
#include "torve/forms/ListBox.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"

namespace torve::workbench {

class Workbench;
struct ShellState;

inline constexpr const char* ControllersCaption = "TORVE - CONTROLLERS";
inline constexpr const char* ExportFaceCaption = "CONTROLLER DATA - EXPORT";
inline constexpr const char* ImportFaceCaption = "CONTROLLER DATA - IMPORT";
inline constexpr const char* CopyToOnlineRefusedText =
    "Controller Files Cannot Be Copied To Online Directory";

class ControllersList : public forms::Form {
 public:
  explicit ControllersList(Workbench& workbench);

  // The list face.
  forms::Frame listFrame{*this, "listFrame"};
  forms::Label lblActive{listFrame, "lblActive"};
  forms::Label Selected{listFrame, "Selected"};
  forms::ListBox Names{listFrame, "Names", -1, forms::ListStyle::Sorted};
  forms::CommandButton SelectName{listFrame, "SelectName"};
  forms::CommandButton Wizard1{listFrame, "Wizard1"};
  forms::CommandButton NewName{listFrame, "NewName"};
  forms::CommandButton DelName{listFrame, "DelName"};
  forms::CommandButton Export{listFrame, "Export"};
  forms::CommandButton Import{listFrame, "Import"};

  // The copy face: the source folder on the left, the target folder on the right.
  forms::Frame copyFrame{*this, "copyFrame"};
  forms::Label lblFrom{copyFrame, "lblFrom"};
  forms::Label lblName1{copyFrame, "lblName1"};
  forms::TextBox fromNameBox{copyFrame, "fromNameBox"};
  forms::FolderPicker fromFolderPicker{copyFrame, "fromFolderPicker"};
  forms::Label lblTo{copyFrame, "lblTo"};
  forms::Label lblNewPath{copyFrame, "lblNewPath"};
  forms::Label lblName2{copyFrame, "lblName2"};
  forms::TextBox toNameBox{copyFrame, "toNameBox"};
  forms::FolderPicker toFolderPicker{copyFrame, "toFolderPicker"};
  forms::CheckBox controllerFilesCheck{copyFrame, "controllerFilesCheck"};
  forms::CheckBox modelFilesCheck{copyFrame, "modelFilesCheck"};
  forms::CheckBox responseFilesCheck{copyFrame, "responseFilesCheck"};
  forms::CheckBox solutionFilesCheck{copyFrame, "solutionFilesCheck"};
  forms::CommandButton Okay2{copyFrame, "Okay2"};
  forms::CommandButton Cancel2{copyFrame, "Cancel2"};
  forms::CommandButton Exit2{copyFrame, "Exit2"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSelect{mnuFile, "mnuSelect", "&Select/Exit"};
  forms::Menu mnuCancel{mnuFile, "mnuCancel", "&Cancel/Exit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // -1 while a copy is to register its target controller, else 0.
  std::int16_t ImportMode = 0;
  // The name NEW/ADD registers while ImportMode is -1.
  std::string ImportName;

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void SelectName_Click();
  void mnuSelect_Click();
  void Names_DblClick();
  void Names_KeyPress(int& keyAscii);
  void mnuCancel_Click();
  void NewName_Click();
  void DelName_Click();
  void Wizard1_Click();
  void Export_Click();
  void Import_Click();
  void Exit2_Click();
  void Cancel2_Click();
  void fromFolderPicker_Change();
  void toFolderPicker_Change();
  void Okay2_Click();
  void mnuHelp_Click();

 private:
  void Layout();
  void ShowCopyFace(bool importing);
  void ShowListFace();
  // Opens each folder picker afresh, so that it lists the folders there now, without the change
  // handlers acting.
  void RefreshPickers();
  bool IsUnderOnlineFolder(const std::string& path) const;
  void RemoveListedController(const std::string& name);
  void RemoveFromOnlineQueue(const std::string& name);

  Workbench& workbench_;
  ShellState& state_;
  bool refreshingPickers_ = false;
};

}  // namespace torve::workbench
