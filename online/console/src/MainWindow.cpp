/*
 * Installs the callback that builds and shows the main window, replacing an earlier one. Program
 * and window are captured by reference and must outlive it.
 */
#include "torve/console/MainWindow.h"

namespace torve::console {

void InstallMainWindow(online::OnlineProgram& program, std::unique_ptr<OnlineMainWindow>& window,
                       ConsoleHooks hooks) {
  program.state.Hooks.ShowMainWindow = [&program, &window,
                                        hooks = std::move(hooks)](online::OnlineState& state) {
    window = std::make_unique<OnlineMainWindow>(state, hooks, program.splash.get());
    window->Show();
  };
}

}  // namespace torve::console
