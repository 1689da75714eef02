#include "torve/workbench/Views.h"

namespace torve::workbench {

void ViewRegistry::Register(ViewCode code, Opener open) {
  openers_[code] = std::move(open);
}

bool ViewRegistry::Open(ViewCode code) const {
  const auto found = openers_.find(code);
  if (found == openers_.end()) return false;
  // A copy: the screen being shown may register views itself.
  const Opener open = found->second;
  open();
  return true;
}

}  // namespace torve::workbench
