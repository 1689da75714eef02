/*
 * Builds the ground the tag set-up tests stand on: two controllers on disk, a running main window
 * and an interface file that matches the configuration in memory. StartWith has to come first, as
 * it sets the controller name from which the file helpers make their paths; OpenInputTags then
 * goes through the main window's menu.
 */
#include "TagSetupFixture.h"

#include <fstream>
#include <sstream>

#include "torve/forms/testing/Harness.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::tags::testing {

TagSetupFixture::TagSetupFixture() {
  hooks.Link = &mainLink;
  plant.Library = &library;
  setup.Install(hooks);
  PutController("PU01", 3, 4, 60, 60, 2);
  PutController("PU02", 3, 4, 60, 60, 0);
}

void TagSetupFixture::StartWith(const std::string& name,
                                const std::function<void(processlink::DcsTagConfig&)>& fill,
                                const std::string& linkSwitch) {
  current = name;
  Start(name, {"\"" + name + "\",0,0,1,60"});
  ASSERT_EQ(S().Queue.Index(), 1);
  ASSERT_EQ(S().Displayed().ModelHorizon, 60);
  processlink::DcsTagConfig config;
  // Defaults come before fill, so whatever a test sets there wins.
  config.InitRequestCodes.fill(-99);
  config.InitAckCodes.fill(-99);
  for (int p = 1; p <= processlink::PredictionPoints; ++p) config.PredictionTimes[p] = p;
  fill(config);
  plant.Config = config;
  ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
  // Trailing blanks are ignored, and any text other than ON turns the link off.
  if (common::TrimRight(linkSwitch) == "ON")
    S().LinkControl.TurnOn(1);
  else
    S().LinkControl.TurnOff(1);
}

InputTagsScreen& TagSetupFixture::OpenInputTags() {
  forms::testing::ChooseMenu(W().Interface);
  InputTagsScreen* screen = setup.InputTags();
  // Throws because a function that returns a reference cannot use ASSERT; the test framework
  // reports it as a failure.
  if (screen == nullptr) throw std::logic_error("the input tags screen did not open");
  return *screen;
}

std::string TagSetupFixture::FileBytes(const std::string& extension) const {
  std::ifstream in(state.StartUp().OnlineDir / current / (current + extension), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TagSetupFixture::FileExists(const std::string& extension) const {
  return std::filesystem::exists(state.StartUp().OnlineDir / current / (current + extension));
}

bool SaveScreen(forms::Form& form, const std::string& name) {
  std::filesystem::create_directories(TORVE_SCREENSHOT_DIR);
  return forms::testing::SavePng(form, std::filesystem::path(TORVE_SCREENSHOT_DIR) / name);
}

}  // namespace torve::tags::testing
