#include "PlantServerTags.h"

#include <set>

#include "torve/common/Text.h"
#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::console::testing {

PlantServerTags ServerTagsOf(const std::filesystem::path& onlineDir, const std::string& kind,
                             int linkPeriod) {
  const online::ControllerContext context =
      linkcontrol::WritePlantInterface(onlineDir, "SHELL", linkPeriod, kind);
  processlink::DcsTagConfig config;
  linkcontrol::FillPlantTags(context.Tags, kind, config);
  processlink::BuildLinkTagNames(context.Tags, config);
  std::set<std::string> names{config.MasterSwitchTag, config.WatchdogTag, config.PredControlTag};
  for (const std::string& name : config.LinkTagNames)
    if (!common::TrimRight(name).empty()) names.insert(common::TrimRight(name));
  PlantServerTags tags{{names.begin(), names.end()}, {}};
  for (const std::string& tag : tags.all) {
    if (tag.ends_with(".SP") || tag == config.WatchdogTag) tags.written.push_back(tag);
  }
  return tags;
}

}  // namespace torve::console::testing
