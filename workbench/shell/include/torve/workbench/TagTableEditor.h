#pragma once
// The tag table editor: the active controller's tags in a grid, one row a tag, with the add/change
// frame through which a tag is entered, and the commands that delete, rename and reorder tags,
// edit the MVs acting as disturbances and save the tag file.

#include <string>

#include "torve/common/ControllerFiles.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/FormSlot.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/TextBox.h"
#include "torve/workbench/DisturbanceMvEditor.h"
#include "torve/workbench/TagEntryRules.h"

namespace torve::workbench {

class Workbench;
struct ControllerData;

inline constexpr const char* GoalsCaption = "TORVE - GOALS / VARIABLES";
inline constexpr int GoalsHelpTopic = 62;
inline constexpr int GoalsGridCols = 14;
inline constexpr int SortNumberCol = 13;
// Heads the list of a tag table's faults (TagTableFaults) shown on opening and on a refused Save.
inline constexpr const char* TagFaultsOnOpenText = "Tag File Needs Correcting:";
inline constexpr const char* TagFaultsOnSaveText = "Tag Data Not Saved - Please Correct:";

class TagTableEditor : public forms::Form {
 public:
  explicit TagTableEditor(Workbench& workbench);

  forms::Label lblControllerName{*this, "lblControllerName"};
  forms::Label controllerNameLabel{*this, "controllerNameLabel"};
  forms::Label lblLastUpdate{*this, "lblLastUpdate"};
  forms::Label lastUpdateDateLabel{*this, "lastUpdateDateLabel"};
  forms::Label lblLimits{*this, "lblLimits"};
  forms::Label lblBanner{*this, "lblBanner"};
  forms::Label lblGoals{*this, "lblGoals"};
  forms::Label mvCountLabel{*this, "mvCountLabel"};
  forms::Label cvCountLabel{*this, "cvCountLabel"};
  forms::Label dvCountLabel{*this, "dvCountLabel"};
  forms::Label renameProgressLabel{*this, "renameProgressLabel"};

  // The grid's frame: the grid and the six buttons beside it.
  forms::Frame fraGrid{*this, "fraGrid"};
  forms::CommandButton cmdVarAdd{fraGrid, "cmdVarAdd"};
  forms::CommandButton cmdVarChange{fraGrid, "cmdVarChange"};
  forms::CommandButton cmdVarDel{fraGrid, "cmdVarDel"};
  forms::CommandButton cmdRename{fraGrid, "cmdRename"};
  forms::CommandButton cmdAdv{fraGrid, "cmdAdv"};
  forms::CommandButton CmdSort{fraGrid, "CmdSort"};
  forms::Grid tagGrid{fraGrid, "tagGrid"};
  forms::TextBox txtEdit{fraGrid, "txtEdit"};

  // The add/change frame.
  forms::Frame AddInfo{*this, "AddInfo"};
  forms::Label lblAddName{AddInfo, "lblAddName"};
  forms::Label lblAddDesc{AddInfo, "lblAddDesc"};
  forms::Label lblUnits{AddInfo, "lblUnits"};
  forms::TextBox AddName{AddInfo, "AddName"};
  forms::TextBox AddDesc{AddInfo, "AddDesc"};
  forms::TextBox unitsBox{AddInfo, "unitsBox"};
  forms::Label lblAttributes{AddInfo, "lblAttributes"};
  forms::Label lblGoalsLimits{AddInfo, "lblGoalsLimits"};
  forms::Label lblSP{AddInfo, "lblSP"};
  forms::Label lblDV{AddInfo, "lblDV"};
  forms::Label lblIntg{AddInfo, "lblIntg"};
  forms::Label lblAnaly{AddInfo, "lblAnaly"};
  forms::Label lblSafe{AddInfo, "lblSafe"};
  forms::Label lblQual{AddInfo, "lblQual"};
  forms::Label lblEcon{AddInfo, "lblEcon"};
  forms::CheckBox AddSP{AddInfo, "AddSP"};
  forms::CheckBox AddDV{AddInfo, "AddDV"};
  forms::CheckBox AddIntg{AddInfo, "AddIntg"};
  forms::CheckBox AddAnaly{AddInfo, "AddAnaly"};
  forms::CheckBox AddSafe{AddInfo, "AddSafe"};
  forms::CheckBox AddQual{AddInfo, "AddQual"};
  forms::CheckBox AddEcon{AddInfo, "AddEcon"};
  forms::Label lblScaleAdd{AddInfo, "lblScaleAdd"};
  forms::Label lblScaleMult{AddInfo, "lblScaleMult"};
  forms::Label lblXform{AddInfo, "lblXform"};
  forms::TextBox scaleAddBox{AddInfo, "scaleAddBox"};
  forms::TextBox scaleMultBox{AddInfo, "scaleMultBox"};
  forms::CheckBox transformButton{AddInfo, "transformButton", -1, forms::CheckStyle::Graphical};
  forms::CommandButton cmdAddOK{AddInfo, "cmdAddOK"};
  forms::CommandButton cmdAddCancel{AddInfo, "cmdAddCancel"};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuSave{mnuFile, "mnuSave", "&Save"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Printer Setup..."};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File..."};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuEdit{*this, "mnuEdit", "&Edit"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Copy"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};

  // The MVs-as-disturbances editor, opened by ADVANCED.
  DisturbanceMvEditor& Advanced() { return *advanced_; }

  // State of the window.
  int EditRow = 0;
  int ClickedRow = 0;
  int ClickedCol = 0;
  common::RoleCounts LoadedCounts;
  std::array<std::string, common::MaxTags + 1> LoadedTagNames{};

  // The routines other parts of the editor share.
  // The panel takes the keys when it opens: the name box, or the description when the name is
  // fixed (a change).
  void FocusFirstEntry();
  // Shows the panel over the table; `opener`, the button that opened it (none for the rename's
  // progress), gets the focus back when the panel hides.
  void ShowAddFrame(forms::Control* opener);
  void HideAddFrame();
  void ShowAttributeChoices();
  void FillGoalsGrid();
  void SizeGoalsGrid();
  void SaveTagData();
  void RenameTagInFiles();
  void ApplySortNumbers();

  // Handlers.
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload(int& cancel);
  void cmdVarAdd_Click();
  void cmdVarChange_Click();
  void cmdVarDel_Click();
  void cmdRename_Click() { RenameTagInFiles(); }
  void cmdAdv_Click();
  void CmdSort_Click() { ApplySortNumbers(); }
  void tagGrid_Click();
  void tagGrid_KeyPress(int& keyAscii);
  void tagGrid_KeyDown(int& keyCode, int shift);
  void tagGrid_Tab(bool forward, bool& kept);
  void tagGrid_DblClick();
  void tagGrid_GotFocus();
  void tagGrid_LeaveCell();
  void tagGrid_MouseUp(int button, int shift, float x, float y);
  void txtEdit_KeyDown(int& keyCode, int shift);
  void txtEdit_Tab(bool forward, bool& kept);
  void txtEdit_KeyPress(int& keyAscii);
  void AddSP_Click();
  void AddDV_Click();
  void AddIntg_Click();
  void AddAnaly_Click();
  void AddSafe_Click();
  void AddQual_Click();
  void AddEcon_Click();
  void transformButton_Click();
  void AddName_LostFocus();
  void scaleAddBox_LostFocus();
  void scaleMultBox_LostFocus();
  void cmdAddOK_Click();
  void cmdAddCancel_Click();
  void mnuSave_Click() { SaveTagData(); }
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click() { Unload(); }
  void mnuCopy_Click();
  void mnuHelp_Click();

 private:
  void LayOut();
  void SetUpGrid();
  void SetTagRows(int tags);
  void RecordLoadedTags();
  void CommitGridEdit();
  TagFlags Boxes() const;
  // Runs the flag rules of `box` after a tick; clears the box when refused.
  void CheckTickedBox(forms::CheckBox& checkBox, FlagBox box);
  void SetBox(forms::CheckBox& box, bool ticked);
  void LoadFrameFrom(const common::Tag& tag);
  bool NameAndFieldsAccepted();
  bool RoleAccepted();
  bool RoomForRole();
  common::ControllerFiles Files() const;

  Workbench& workbench_;
  ControllerData& controller_;
  forms::FormSlot<DisturbanceMvEditor> advanced_;
  // Set while code sets the boxes, whose Click then runs no rule.
  bool settingBoxes_ = false;
  // The cell the in-cell editor was opened over.
  int editRow_ = 0;
  int editCol_ = 0;
  // The button that opened the panel, while it is shown.
  forms::Control* addFrameOpener_ = nullptr;
};

// Opens the editor for the active controller: reads its tag file (ReadTagFile), then shows
// TagTableEditor. A tag file that does not read shows the main menu again.
void OpenGoals(Workbench& workbench);

}  // namespace torve::workbench
