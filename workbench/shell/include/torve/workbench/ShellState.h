#pragma once
// The workbench's own state: its two folders, the hand-over code it resumes from, the view the
// main menu is to open next and the flags that pass between the start-up and the screens that run
// inside its waits. One instance lives for the whole run of the program.

#include <cstdint>
#include <filesystem>
#include <string>

#include "torve/ProductVersion.h"
#include "torve/common/ControllerDatabase.h"

namespace torve::workbench {

// The product's version: shown by the splashes, the title banner and About, and passed to the
// online program and the wizard.
inline const std::string VersionText = std::string("Version ") + ProductVersion;
// The three-line legal notice of the splash screens.
inline constexpr const char* LegalNotice =
    "Warning: this program is protected by copyright law.\n"
    "Copying or distributing it, or any part of it, without\n"
    "a licence may lead to civil and criminal penalties.";
// The title of the workbench's instance and of its message boxes.
inline constexpr const char* InstanceTitle = "TORVE";

// Hand-over codes: the first item of the controller database.
enum HandOver : std::int16_t {
  kNormalStart = 0,
  kBackFromOnline = 1,
  kBackFromWizard = 2,
  kBackFromOnlineWarmBoot = 101,
};

// The view codes of PendingView.
enum ViewCode : std::int16_t {
  kNoView = 0,
  kGoalsView = 1,
  kModelsView = 2,
  kTuningView = 3,
  kIdentificationView = 4,
  kSimulationView = 5,
  kResultsView = 6,
  kControllersView = 7,
  kOnlineView = 8,
  kWizardView = 9,
  // The csv viewer opens from its own button and has no PendingView code.
  kQuickView = 10,
};

// How the controllers list opens.
enum ControllerListModes : std::int16_t {
  kSelectController = 0,
  kExportController = 1,
  kImportController = 2,
};

struct ShellState {
  // The folder current at start: controller database, sounds, help, shipped files, and the parent
  // of every offline controller folder.
  std::filesystem::path OfflineDir;
  // The online program's folder: its queue and the online controller folders.
  std::filesystem::path OnlineDir;
  // Where the system's programs are installed (the wizard is started from there).
  std::filesystem::path ProgramDir;
  // The running program's file name without extension.
  std::string ProgramName = "torve";

  std::int16_t PendingView = kNoView;
  std::int16_t WarmBootFlag = 0;
  std::int16_t CommandLineValue = 0;
  std::int16_t ControllerListMode = kSelectController;

  // The controller database in memory: the hand-over code RestartState, the active controller
  // (element 0) and the listed controllers.
  common::ControllerDatabase Database;

  bool StartupReady = false;    // Main may go on to the main menu
  bool AgreementReady = false;  // the agreement is prepared and the title screen is to be shown
  bool Ending = false;          // the program has been asked to end
  int ExitCode = 0;             // the exit code it ends with

  // The active controller's 8-character name (blank when none).
  const std::string& ActiveController() const { return Database.ControllerNames[0]; }
  // True when a controller is active: its name is not blank.
  bool HasActiveController() const;
  // <OfflineDir>/<active name without trailing blanks>.
  std::filesystem::path ActiveControllerFolder() const;
};

}  // namespace torve::workbench
