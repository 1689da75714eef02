#include "torve/console/LabModelWiring.h"

#include "torve/console/PROCESS1.h"
#include "torve/online/LabBias.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::console {

void InstallLabModel(ConsoleHooks& hooks, processlink::LinkState& link) {
  const auto takeLabTags = [&link](PROCESS1& w) {
    w.state.CvLabYearTag = link.Config.CvLabYearTag;
  };
  hooks.TakeLabTags = takeLabTags;
  hooks.UpdateLabBias = [&link, takeLabTags](PROCESS1& w) {
    takeLabTags(w);
    online::UpdateLabBias(w.state);
  };
  hooks.StoreLabModelOption = [&link, takeLabTags](PROCESS1& w, bool option) {
    processlink::ReadInterfaceFile(w.state, link);
    link.Config.LabModelOption = option;
    processlink::WriteInterfaceFile(w.state, link);
    takeLabTags(w);
  };
}

}  // namespace torve::console
