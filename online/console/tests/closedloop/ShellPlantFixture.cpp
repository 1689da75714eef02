#include "ShellPlantFixture.h"

#include <chrono>

#include "torve/common/Text.h"
#include "torve/db/Database.h"
#include "torve/online/TagModelFiles.h"
#include "torve/online/TuningFile.h"
#include "torve/processlink/InterfaceFile.h"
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

// SHELL's plant tags: each MV's present setpoint is read and its new setpoint written, each CV
// and the DV read, each with a quality code and a status the plant sets good and on.
void FillInterface(const common::TagTable& tags, int goodQuality, processlink::DcsTagConfig& c) {
  c.LinkProgram = LinkProgram;
  c.InterfaceKind = "DDE";
  c.MasterSwitchTag = "MASTER";
  c.WatchdogTag = "WATCHDOG";
  c.PredControlTag = "PREDCTL";
  c.GoodQualityCode = goodQuality;
  for (int k = 1; k <= processlink::CodeCount; ++k) c.InitRequestCodes[k] = c.InitAckCodes[k] = -99;
  c.HandshakeCode = 1;
  c.LoopHandshake = "NO  ";
  c.WatchdogOption = "ALT ";
  const auto name = [](const std::string& padded) { return common::TrimRight(padded); };
  for (int i = 1; i <= tags.NumMV; ++i) {
    const std::string mv = name(tags.InputNames[i]);
    auto& row = c.InputDcsTags[i];
    row[5] = mv + ".PV";
    row[6] = mv + ".Q";
    row[7] = mv + ".ST";
    row[17] = mv + ".SP";
  }
  for (int j = 1; j <= tags.NumCV; ++j) {
    const std::string cv = name(tags.OutputNames[j]);
    c.CvDcsTags[j][7] = cv + ".PV";
    c.CvDcsTags[j][8] = cv + ".Q";
    c.CvDcsTags[j][9] = cv + ".ST";
  }
  for (int k = 1; k <= tags.NumDV; ++k) {
    const std::string dv = name(tags.InputNames[tags.NumMV + k]);
    auto& row = c.InputDcsTags[tags.NumMV + k];
    row[3] = dv + ".PV";
    row[4] = dv + ".Q";
    row[5] = dv + ".ST";
  }
}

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

  // The interface file, written as the tag set-up writes it for the displayed SHELL.
  online::OnlineState state;
  state.OnlineDir = onlineDir;
  state.OfflineDir = offlineDir;
  state.QueueName[0] = state.QueueName[1] = "SHELL   ";
  state.QueueIndex = 1;
  state.QueueCount = 1;
  state.LinkPeriod[1] = LinkPeriod;
  state.Displayed = online::MakeContext(onlineDir, "SHELL", 1);
  online::ReadTagFile(state, state.Displayed);
  online::ReadModelFile(state, state.Displayed);
  online::ReadTuningFile(state, state.Displayed);
  shell = state.Displayed;
  processlink::LinkState link;
  FillInterface(shell.Tags, GoodQuality, link.Config);
  processlink::BuildLinkTagNames(shell.Tags, link.Config);
  link.WriteInterfaceOnly = true;
  EXPECT_TRUE(processlink::WriteInterfaceFile(state, link));

  plant = std::make_unique<link::plant::PlantSimulator>(shell.Tags, shell.Model, env.clock);
  const common::TagTable& tags = shell.Tags;
  for (int i = 1; i <= tags.NumMV + tags.NumDV; ++i) {
    const std::string input = common::TrimRight(tags.InputNames[i]);
    plant->BindMeasurement(input, input + ".PV");
    if (i <= tags.NumMV) plant->BindSetpoint(input, input + ".SP");
    plant->Set(input + ".Q", GoodQuality);
    plant->Set(input + ".ST", 1);
  }
  for (int j = 1; j <= tags.NumCV; ++j) {
    const std::string cv = common::TrimRight(tags.OutputNames[j]);
    plant->BindMeasurement(cv, cv + ".PV");
    plant->Set(cv + ".Q", GoodQuality);
    plant->Set(cv + ".ST", 1);
  }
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
