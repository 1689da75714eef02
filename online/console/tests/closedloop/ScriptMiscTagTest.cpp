// SHELL's post-process script sets a miscellaneous history tag that the link writes: the program's
// link keeps the script's value and sends it to the plant with the run's outputs, which the plant
// then reads back.

#include <string>

#include "ShellPlantFixture.h"
#include "torve/scripting/ScriptFile.h"

namespace torve::console::testing {
namespace {

constexpr int QuickPeriod = 5;  // seconds, the run and the link period
constexpr double ScriptValue = 7.5;

class ScriptMiscTagTest : public ShellPlantFixture {
 protected:
  ScriptMiscTagTest() : ShellPlantFixture(QuickPeriod, QuickPeriod) {}
};

TEST_F(ScriptMiscTagTest, ThePlantGetsTheValueThePostScriptSets) {
  Build(PeerLinkProgram, [](processlink::DcsTagConfig& c) {
    c.MiscTagCount = 1;
    c.MiscTagList[1] = "SCRIPTED,SCRIPTED,W";
  });
  temp.Put("online/SHELL/SHELL_Post.scp",
           scripting::ScriptFileBytes(scripting::ScriptKind::Post, true, "2026/03/05 08:00:00",
                                      "Call SET_MISCTAG(1, 7.5, ierr)\r\n"));
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 1);
  StartWarmBoot();
  Run(12 * QuickPeriod);
  EXPECT_EQ(plant->Read("SCRIPTED"), ScriptValue);
  EXPECT_EQ(S().MiscTags.Value(1), ScriptValue);
}

}  // namespace
}  // namespace torve::console::testing
