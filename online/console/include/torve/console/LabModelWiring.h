#pragma once
// Connects the main window's lab-sample bias seams to the process link: the bias update of the
// link-and-display pass and the lab menus' reading and writing of the interface file.

#include "torve/console/ConsoleServices.h"
#include "torve/processlink/LinkState.h"

namespace torve::console {

// Fills UpdateLabBias, TakeLabTags and StoreLabModelOption over `link`, which must outlive the
// hooks.
void InstallLabModel(ConsoleHooks& hooks, processlink::LinkState& link);

}  // namespace torve::console
