#pragma once
// The tags a server holds for SHELL's plant.

#include <filesystem>
#include <string>
#include <vector>

namespace torve::console::testing {

// SHELL's plant tags for a link, as a server holds them: every tag is read, a written one reading
// back what was written; each MV's new setpoint and the watchdog are written.
struct PlantServerTags {
  std::vector<std::string> all, written;  // in name order
};
// The tags of `kind`'s link ("TORVEOPC" or "RTPOPC"). Writes SHELL's interface file for that link,
// with the link period `linkPeriod` (seconds), in `onlineDir` on the way.
PlantServerTags ServerTagsOf(const std::filesystem::path& onlineDir, const std::string& kind,
                             int linkPeriod);

}  // namespace torve::console::testing
