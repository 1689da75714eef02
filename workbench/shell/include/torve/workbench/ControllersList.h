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
  forms::Frame Frame2{*this, "Frame2"};
  forms::Label lblActive{Frame2, "lblActive"};
  forms::Label Selected{Frame2, "Selected"};
  forms::ListBox Names{Frame2, "Names", -1, forms::ListStyle::Sorted};
  forms::CommandButton SelectName{Frame2, "SelectName"};
  forms::CommandButton Wizard1{Frame2, "Wizard1"};
  forms::CommandButton NewName{Frame2, "NewName"};
  forms::CommandButton DelName{Frame2, "DelName"};
  forms::CommandButton Export{Frame2, "Export"};
  forms::CommandButton Import{Frame2, "Import"};

  // The copy face: the source folder on the left, the target folder on the right.
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label lblFrom{Frame1, "lblFrom"};
  forms::Label lblName1{Frame1, "lblName1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::FolderPicker Dir1{Frame1, "Dir1"};
  forms::Label lblTo{Frame1, "lblTo"};
  forms::Label lblNewPath{Frame1, "lblNewPath"};
  forms::Label lblName2{Frame1, "lblName2"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::FolderPicker Dir2{Frame1, "Dir2"};
  forms::CheckBox Check1{Frame1, "Check1"};
  forms::CheckBox Check2{Frame1, "Check2"};
  forms::CheckBox Check3{Frame1, "Check3"};
  forms::CheckBox Check4{Frame1, "Check4"};
  forms::CommandButton Okay2{Frame1, "Okay2"};
  forms::CommandButton Cancel2{Frame1, "Cancel2"};
  forms::CommandButton Exit2{Frame1, "Exit2"};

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
  void mnuCancel_Click();
  void NewName_Click();
  void DelName_Click();
  void Wizard1_Click();
  void Export_Click();
  void Import_Click();
  void Exit2_Click();
  void Cancel2_Click();
  void Dir1_Change();
  void Dir2_Change();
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
