#pragma once
// The files of the workbench's active controller, with the program's dialogs and clock.

#include "torve/common/ControllerFiles.h"
#include "torve/forms/Services.h"
#include "torve/workbench/ShellState.h"

namespace torve::models {

inline common::ControllerFiles ActiveControllerFiles(const workbench::ShellState& state) {
  return {state.ActiveControllerFolder(), state.ActiveController(), forms::Env().Dialogs(),
          forms::Env().Clock()};
}

}  // namespace torve::models
