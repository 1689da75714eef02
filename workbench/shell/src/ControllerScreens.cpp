#include "torve/workbench/ControllerScreens.h"

#include <memory>

#include "torve/forms/FormSlot.h"
#include "torve/workbench/ControllersList.h"
#include "torve/workbench/OnlineMenu.h"
#include "torve/workbench/Workbench.h"

namespace torve::workbench {
namespace {

// Registers `code` as the screen T of its own slot, which the registry's opener keeps.
template <class T>
void RegisterScreen(Workbench& workbench, ViewCode code) {
  auto slot =
      std::make_shared<forms::FormSlot<T>>([&workbench] { return std::make_unique<T>(workbench); });
  workbench.views.Register(code, [slot] { (*slot)->Show(); });
}

}  // namespace

void RegisterControllerScreens(Workbench& workbench) {
  RegisterScreen<ControllersList>(workbench, kControllersView);
  RegisterScreen<OnlineMenu>(workbench, kOnlineView);
}

}  // namespace torve::workbench
