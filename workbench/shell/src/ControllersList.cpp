#include "torve/workbench/ControllersList.h"

#include <algorithm>

#include "torve/common/ControllerDatabase.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Limits.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/ui/QueueBesideOnlineProgram.h"
#include "torve/common/Text.h"
#include "torve/common/ui/ScreenCommands.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ControllerFolders.h"
#include "torve/workbench/ControllerNameRule.h"
#include "torve/workbench/MainMenuScreen.h"
#include "torve/workbench/ShellDatabase.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

using forms::RGB;

void Tell(const std::string& text, ui::Icon icon) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, common::WorkbenchTitle);
}

ui::Answer AskYesNo(const std::string& text) {
  return ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::YesNo, ui::Icon::Question,
                    common::WorkbenchTitle);
}

}  // namespace

ControllersList::ControllersList(Workbench& workbench)
    : Form("ControllersList"), workbench_(workbench), state_(workbench.state) {
  TORVE_BIND(Form, Load);
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, Unload);
  TORVE_BIND(SelectName, Click);
  TORVE_BIND(mnuSelect, Click);
  TORVE_BIND(Names, DblClick);
  TORVE_BIND(Names, KeyPress);
  TORVE_BIND(mnuCancel, Click);
  TORVE_BIND(NewName, Click);
  TORVE_BIND(DelName, Click);
  TORVE_BIND(Wizard1, Click);
  TORVE_BIND(Export, Click);
  TORVE_BIND(Import, Click);
  TORVE_BIND(Exit2, Click);
  TORVE_BIND(Cancel2, Click);
  TORVE_BIND(fromFolderPicker, Change);
  TORVE_BIND(toFolderPicker, Change);
  TORVE_BIND(Okay2, Click);
  TORVE_BIND(mnuHelp, Click);
  Layout();
}

// The design places, in twips on the design area; the two faces lie on the same place and only
// one of them shows.
void ControllersList::Layout() {
  SetCaption(ControllersCaption);
  Move(0, 0, screens::kDesignWidthTwips, screens::kDesignHeightTwips);

  listFrame.Move(900, 300, 7500, 5900);
  listFrame.SetCaption("Select Controller");
  lblActive.Move(300, 450, 2100, 330);
  lblActive.SetCaption("ACTIVE CONTROLLER ");
  lblActive.SetAlignment(forms::Alignment::Right);
  Selected.Move(2450, 420, 1800, 330);
  Selected.SetForeColor(forms::colors::White);
  Selected.SetBackColor(RGB(0, 0, 128));
  Selected.SetFont("Arial", 10, true);
  Selected.SetAlignment(forms::Alignment::Center);
  Names.Move(300, 1000, 3950, 4600);
  Names.SetAccessibleName("Controllers");
  Names.SetFont("Courier New", 10, false);
  struct ButtonPlace {
    forms::CommandButton& button;
    const char* caption;
  };
  const ButtonPlace buttons[] = {{SelectName, "SELECT"}, {Wizard1, "WIZARD"}, {NewName, "NEW/ADD"},
                                 {DelName, "DELETE"},    {Export, "EXPORT"},  {Import, "IMPORT"}};
  double top = 1000;
  for (const ButtonPlace& place : buttons) {
    place.button.Move(4800, top, 2200, 500);
    place.button.SetCaption(place.caption);
    top += 700;
  }

  copyFrame.Move(250, 200, 8900, 6100);
  copyFrame.SetCaption(ExportFaceCaption);
  copyFrame.SetVisible(false);
  lblFrom.Move(200, 350, 1000, 300);
  lblFrom.SetCaption("From:");
  lblName1.Move(200, 780, 1550, 300);
  lblName1.SetCaption("Controller Name:");
  fromNameBox.Move(1800, 750, 2450, 345);
  lblTo.Move(4550, 350, 500, 300);
  lblTo.SetCaption("To:");
  lblNewPath.Move(5100, 350, 3600, 300);
  lblNewPath.SetCaption("Enter New Full Path Name or Select");
  lblName2.Move(4550, 780, 1550, 300);
  lblName2.SetCaption("Controller Name:");
  toNameBox.Move(6150, 750, 2450, 345);
  for (forms::FolderPicker* picker : {&fromFolderPicker, &toFolderPicker})
    picker->Move(0, 0, 100, 100);
  // The two sides read alike: each control is named for its side.
  fromNameBox.SetAccessibleName("From: controller folder");
  fromFolderPicker.SetAccessibleName("From: folders");
  toNameBox.SetAccessibleName("To: controller folder");
  toFolderPicker.SetAccessibleName("To: folders");
  struct CheckPlace {
    forms::CheckBox& box;
    const char* caption;
    double left;
  };
  const CheckPlace checks[] = {{controllerFilesCheck, "Controller Files", 200},
                               {modelFilesCheck, "Model Files", 2350},
                               {responseFilesCheck, "Response Files", 4500},
                               {solutionFilesCheck, "Solution Files", 6650}};
  for (const CheckPlace& check : checks) {
    check.box.Move(check.left, 4500, 2050, 345);
    check.box.SetCaption(check.caption);
  }
  Okay2.Move(1300, 5200, 1800, 500);
  Okay2.SetCaption("OKAY");
  Cancel2.Move(3550, 5200, 1800, 500);
  Cancel2.SetCaption("CANCEL");
  Cancel2.SetCancel(true);
  Exit2.Move(5800, 5200, 1800, 500);
  Exit2.SetCaption("EXIT");
  Form_Resize();
}

// Each folder picker lies under its "Controller Name:" label, as wide as the label and its text
// box, down to the check boxes.
void ControllersList::Form_Resize() {
  const auto place = [this](forms::FolderPicker& picker, const forms::Label& label,
                            const forms::TextBox& text) {
    const double top = std::max(label.Top() + label.Height(), text.Top() + text.Height()) + 100;
    picker.Move(label.Left(), top, text.Left() + text.Width() - label.Left(),
                std::max(300.0, controllerFilesCheck.Top() - 150 - top));
  };
  place(fromFolderPicker, lblName1, fromNameBox);
  place(toFolderPicker, lblName2, toNameBox);
}

void ControllersList::Form_Load() {
  screens::FitFormToScreen(*this);
  SetState(forms::WindowState::Normal);
  Form_Resize();
  ReadShellDatabase(state_);
  ImportMode = 0;
  copyFrame.SetVisible(false);
  Selected.SetCaption(state_.ActiveController());
  Names.Clear();
  const auto& names = state_.Database.ControllerNames;
  for (std::size_t k = 1; k < names.size(); ++k) Names.AddItem(common::TrimRight(names[k]));
  refreshingPickers_ = true;
  for (forms::FolderPicker* picker : {&fromFolderPicker, &toFolderPicker}) {
    try {
      picker->SetPath(state_.OfflineDir);
    } catch (const std::invalid_argument&) {
      // A picker that cannot open the offline folder keeps the folder it shows.
    }
  }
  refreshingPickers_ = false;
  screens::Wait(0.25f);
  if (state_.ControllerListMode == kExportController) ShowCopyFace(false);
  if (state_.ControllerListMode == kImportController) ShowCopyFace(true);
  state_.ControllerListMode = kSelectController;
  forms::SetHourglass(false);
}

void ControllersList::Form_Unload(int&) {
  forms::SetHourglass(false);
  if (state_.PendingView != kWizardView) state_.PendingView = kNoView;
  workbench_.ShowMainMenu();
}

void ControllersList::SelectName_Click() {
  if (Names.ListIndex() < 0) {
    Tell("Select Controller Name OR CANCEL", ui::Icon::Exclamation);
    return;
  }
  state_.Database.ControllerNames[0] = common::ControllerNameField(Names.Text());
  Unload();
}

void ControllersList::mnuSelect_Click() {
  SelectName_Click();
}

void ControllersList::Names_DblClick() {
  state_.Database.ControllerNames[0] = common::ControllerNameField(Names.Text());
  Unload();
}

// Return on the list makes its current controller the active one, as a double click does.
void ControllersList::Names_KeyPress(int& keyAscii) {
  if (keyAscii != forms::key::Return) return;
  keyAscii = 0;
  if (Names.ChooseCurrentEntry()) Names_DblClick();
}

void ControllersList::mnuCancel_Click() {
  forms::SetHourglass(true);
  Unload();
}

void ControllersList::Wizard1_Click() {
  forms::SetHourglass(true);
  state_.PendingView = kWizardView;
  Unload();
}

void ControllersList::NewName_Click() {
  auto& names = state_.Database.ControllerNames;
  if (state_.Database.ControllerCount() >= common::WorkbenchMaxControllers) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    Tell(std::string("MAXIMUM CONTROLLER DATABASE SIZE WILL BE EXCEEDED.") + common::CrLf +
             "Delete some old controller files",
         ui::Icon::Exclamation);
#pragma GCC diagnostic pop
    return;
  }
  std::string answer = ImportName;
  if (ImportMode != -1) {
    const auto typed =
        forms::Env().Dialogs().AskText("ENTER NEW CONTROLLER NAME", common::WorkbenchTitle, "");
    if (!typed || typed->empty()) return;
    answer = typed->substr(0, common::ControllerNameWidth);
  }
  const std::string name = common::TrimRight(common::ToUpper(answer));
  if (CheckNewControllerName(forms::Env().Dialogs(), name) != 0) return;
  if (std::any_of(names.begin() + 1, names.end(), [&name](const std::string& listed) {
        return common::TrimRight(listed) == name;
      })) {
    if (ImportMode != -1) Tell("DUPLICATE CONTROLLER NAME", ui::Icon::Exclamation);
    ImportMode = 0;
    return;
  }
  names.push_back(common::ControllerNameField(name));
  names[0] = names.back();
  state_.ControllerListMode = kSelectController;
  Names.AddItem(name);
  Selected.SetCaption(names[0]);

  const std::filesystem::path folder = state_.OfflineDir / name;
  switch (CreateControllerFolder(folder)) {
    case FolderCreation::Exists:
      if (ImportMode == -1) {
        ImportMode = 0;
      } else {
        Tell(folder.string() + " Directory Already Exists", ui::Icon::Exclamation);
      }
      break;
    case FolderCreation::ParentMissing:
    case FolderCreation::Failed:
      Tell("Unable To Create Subdirectory - " + folder.string(), ui::Icon::Stop);
      break;
    case FolderCreation::Created:
      Tell(folder.string() + " Directory Created", ui::Icon::Information);
      break;
  }
  forms::SetHourglass(false);
}

void ControllersList::DelName_Click() {
  if (Names.ListIndex() < 0) {
    Tell("Select Controller Name Or Cancel", ui::Icon::Exclamation);
    return;
  }
  const std::string name = common::TrimRight(Names.Text());
  // An online program running on the online folder serves every controller its queue names.
  if (screens::OnlineProgramRunsOn(state_.OnlineDir) &&
      common::QueueFileNames(state_.OnlineDir, name)) {
    Tell("TORVE Online Controller " + name + " Is Running - Cannot Delete It",
         ui::Icon::Exclamation);
    return;
  }
  if (AskYesNo("VERIFY: Delete Controller - " + name + ";" +
               " Note: All Associated Data Files Will Be Deleted") != ui::Answer::Yes) {
    return;
  }
  forms::SetHourglass(true);
  auto& names = state_.Database.ControllerNames;
  if (common::TrimRight(names[0]) == name) names[0] = std::string(common::ControllerNameWidth, ' ');
  Selected.SetCaption(names[0]);
  Names.RemoveItem(Names.ListIndex());
  RemoveListedController(name);
  state_.ControllerListMode = kSelectController;
  DeleteControllerFolder(state_.OfflineDir, name);
  if (AskYesNo("VERIFY: Delete ONLINE Controller - " + name + ";" +
               " Note: All associated data files will be deleted") == ui::Answer::Yes) {
    DeleteControllerFolder(state_.OnlineDir, name);
    RemoveFromOnlineQueue(name);
  }
  forms::SetHourglass(false);
}

void ControllersList::RemoveListedController(const std::string& name) {
  auto& names = state_.Database.ControllerNames;
  const auto found = std::find_if(names.begin() + 1, names.end(), [&name](const std::string& n) {
    return common::TrimRight(n) == name;
  });
  if (found != names.end()) names.erase(found);
}

// The controller leaves the online queue; a queue that does not name it is not written.
void ControllersList::RemoveFromOnlineQueue(const std::string& name) {
  common::OnlineQueue queue;
  screens::ReadQueueBesideOnlineProgram(state_.OnlineDir, state_.OfflineDir,
                                       forms::Env().Dialogs(), queue);
  if (common::TrimRight(queue.CurrentController) == name) {
    queue.CurrentController = std::string(common::ControllerNameWidth, ' ');
  }
  const int index = common::FindQueueIndex(queue, name);
  if (index < 0) return;
  queue.Entries.erase(queue.Entries.begin() + (index - 1));
  // As everywhere the queue is written from the workbench, a queue that cannot be written stays.
  (void)common::WriteOnlineQueue(state_.OnlineDir, queue);
}

void ControllersList::mnuHelp_Click() {
  HelpContextID = copyFrame.Visible() ? 61 : 69;
  screens::ShowHelpTopic(*this, HelpContextID, state_.OfflineDir / HelpFileName);
}

}  // namespace torve::workbench
