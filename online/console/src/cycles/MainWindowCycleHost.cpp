// The main window OnlineMainWindow as the host of the cycle passes.

#include <cmath>

#include "torve/console/Cycles.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/forms/Form.h"

namespace torve::console {
namespace {

using namespace std::chrono_literals;

// The run sound's part: its first 160 ms.
constexpr forms::PlayRange RunSoundRange{0ms, 160ms};

// Forwards what a pass asks for to the window's own fields, controls, timers and hooks.
// InstallCycles builds one host on the stack for each call of a pass, so the focus it remembers
// lasts for that call only, while everything else it changes stays in the window.
class MainWindowCycleHost : public CycleHost {
 public:
  explicit MainWindowCycleHost(OnlineMainWindow& w) : w_(w) {}

  ActivityLogTable& ActivityLog() override { return w_.ActivityLog; }
  std::string& BusyWaitText() override { return w_.CycleWaitText; }
  int& ControlCycleBusy() override { return w_.ControlCycleBusy; }
  int& GridEditPending() override { return w_.GridEditPending; }
  int SchedulerTick() const override { return w_.SchedulerTick; }
  float& LinkPercent() override { return w_.LinkPercent; }

  int Interval(CycleTimer timer) const override { return TimerOf(timer).Interval(); }
  void Disarm(CycleTimer timer) override { TimerOf(timer).SetEnabled(false); }
  void Arm(CycleTimer timer, int intervalMs) override {
    forms::Timer& t = TimerOf(timer);
    // The interval goes in before the timer is enabled, so a timer that was disarmed starts on the
    // new interval and not on its old one.
    t.SetInterval(intervalMs);
    t.SetEnabled(true);
  }
  void DisarmBoth() override {
    w_.linkDisplayTimer.SetEnabled(false);
    w_.controlTimer.SetEnabled(false);
  }

  void SetDebugPoint(const std::string& text) override { w_.lblDebug.SetCaption(text); }
  void SetStatus(const std::string& text) override { w_.execLabel.SetCaption(text); }
  void SetLinkLabel(const std::string& text) override { w_.linkStateLabel.SetCaption(text); }
  // Disabling the mode buttons and the list takes the focus from the one that had it; once they
  // are enabled again it gets it back, unless the user put the focus elsewhere meanwhile.
  void SetSchedulerControlsEnabled(bool enabled) override {
    // Read before the controls are switched, because disabling them can move the focus. In the
    // enabling call it is the place where the focus stands now.
    forms::Control* had = w_.ActiveControl();
    w_.modeButtonsFrame.SetEnabled(enabled);
    w_.controllerList.SetEnabled(enabled);
    if (!enabled) {
      // Recorded only when disabling moved the focus. If the list had it and nothing has it
      // afterwards, the record is the list and null; enabling then finds null again and gives the
      // focus back to the list.
      if (w_.ActiveControl() != had) heldFocus_ = {had, w_.ActiveControl()};
      return;
    }
    if (heldFocus_.from != nullptr && had == heldFocus_.leftOn && heldFocus_.from->IsReachable()) {
      heldFocus_.from->SetFocus();
    }
    // Forgotten even when the focus was not given back, so a later enabling cannot act on an old
    // record.
    heldFocus_ = {};
  }
  void SetServiceFactorItemEnabled(bool enabled) override { w_.Service1.SetEnabled(enabled); }
  void ShowHourglass(bool on) override { forms::SetHourglass(on); }
  bool Minimised() const override { return w_.State() == forms::WindowState::Minimized; }
  void Refresh() override {
    w_.UpdateDisplay();
    Call(w_.hooks.RefreshLinkDebug);
  }
  void RefreshStatus() override {
    if (w_.Visible()) Call(w_.hooks.UpdateStatus);
  }
  void DebugList() override {
    if (w_.debugList.Visible()) Call(w_.hooks.DebugList);
  }
  void PlayRunSound() override { w_.runSound.Play(RunSoundRange); }
  void ShowWarmBootProgress(float percent) override {
    online::OnlineSplash* splash = w_.Splash();
    // The null test must come first. Progress is dropped, not kept for later, while the splash is
    // absent, unloaded or hidden.
    if (splash == nullptr || !splash->IsLoaded() || !splash->Visible()) return;
    // Rounds to the nearest whole percent: 49.6 shows as 50, where the cast alone would cut it to
    // 49.
    splash->warmBootBar.SetValue(static_cast<int>(std::lround(percent)));
  }
  std::string LinkProgramKey() const override { return w_.LinkProgramKey(); }

  void Check_Link() override { Call(w_.hooks.Check_Link); }
  void UpdateLabBias() override { Call(w_.hooks.UpdateLabBias); }
  void PreScriptStep() override { Call(w_.hooks.PreScriptStep); }
  std::optional<float> LinkLibraryPercent() override {
    // An unset hook gives no value, which the caller can tell apart from a link at 0 percent.
    if (!w_.hooks.LinkLibraryPercent) return std::nullopt;
    return w_.hooks.LinkLibraryPercent();
  }

 private:
  // Any value other than Display selects the control timer, so a further CycleTimer value would
  // need its own case here.
  forms::Timer& TimerOf(CycleTimer timer) const {
    return timer == CycleTimer::Display ? w_.linkDisplayTimer : w_.controlTimer;
  }
  void Call(const std::function<void(OnlineMainWindow&)>& hook) {
    // Calling an empty std::function throws std::bad_function_call, so a hook that is not set is
    // passed over.
    if (hook) hook(w_);
  }

  OnlineMainWindow& w_;
  // The control a pass took the focus from, and where the focus was left then.
  struct {
    forms::Control* from = nullptr;
    forms::Control* leftOn = nullptr;
  } heldFocus_;
};

}  // namespace

// The control pass keeps a reference to the solver, not a copy, so the solver must outlive the
// hooks. Each hook makes a new host for the window it is given.
void InstallCycles(ConsoleHooks& hooks, Solver& solver) {
  hooks.LinkAndDisplayPass = [](OnlineMainWindow& w) {
    MainWindowCycleHost host(w);
    LinkAndDisplayPass(w.state, host);
  };
  hooks.ControlPass = [&solver](OnlineMainWindow& w) {
    MainWindowCycleHost host(w);
    ControlPass(w.state, host, solver);
  };
  hooks.LinkStartProgress = [](OnlineMainWindow& w) {
    MainWindowCycleHost host(w);
    LinkStartProgress(w.state, host);
  };
}

}  // namespace torve::console
