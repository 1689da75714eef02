#pragma once
// A controller's link to a simulated plant by plant tags named after its variables: each MV's
// present setpoint is read as "<MV>.PV" and its new setpoint written as "<MV>.SP"; each CV and DV
// is read as "<name>.PV"; every variable has a quality code "<name>.Q" and a status "<name>.ST",
// which the plant holds good and on. The switches are "MASTER", "WATCHDOG" (alternating) and
// "PREDCTL". The link program is restarted when the watchdog misses it.

#include <filesystem>
#include <functional>
#include <string>

#include "torve/common/TagTable.h"
#include "torve/link/plant/PlantSimulator.h"
#include "torve/online/ControllerContext.h"
#include "torve/processlink/DcsTagConfig.h"

namespace torve::console::linkcontrol {

inline constexpr int PlantGoodQuality = 192;

// Fills the link configuration of `tags` for the separate link program `linkProgram`.
void FillPlantTags(const common::TagTable& tags, const std::string& linkProgram,
                   processlink::DcsTagConfig& config);

// Binds the plant's variables to those tags and sets every quality good and every status on.
void BindPlantTags(const common::TagTable& tags, link::plant::PlantSimulator& plant);

// Reads the tags, model and tuning of the controller `name` in its folder below `onlineDir` and
// writes its interface file: the plant tags for the link program `linkProgram`, the link period
// `linkPeriod` (seconds), then `adjust` applied. Returns the controller as read.
online::ControllerContext WritePlantInterface(
    const std::filesystem::path& onlineDir, const std::string& name, int linkPeriod,
    const std::string& linkProgram,
    const std::function<void(processlink::DcsTagConfig&)>& adjust = {});

}  // namespace torve::console::linkcontrol
