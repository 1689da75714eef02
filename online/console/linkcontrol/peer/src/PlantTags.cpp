/*
 * Derives both sides of a simulated link from the controller's variable names. FillPlantTags puts
 * the tag names into the link configuration, and BindPlantTags gives the plant the same names, so
 * a suffix changed in one must change in the other. WritePlantInterface loads the controller into
 * an online state of its own, fills the configuration from it and writes the interface file.
 */
#include "torve/console/linkcontrol/PlantTags.h"

#include <stdexcept>

#include "torve/common/Text.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/OnlineState.h"
#include "torve/online/TagModelFiles.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/LinkState.h"

namespace torve::console::linkcontrol {
namespace {

// The block columns of each kind of variable that carry a plant tag.
struct Columns {
  int value, quality, status;
};
constexpr Columns MvColumns{5, 6, 7};
constexpr Columns CvColumns{7, 8, 9};
constexpr Columns DvColumns{3, 4, 5};
constexpr int MvNewSetpointColumn = 17;

template <class Row>
void Tag(Row& row, const Columns& columns, const std::string& name) {
  row[columns.value] = name + ".PV";
  row[columns.quality] = name + ".Q";
  row[columns.status] = name + ".ST";
}

void Good(link::plant::PlantSimulator& plant, const std::string& name) {
  plant.Set(name + ".Q", PlantGoodQuality);
  plant.Set(name + ".ST", 1);
}

}  // namespace

void FillPlantTags(const common::TagTable& tags, const std::string& linkProgram,
                   processlink::DcsTagConfig& c) {
  c.LinkProgram = linkProgram;
  c.InterfaceKind = "DDE";
  c.MasterSwitchTag = "MASTER";
  c.WatchdogTag = "WATCHDOG";
  c.PredControlTag = "PREDCTL";
  c.GoodQualityCode = PlantGoodQuality;
  for (int k = 1; k <= processlink::CodeCount; ++k) c.InitRequestCodes[k] = c.InitAckCodes[k] = -99;
  c.HandshakeCode = 1;
  c.WatchdogOption = "ALT ";
  c.LinkAutoRestart = true;
  for (int i = 1; i <= tags.NumMV; ++i) {
    // Names are trimmed before a suffix is added, since blanks left at the end would land inside
    // the tag, before ".PV". BindPlantTags trims the same way, or the two sides would not meet.
    const std::string mv = common::TrimRight(tags.InputNames[i]);
    Tag(c.InputDcsTags[i], MvColumns, mv);
    c.InputDcsTags[i][MvNewSetpointColumn] = mv + ".SP";
  }
  for (int j = 1; j <= tags.NumCV; ++j) {
    Tag(c.CvDcsTags[j], CvColumns, common::TrimRight(tags.OutputNames[j]));
  }
  for (int k = 1; k <= tags.NumDV; ++k) {
    // DVs follow the MVs in the input table: with 3 MVs the first DV is row 4.
    const int row = tags.NumMV + k;
    Tag(c.InputDcsTags[row], DvColumns, common::TrimRight(tags.InputNames[row]));
  }
}

void BindPlantTags(const common::TagTable& tags, link::plant::PlantSimulator& plant) {
  // One pass covers MVs and DVs: with 3 MVs and 2 DVs, rows 1 to 5 get a measurement and only rows
  // 1 to 3 a setpoint.
  for (int i = 1; i <= tags.NumMV + tags.NumDV; ++i) {
    const std::string input = common::TrimRight(tags.InputNames[i]);
    plant.BindMeasurement(input, input + ".PV");
    if (i <= tags.NumMV) plant.BindSetpoint(input, input + ".SP");
    Good(plant, input);
  }
  for (int j = 1; j <= tags.NumCV; ++j) {
    const std::string cv = common::TrimRight(tags.OutputNames[j]);
    plant.BindMeasurement(cv, cv + ".PV");
    Good(plant, cv);
  }
}

online::ControllerContext WritePlantInterface(
    const std::filesystem::path& onlineDir, const std::string& name, int linkPeriod,
    const std::string& linkProgram, const std::function<void(processlink::DcsTagConfig&)>& adjust) {
  online::OnlineState state;
  {
    auto values = state.StartUp();
    values.OnlineDir = onlineDir;
    state.TakeStartUp(values);
  }
  // The queue holds this one controller, so entry 1 is the one selected, given the period and
  // named in the context.
  state.Queue.HoldEntries(name, {{.QueueName = common::FixedWidth(name, 8)}});
  state.Queue.SelectEntry(1);
  state.LinkControl.SetPeriod(1, linkPeriod);
  state.Display.Load(online::MakeContext(onlineDir, name, 1));
  state.Display.ReadTags(state);
  state.Display.ReadModel(state);
  state.Display.ReadTuning(state);
  processlink::LinkState link;
  // Needs the tags read above, as the counts and names come from them.
  FillPlantTags(state.Displayed().Tags, linkProgram, link.Config);
  // Runs after the defaults, so it can override them, and before the link tag names are built, so
  // they follow the adjusted configuration.
  if (adjust) adjust(link.Config);
  processlink::BuildLinkTagNames(state.Displayed().Tags, link.Config);
  link.WriteInterfaceOnly = true;
  if (!processlink::WriteInterfaceFile(state, link)) {
    // Throwing here means that a caller who gets a context back also has the interface file
    // written.
    throw std::runtime_error("cannot write the interface file of " + name);
  }
  return state.Displayed();
}

}  // namespace torve::console::linkcontrol
