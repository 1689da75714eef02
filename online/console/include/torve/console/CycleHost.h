#pragma once
// What the cycle passes reach of their window: the cycles' shared record and flags, the three
// timers, the labels and controls they set, and the steps other parts of the program fill. The
// passes see nothing else of the window, so they run without one.

#include <optional>
#include <string>

#include "torve/console/ActivityLog.h"

namespace torve::console {

enum class CycleTimer { Display, Control };

class CycleHost {
 public:
  virtual ~CycleHost() = default;

  virtual ActivityLogTable& ActivityLog() = 0;
  // The last wait note of either cycle.
  virtual std::string& BusyWaitText() = 0;
  // -1 from the first step of a control pass to its re-arm.
  virtual int& ControlCycleBusy() = 0;
  virtual int& GridEditPending() = 0;
  // The control cycle's period in seconds.
  virtual int SchedulerTick() const = 0;
  virtual float& LinkPercent() = 0;

  // The timer's present interval in ms; disabling it; setting its interval and enabling it.
  virtual int Interval(CycleTimer timer) const = 0;
  virtual void Disarm(CycleTimer timer) = 0;
  virtual void Arm(CycleTimer timer, int intervalMs) = 0;
  // linkStartTimer's pass disables both cycle timers.
  virtual void DisarmBoth() = 0;

  // The debug point, the status label, the link label.
  virtual void SetDebugPoint(const std::string& text) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetLinkLabel(const std::string& text) = 0;
  // The mode buttons and the controller list, off while the scheduler changes the queue.
  virtual void SetSchedulerControlsEnabled(bool enabled) = 0;
  // The service-factor menu item, off while the history database is updated.
  virtual void SetServiceFactorItemEnabled(bool enabled) = 0;
  virtual void ShowHourglass(bool on) = 0;
  virtual bool Minimised() const = 0;
  // Refreshes the display and the link debug frame.
  virtual void Refresh() = 0;
  // Refreshes only the status labels (clock, mode, last run, service factor, link state, banner)
  // of the window while it is shown: what a dialog or another window of the program in front of
  // it leaves to be seen.
  virtual void RefreshStatus() = 0;
  // Refreshes the debug list when it is shown.
  virtual void DebugList() = 0;
  // Plays the run sound without waiting for it.
  virtual void PlayRunSound() = 0;
  // The splash's bar of a warm boot, while the splash is shown.
  virtual void ShowWarmBootProgress(float percent) = 0;
  // The link program without trailing blanks in upper case.
  virtual std::string LinkProgramKey() const = 0;

  // Steps that other parts of the program build; each does nothing while it is not there.
  virtual void Check_Link() = 0;
  virtual void UpdateLabBias() = 0;
  virtual void PreScriptStep() = 0;
  // READ_PERCENT of the link library; nothing without one.
  virtual std::optional<float> LinkLibraryPercent() = 0;
};

}  // namespace torve::console
