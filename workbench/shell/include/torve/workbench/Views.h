#pragma once
// The screens the main menu opens, by view code. Each screen's own folder registers how to show
// it; the main menu decides when (its entries and its dispatcher) and what comes first (the
// controller condition, the hourglass, hiding itself). A code without a registered screen opens
// nothing.

#include <functional>
#include <map>

#include "torve/workbench/ShellState.h"

namespace torve::workbench {

class ViewRegistry {
 public:
  // Shows the screen without waiting for it. The screen, when it closes, sets PendingView (0 or
  // the view to open next) and shows the main menu again.
  using Opener = std::function<void()>;

  // Registers (or replaces) the screen of `code`.
  void Register(ViewCode code, Opener open);
  bool IsRegistered(ViewCode code) const { return openers_.count(code) != 0; }
  // Shows the screen of `code`; false when none is registered.
  bool Open(ViewCode code) const;

 private:
  std::map<ViewCode, Opener> openers_;
};

}  // namespace torve::workbench
