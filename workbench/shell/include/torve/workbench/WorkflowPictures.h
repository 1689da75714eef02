#pragma once
// The pictures of the main menu's picture buttons, drawn by the program itself.

#include "torve/forms/Image.h"

namespace torve::workbench {

enum class WorkflowPicture {
  ControllerName,
  Goals,
  Identification,
  Models,
  Tuning,
  Simulation,
  Online,
  Wizard,
};

// Puts the drawing of `picture` into the image control (stretched to its size).
void ShowWorkflowPicture(forms::Image& image, WorkflowPicture picture);

}  // namespace torve::workbench
