#pragma once
// Makes PROCESS1 the online program's main window.

#include <memory>

#include "torve/console/ConsoleServices.h"
#include "torve/console/PROCESS1.h"
#include "torve/online/StartUp.h"

namespace torve::console {

// Fills the start-up's ShowMainWindow hook: it creates PROCESS1 in `window` with `hooks` and the
// program's splash, and shows it; the window's load runs to its end before the hook returns.
void InstallMainWindow(online::OnlineProgram& program, std::unique_ptr<PROCESS1>& window,
                       ConsoleHooks hooks = {});

}  // namespace torve::console
