#pragma once
// Makes OnlineMainWindow the online program's main window.

#include <memory>

#include "torve/console/ConsoleServices.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/online/StartUp.h"

namespace torve::console {

// Fills the start-up's ShowMainWindow hook: it creates OnlineMainWindow in `window` with `hooks`
// and the program's splash, and shows it; the window's load runs to its end before the hook
// returns.
void InstallMainWindow(online::OnlineProgram& program, std::unique_ptr<OnlineMainWindow>& window,
                       ConsoleHooks hooks = {});

}  // namespace torve::console
