/*
 * Gives each test a workbench on temporary folders and a virtual clock. The constructor points
 * TORVE_ONLINE_DIR at the test's folder before NewRun builds the workbench, and the destructor
 * puts the variable back. Files are laid out first, WhenReady actions are queued next, and RunMain
 * then starts the program, whose waits tick the timers. NewRun drops queued actions, so queue them
 * after it.
 */
#include "WorkbenchFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "torve/forms/Form.h"
#include "torve/workbench/FirstRun.h"

namespace torve::workbench::testing {

std::filesystem::path ScreenshotFolder() {
  const char* folder = std::getenv("TORVE_SCREENSHOT_DIR");
  // An unset or empty variable falls back to the folder compiled in.
  return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                              : std::filesystem::path(TORVE_SCREENSHOT_DIR);
}

std::filesystem::path ShippedFile(const std::string& name) {
  return std::filesystem::path(TORVE_SHIPPED_DIR) / name;
}

WorkbenchTest::WorkbenchTest() : offline(folder / "torve"), online(folder / "home" / "torveon") {
  std::filesystem::create_directories(offline);
  if (const char* old = std::getenv("TORVE_ONLINE_DIR")) {
    hadOnlineDir_ = true;
    // Copied because the setenv below may invalidate the pointer from getenv.
    savedOnlineDir_ = old;
  }
  setenv("TORVE_ONLINE_DIR", online.c_str(), 1);
  NewRun();
  probe_ = env.clock.StartTimer(ui::Milliseconds(100), [this] {
    for (forms::Form* form : forms::LoadedForms()) {
      // Polling misses a form that is shown and hidden again between two ticks.
      if (form->Visible() && std::find(seen_.begin(), seen_.end(), form->Name()) == seen_.end()) {
        seen_.push_back(form->Name());
      }
    }
  });
}

void WorkbenchTest::NewRun() {
  for (const auto& id : actions_) {
    if (*id != 0) env.clock.StopTimer(*id);
    *id = 0;
  }
  actions_.clear();
  workbench = std::make_unique<Workbench>();
  workbench->state.ProgramDir = folder / "bin";
  seen_.clear();
  env.program.exitCode.reset();
}

WorkbenchTest::~WorkbenchTest() {
  // Stops the timers of actions that never fired; the workbench it makes is dropped below.
  NewRun();
  env.clock.StopTimer(probe_);
  workbench.reset();
  if (hadOnlineDir_) {
    setenv("TORVE_ONLINE_DIR", savedOnlineDir_.c_str(), 1);
  } else {
    unsetenv("TORVE_ONLINE_DIR");
  }
}

void WorkbenchTest::PutShippedFiles() {
  for (const char* name :
       {"SHELL.T1V", "SHELL.T2V", "SHELL.T3V", "SHELL.T4V", "torvedbs.tvy", "chimes.wav"}) {
    // Throws if the target exists, so call this once per test.
    std::filesystem::copy_file(ShippedFile(name), offline / name);
  }
  folder.Put("torve" / std::filesystem::path(OnlineProgramFile()), "online program stand-in");
  folder.Put("torve" / std::filesystem::path(ComputationLibraryFile()), "library stand-in");
}

void WorkbenchTest::PutDatabase(int code, const std::string& active,
                                const std::vector<std::string>& listed) {
  const auto line = [](const std::string& name) {
    // Names may have at most eight characters, as the subtraction is unsigned. "ABC" gets five
    // blanks and becomes 'ABC     ' in quotes.
    return "'" + name + std::string(8 - name.size(), ' ') + "'\r\n";
  };
  std::string text = std::to_string(code) + "\r\n" + line(active);
  for (const std::string& name : listed) text += line(name);
  folder.Put("torve/torvedbs.tvx", text);
}

std::vector<std::string> WorkbenchTest::DatabaseLines() const {
  std::istringstream text(folder.Get("torve/torvedbs.tvx"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    // Only the CR goes; quotes and padding blanks stay in the returned lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WorkbenchTest::WhenReady(std::function<bool()> ready, std::function<void()> action) {
  // The id is shared because the callback needs it before StartTimer has returned it; 0 marks a
  // finished action.
  auto id = std::make_shared<ui::Clock::TimerId>(0);
  *id = env.clock.StartTimer(ui::Milliseconds(100), [this, id, ready, action] {
    if (*id == 0 || !ready()) return;
    // Stopped before the action runs, so that a wait inside the action cannot fire it again.
    env.clock.StopTimer(*id);
    *id = 0;
    action();
  });
  actions_.push_back(id);
}

StartOutcome WorkbenchTest::RunMain(const std::vector<std::string>& arguments) {
  return Main(*workbench, arguments, offline);
}

}  // namespace torve::workbench::testing
