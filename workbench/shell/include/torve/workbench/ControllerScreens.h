#pragma once
// The screens of the workbench's shell that the main menu opens as views: the controllers list
// (view 7) and the online menu (view 8).

namespace torve::workbench {

class Workbench;

// Registers views 7 and 8 in `workbench.views`. Each screen is created when first opened and
// afresh after it has been unloaded; it lives no longer than the workbench's view registry.
void RegisterControllerScreens(Workbench& workbench);

}  // namespace torve::workbench
