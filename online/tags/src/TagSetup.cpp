/*
 * Bundles the window's state, the link and two callbacks for a save; the callbacks refer to the
 * window, which must outlive them.
 */
#include "torve/tags/TagSetup.h"

namespace torve::tags {

SaveHost TagSetup::Host() {
  console::OnlineMainWindow& w = window;
  return SaveHost{w.state, link,
                  [&w](bool enabled) {
                    w.linkDisplayTimer.SetEnabled(enabled);
                    w.controlTimer.SetEnabled(enabled);
                  },
                  [&w] {
                    if (w.hooks.Link != nullptr) w.hooks.Link->StopCommunications();
                  }};
}

}  // namespace torve::tags
