// The copy face of the controllers list: the source and target folders, the copy groups, and OKAY.

#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ControllerCopy.h"
#include "torve/workbench/ControllerFolders.h"
#include "torve/workbench/ControllerNameRule.h"
#include "torve/workbench/ControllersList.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

namespace stdfs = std::filesystem;

// A folder typed or picked: the text without trailing blanks, its last component, the controller's
// name, in upper case. Only the name is upper-cased: the folders above it keep their spelling.
struct ControllerFolderText {
  std::string text;
  std::string name;  // empty when the text holds no "/"
};

ControllerFolderText ReadFolderText(const std::string& typed) {
  std::string text = common::TrimRight(typed);
  const auto slash = text.rfind('/');
  if (slash == std::string::npos) return {text, ""};
  const std::string name = common::ToUpper(text.substr(slash + 1));
  return {text.substr(0, slash + 1) + name, name};
}

}  // namespace

void ControllersList::ShowCopyFace(bool importing) {
  forms::HourglassPointer hourglass;
  listFrame.SetEnabled(false);
  listFrame.SetVisible(false);
  copyFrame.SetVisible(true);
  mnuFile.SetEnabled(false);
  RefreshPickers();
  fromNameBox.SetText("");
  toNameBox.SetText("");
  copyFrame.SetCaption(importing ? ImportFaceCaption : ExportFaceCaption);
  if (importing) ImportMode = -1;
}

void ControllersList::ShowListFace() {
  forms::HourglassPointer hourglass;
  ImportMode = 0;
  copyFrame.SetVisible(false);
  listFrame.SetEnabled(true);
  listFrame.SetVisible(true);
  mnuFile.SetEnabled(true);
}

void ControllersList::RefreshPickers() {
  refreshingPickers_ = true;
  for (forms::FolderPicker* picker : {&fromFolderPicker, &toFolderPicker}) {
    const stdfs::path shown = picker->Path();
    try {
      // A picker reads its folder when it opens one; opening the one above first makes it read
      // the shown folder again.
      if (shown.has_parent_path() && shown.parent_path() != shown) {
        picker->SetPath(shown.parent_path());
      }
      picker->SetPath(shown);
    } catch (const std::invalid_argument&) {
      try {
        picker->SetPath(state_.OfflineDir);
      } catch (const std::invalid_argument&) {
        // Neither folder opens: the picker stays where it is.
      }
    }
  }
  refreshingPickers_ = false;
}

void ControllersList::Export_Click() {
  ShowCopyFace(false);
}

void ControllersList::Import_Click() {
  ShowCopyFace(true);
}

void ControllersList::Exit2_Click() {
  ShowListFace();
}

void ControllersList::Cancel2_Click() {
  ShowListFace();
}

bool ControllersList::IsUnderOnlineFolder(const std::string& path) const {
  return IsInsideFolder(path, state_.OnlineDir, state_.OfflineDir);
}

void ControllersList::fromFolderPicker_Change() {
  if (refreshingPickers_) return;
  fromNameBox.SetText(fromFolderPicker.Path().string());
}

void ControllersList::toFolderPicker_Change() {
  if (refreshingPickers_) return;
  const std::string picked = toFolderPicker.Path().string();
  if (IsUnderOnlineFolder(picked)) {
    ui::MsgBox(forms::Env().Dialogs(), CopyToOnlineRefusedText, ui::Buttons::OK, ui::Icon::Stop,
               common::WorkbenchTitle);
    return;
  }
  toNameBox.SetText(picked);
}

void ControllersList::Okay2_Click() {
  forms::HourglassPointer hourglass;
  ui::Dialogs& dialogs = forms::Env().Dialogs();
  const ControllerFolderText source = ReadFolderText(fromNameBox.Text());
  const ControllerFolderText target = ReadFolderText(toNameBox.Text());
  fromNameBox.SetText(source.text);
  toNameBox.SetText(target.text);
  if (CheckNewControllerName(dialogs, source.name) != 0) {
    fromNameBox.SetText("");
    return;
  }
  if (CheckNewControllerName(dialogs, target.name) != 0) {
    toNameBox.SetText("");
    return;
  }
  // Typed or picked, a target inside the online folder would overwrite what the online program
  // runs on.
  if (IsUnderOnlineFolder(target.text)) {
    ui::MsgBox(dialogs, CopyToOnlineRefusedText, ui::Buttons::OK, ui::Icon::Stop,
               common::WorkbenchTitle);
    return;
  }
  // A folder given without its full path lies in the workbench's folder (an absolute one stays).
  const stdfs::path sourceFolder = state_.OfflineDir / source.text;
  const stdfs::path targetFolder = state_.OfflineDir / target.text;
  // A target inside the workbench's own folder is always an import.
  if (IsInsideFolder(targetFolder, state_.OfflineDir, state_.OfflineDir)) {
    ImportMode = -1;
    ImportName = target.name;
  }
  switch (CreateControllerFolder(targetFolder)) {
    case FolderCreation::Exists:
      if (ui::MsgBox(dialogs,
                     targetFolder.string() + " Controller Directory Exists - " +
                         "Continue With Update of Files",
                     ui::Buttons::YesNo, ui::Icon::Question,
                     common::WorkbenchTitle) != ui::Answer::Yes) {
        return;
      }
      break;
    case FolderCreation::ParentMissing:
      ui::MsgBox(dialogs, "Unable To Make Directory - " + targetFolder.string(), ui::Buttons::OK,
                 ui::Icon::Exclamation, common::WorkbenchTitle);
      return;
    case FolderCreation::Created:
    case FolderCreation::Failed:
      break;  // a folder that could not be made fails the copies, which report it
  }
  const CopyGroups groups{controllerFilesCheck.Value() == 1, modelFilesCheck.Value() == 1,
                          responseFilesCheck.Value() == 1, solutionFilesCheck.Value() == 1};
  if (!CopyControllerFiles(dialogs, sourceFolder, source.name, targetFolder, target.name, groups)) {
    return;
  }
  if (ImportMode == -1) {
    ImportName = target.name;
    NewName_Click();
    screens::Wait(1);
  }
}

}  // namespace torve::workbench
