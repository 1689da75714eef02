#include "ShellPlantFixture.h"

#include <chrono>

#include "torve/console/linkcontrol/PlantTags.h"
#include "torve/db/Database.h"
#include "torve/textio/Lines.h"
#include "torve/workbench/OnlineStart.h"

namespace torve::console::testing {
namespace {

using std::chrono::seconds;

// 2026-12-14 07:00:00 UTC.
ui::WallTime Start() {
  return ui::WallTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 14) +
                      std::chrono::hours(7));
}

constexpr const char* LinkProgram = "PLANTLNK";

}  // namespace

ShellPlantFixture::ShellPlantFixture() : env(Start()) {
  std::filesystem::create_directories(Folder());
  std::filesystem::create_directories(offlineDir);
  for (int n = 1; n <= 4; ++n) {
    const std::string suffix = std::to_string(n);
    std::filesystem::copy_file(
        std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + suffix + "V"),
        Folder() / ("SHELL.TV" + suffix));
  }
  temp.Put("online/torvedbs.que",
           textio::JoinLines({"0", "\"SHELL\"", "\"SHELL\",-1,0,1," + std::to_string(RunPeriod)}));
  temp.Put(std::filesystem::path("online/SHELL") / LinkProgram, "");

  shell = linkcontrol::WritePlantInterface(onlineDir, "SHELL", LinkPeriod, LinkProgram);
  plant = std::make_unique<link::plant::PlantSimulator>(shell.Tags, shell.Model, env.clock);
  linkcontrol::BindPlantTags(shell.Tags, *plant);
  processes =
      std::make_unique<linkcontrol::PeerLinkProcesses>(*plant, env.clock, seconds(LinkPeriod));
  parts = std::make_unique<OnlineProgramParts>(*processes, library);
}

void ShellPlantFixture::StartWarmBoot() {
  parts->Main({workbench::OnlineCommandFields(offlineDir, 1)}, onlineDir);
  ASSERT_TRUE(parts->mainWindow);
}

void ShellPlantFixture::Run(int seconds, const std::function<void()>& each) {
  for (int s = 0; s < seconds; ++s) {
    env.Advance(std::chrono::seconds(1));
    if (each) each();
  }
}

std::int64_t ShellPlantFixture::Records(const std::string& table) const {
  db::Database db = db::Database::Open(File(".mdb"), db::Access::ReadOnly);
  db::Statement count = db.Prepare("SELECT count(*) FROM \"" + table + "\"");
  count.Step();
  return count.Integer(0);
}

}  // namespace torve::console::testing
