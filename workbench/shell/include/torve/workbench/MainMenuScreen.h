#pragma once
// The workbench's main menu: the workflow diagram of picture buttons, the File and Help menus,
// and the 250 ms dispatcher that opens the view named by PendingView, turns the hand-over code
// into a view and keeps the active-controller label and the controller database current.

#include <string>

#include "torve/forms/CommandButton.h"
#include "torve/forms/ControlArray.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Image.h"
#include "torve/forms/Label.h"
#include "torve/forms/Menu.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/workbench/ShellState.h"

namespace torve::workbench {

class Workbench;

inline constexpr const char* MainMenuCaption =
    "TORVE, Multivariable Predictive Controller - OPTIONS";
inline constexpr const char* ChooseControllerFirstText = "Chose Controller Name First";
inline constexpr const char* HelpFileName = "torve.hlp";

class MainMenuScreen : public forms::Form {
 public:
  explicit MainMenuScreen(Workbench& workbench);

  forms::Frame workflowFrame{*this, "workflowFrame"};
  // The surface the workflow's connectors are drawn on, under the pictures.
  forms::PictureBox picWorkflow{workflowFrame, "picWorkflow"};
  forms::Label LabCntlActive{workflowFrame, "LabCntlActive"};
  forms::Image ImgCntlName{workflowFrame, "ImgCntlName"};
  forms::Image ImgGoals{workflowFrame, "ImgGoals"};
  forms::Image ImgTuning{workflowFrame, "ImgTuning"};
  forms::Image ImgSimul{workflowFrame, "ImgSimul"};
  forms::Image ImgIdentify{workflowFrame, "ImgIdentify"};
  forms::Image ImgModels{workflowFrame, "ImgModels"};
  forms::Image ImgOnline{workflowFrame, "ImgOnline"};
  forms::Image ImgWizard{workflowFrame, "ImgWizard"};
  forms::CommandButton CmdCntlName{workflowFrame, "CmdCntlName"};
  forms::CommandButton CmdGoals{workflowFrame, "CmdGoals"};
  forms::CommandButton CmdSimul{workflowFrame, "CmdSimul"};
  forms::CommandButton CmdIdentify{workflowFrame, "CmdIdentify"};
  forms::CommandButton CmdModels{workflowFrame, "CmdModels"};
  forms::CommandButton CmdOnline{workflowFrame, "CmdOnline"};
  forms::CommandButton CmdWizard{workflowFrame, "CmdWizard"};
  forms::CommandButton CmdQuickView{workflowFrame, "CmdQuickView"};

  // The system-information page: 14 rows of a label and a read-only value box, and a button that
  // closes it (as Esc does).
  forms::Frame fraSysInfo{*this, "fraSysInfo"};
  forms::ControlArray<forms::Label> lblSysInfo{fraSysInfo, "lblSysInfo"};
  forms::ControlArray<forms::TextBox> txtSysInfo{fraSysInfo, "txtSysInfo"};
  forms::CommandButton cmdSysInfoClose{fraSysInfo, "cmdSysInfoClose"};
  forms::PictureBox PictureS{*this, "PictureS"};

  forms::Timer activeControllerTimer{*this, "activeControllerTimer", 250, false};

  forms::Menu mnuFile{*this, "mnuFile", "&File"};
  forms::Menu mnuEXPORT{mnuFile, "mnuEXPORT", "&Export..."};
  forms::Menu mnuIMPORT{mnuFile, "mnuIMPORT", "&Import..."};
  forms::Menu mnuFileSep1{mnuFile, "mnuFileSep1", "-"};
  forms::Menu mnuPSetup{mnuFile, "mnuPSetup", "&Print Setup"};
  forms::Menu mnuPrintScreen{mnuFile, "mnuPrintScreen", "Print Sc&reen"};
  forms::Menu mnuPrintFile{mnuFile, "mnuPrintFile", "Print To &File"};
  forms::Menu mnuFileSep2{mnuFile, "mnuFileSep2", "-"};
  forms::Menu mnuExit{mnuFile, "mnuExit", "E&xit"};
  forms::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  forms::Menu mnuHLPINDEX{mnuHelp, "mnuHLPINDEX", "Co&ntents..."};
  forms::Menu mnuCONCEPTS{mnuHelp, "mnuCONCEPTS", "&Concepts"};
  forms::Menu mnuGlossary{mnuHelp, "mnuGlossary", "&Glossary"};
  forms::Menu mnuExample{mnuHelp, "mnuExample", "Exa&mple"};
  forms::Menu mnuHelpSep1{mnuHelp, "mnuHelpSep1", "-"};
  forms::Menu mnuUpdates{mnuHelp, "mnuUpdates", "&Updates"};
  forms::Menu mnuHelpSep2{mnuHelp, "mnuHelpSep2", "-"};
  forms::Menu mnuSysInfo{mnuHelp, "mnuSysInfo", "&System Info"};
  forms::Menu mnuAbout{mnuHelp, "mnuAbout", "&About..."};

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  // DispatchPendingView.
  void activeControllerTimer_Timer();

  void ImgCntlName_Click();
  void CmdCntlName_Click();
  void ImgGoals_Click();
  void CmdGoals_Click();
  void ImgTuning_Click();
  void ImgSimul_Click();
  void CmdSimul_Click();
  void ImgIdentify_Click();
  void CmdIdentify_Click();
  void ImgModels_Click();
  void CmdModels_Click();
  void ImgOnline_Click();
  void CmdOnline_Click();
  void ImgWizard_Click();
  void CmdWizard_Click();
  void CmdQuickView_Click();

  void mnuEXPORT_Click();
  void mnuIMPORT_Click();
  void mnuPSetup_Click();
  void mnuPrintScreen_Click();
  void mnuPrintFile_Click();
  void mnuExit_Click();
  void mnuHLPINDEX_Click();
  void mnuCONCEPTS_Click();
  void mnuGlossary_Click();
  void mnuExample_Click();
  void mnuUpdates_Click();
  void mnuSysInfo_Click();
  void mnuAbout_Click();
  void cmdSysInfoClose_Click();
  void cmdSysInfoClose_KeyDown(int& keyCode, int shift);
  void txtSysInfo_KeyDown(int index, int& keyCode, int shift);

  // Runs the main-menu entry of a view code (1 to 9); any other code opens nothing and is reset
  // to 0.
  void OpenEntry(int code);
  // Starts the wizard with its five "!"-joined fields and ends the workbench; when the wizard
  // cannot be started, shows why and stays, the database unchanged.
  void StartWizard();
  void ShowAboutBox();
  // Shows the system-information page, or hides it when it is showing.
  void ShowSystemInformation();

 private:
  void Layout();
  void PlaceButtons();
  void DrawConnectors();
  void CentreOnWorkArea();
  // Opens a view through the registry: the controller condition, then the hourglass, PendingView
  // 0, the main menu hidden and the view shown.
  void OpenView(ViewCode code, bool needsController);
  void OpenControllersList(std::int16_t mode);
  void OpenIdentification();
  bool RefuseWithoutController();
  void ShowHelpTopic(int topic);
  void WriteDatabase();
  void ReadDatabase();

  Workbench& workbench_;
  ShellState& state_;
};

}  // namespace torve::workbench
