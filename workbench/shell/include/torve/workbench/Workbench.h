#pragma once
// The workbench program: its state, the registry of its screens, the screens of its shell (main
// menu, start splash, title screen, progress splash), and its start, Main.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "torve/forms/FormSlot.h"
#include "torve/forms/Services.h"
#include "torve/identification/IdentOptions.h"
#include "torve/workbench/ControllerData.h"
#include "torve/workbench/ShellState.h"
#include "torve/workbench/Views.h"

namespace torve::models {
class ModelEditor;
class ModelView;
}  // namespace torve::models

namespace torve::workbench {

class TagTableEditor;
class MainMenuScreen;
class TitleScreen;
class StartSplash;
class IdentificationSplash;

class Workbench {
 public:
  Workbench();
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  ShellState state;
  ViewRegistry views;
  // The active controller's tables and flags, shared by the controller screens.
  ControllerData controller;
  // The identification options and excluded inputs, kept for the whole run.
  identification::IdentChoices identChoices;
  // This process's claim on the instance title "TORVE", held for the whole run.
  std::unique_ptr<forms::InstanceLocks::Claim> instanceClaim;

  // The main menu, created on first use and kept for the whole run.
  MainMenuScreen& MainMenu();
  // Shows the main menu again: what every view does when it closes.
  void ShowMainMenu();

  // The start splash and the title screen while they are loaded; nullptr otherwise.
  StartSplash* Splash() const;
  TitleScreen* Title() const;
  // Creates and shows the start splash without waiting; creates the title screen hidden (its
  // animation starts) and draws its banner.
  void ShowSplash();
  void CreateTitle();
  // Closes the start splash and the title screen where they are open.
  void CloseStartScreens();

  // The progress splash of the identification entry, created when first asked for.
  IdentificationSplash& ProgressSplash();

  // Ends the program with `exitCode`: every form is unloaded and Main and the event loop return.
  void EndProgram(int exitCode);

  // The tag table editor (view 1).
  forms::FormSlot<TagTableEditor> goals;
  // The model editor (view 2).
  forms::FormSlot<::torve::models::ModelEditor> modelsEditor;
  // The model view with its step-response pages.
  forms::FormSlot<::torve::models::ModelView> modelPlot;

 private:
  std::unique_ptr<MainMenuScreen> mainMenu_;
  std::unique_ptr<StartSplash> splash_;
  std::unique_ptr<TitleScreen> title_;
  std::unique_ptr<IdentificationSplash> progressSplash_;
};

// What Main left behind.
enum class StartOutcome {
  MainMenuOpened,  // the program lives on through its windows
  Ended,           // refused or ended during the start: no event loop is to run
};

// The workbench's start. `arguments` are the command line after the program's name;
// `startFolder` becomes OfflineDir. Refuses a second instance ("TORVE Already Running"; an instance
// lock that cannot be checked shows InstanceCheckFailedText with its cause and ends the program
// too), reads the hand-over code, plays the start splash, runs the first-run test with the
// agreement and the installation on a normal start, and opens the main menu. Every wait lets
// window events and timers run.
StartOutcome Main(Workbench& workbench, const std::vector<std::string>& arguments,
                  const std::filesystem::path& startFolder);

// The message shown to a second instance.
inline constexpr const char* AlreadyRunningText = "TORVE Already Running";
// The beginning of the message shown when the instance lock cannot be checked; the cause follows.
inline constexpr const char* InstanceCheckFailedText =
    "TORVE Cannot Check For Another Running Workbench: ";

}  // namespace torve::workbench
