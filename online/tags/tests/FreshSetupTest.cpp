// A controller without interface data yet: a missing or empty interface file opens the tag set-up
// without a message, the prediction times start as the trajectory's, and the first saves write
// the interface file and a tag list of what they saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TagSetupFixture.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/textio/FormatPattern.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::ClickCell;
using forms::testing::Key;
using forms::testing::Type;

enum class Interface { Missing, Empty };

class FreshSetup : public testing::TagSetupFixture,
                   public ::testing::WithParamInterface<Interface> {
 protected:
  // Starts on PU01 with its interface file removed or emptied.
  void StartFresh(Interface kind) {
    StartWith("PU01", [](processlink::DcsTagConfig&) {});
    const std::filesystem::path file = state.StartUp().OnlineDir / current / (current + ".tvf");
    std::filesystem::remove(file);
    if (kind == Interface::Empty) std::ofstream{file};
    // The tuning's trajectory points, within the horizon of 60 steps.
    for (int p = 1; p <= processlink::PredictionPoints; ++p) {
      online::testing::EditDisplayed(
          S(), [&](online::ControllerContext& shown) { shown.Tuning.TrajectoryTime[p] = 4 * p; });
    }
  }
};

TEST_P(FreshSetup, OpensWithoutAMessageAndTheAttributesSaveTheTrajectoryTimes) {
  StartFresh(GetParam());
  InputTagsScreen& inputTags = OpenInputTags();
  ChooseMenu(inputTags.mnuAttributes);
  TagAttributesScreen& attributes = inputTags.Attributes();
  const auto& trajectory = S().Displayed().Tuning.TrajectoryTime;
  EXPECT_EQ(attributes.predictionsGrid.TextMatrix(15, 0),
            textio::FormatNumber(trajectory[15], "##0"));
  ChooseMenu(attributes.mnuSave);
  EXPECT_NE(FileBytes(".tvf").find("VERSION 5.6.5"), std::string::npos);
  for (int p = 1; p <= processlink::PredictionPoints; ++p) {
    EXPECT_EQ(plant.Config.PredictionTimes[p], trajectory[p]) << "point " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Interface, FreshSetup,
                         ::testing::Values(Interface::Missing, Interface::Empty));

TEST_F(FreshSetup, TheFirstSaveWritesTheTagListOfWhatItSaved) {
  StartFresh(Interface::Missing);
  InputTagsScreen& inputTags = OpenInputTags();
  ClickCell(inputTags.cvGrid, 2, 7);  // CV 1's process value
  Type(inputTags, "FRESH_PV");
  Key(inputTags, forms::key::Return);
  ChooseMenu(inputTags.mnuSave);
  EXPECT_NE(FileBytes(".TAG").find("FRESH_PV"), std::string::npos) << FileBytes(".TAG");
}

}  // namespace
}  // namespace torve::tags
