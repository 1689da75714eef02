/*
 * Connects three console hooks to the link configuration, copying lab year tags into the window
 * state before a bias update and after an option is stored. The link is captured by reference and
 * must outlive the hooks.
 */
#include "torve/console/LabModelWiring.h"

#include "torve/console/OnlineMainWindow.h"
#include "torve/online/LabBias.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::console {

void InstallLabModel(ConsoleHooks& hooks, processlink::LinkState& link) {
  const auto takeLabTags = [&link](OnlineMainWindow& w) {
    w.state.CvLabYearTag = link.Config.CvLabYearTag;
  };
  hooks.TakeLabTags = takeLabTags;
  hooks.UpdateLabBias = [takeLabTags](OnlineMainWindow& w) {
    takeLabTags(w);
    online::UpdateLabBias(w.state);
  };
  hooks.StoreLabModelOption = [&link, takeLabTags](OnlineMainWindow& w, bool option) {
    // If this read fails, the option is neither changed nor written, but the tags are still taken.
    if (processlink::ReadInterfaceFileForRewrite(w.state, link, "Lab Model Option")) {
      link.Config.LabModelOption = option;
      processlink::WriteInterfaceFile(w.state, link);
    }
    takeLabTags(w);
  };
}

}  // namespace torve::console
