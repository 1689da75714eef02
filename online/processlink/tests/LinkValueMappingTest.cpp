// The mapping of a read onto the displayed controller: values, the codes of the state words,
// anti-windup, the setpoint source, the reset requests, the misc values and the lab tags.

#include <functional>

#include "RuntimeFixture.h"
#include "torve/common/Limits.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/PlantLink.h"
#include "torve/textio/NumberText.h"

namespace torve::processlink::testing {
namespace {

// Link indexes of LINK1 (2 MVs, 3 CVs, 1 DV, 2 misc tags).
int Mv(int m, int column) {
  // The five fixed tags take indexes 1 to 5, then each MV takes 18 columns. Variables and columns
  // count from 1, so Mv(2, 1) is 6 + 18 = 24.
  return 6 + 18 * (m - 1) + column - 1;
}
int Cv(int j, int column) {
  // The CV blocks start after the 2 * 18 MV columns and take 21 each: Cv(2, 7) is 6 + 36 + 21 + 6
  // = 69.
  return 6 + 36 + 21 * (j - 1) + column - 1;
}
int Dv(int column) {
  // The single DV follows the 3 * 21 CV columns with six columns of its own, indexes 105 to 110.
  return 6 + 36 + 63 + column - 1;
}
// First index after the DV block, 111. It moves with the number of variables, so a test that
// changes them must shift it.
constexpr int ResetAll = 6 + 36 + 63 + 6;
// The two misc values stand between the reset and the switch, at 112 and 113, which puts the
// switch at 114.
constexpr int LabSwitch = ResetAll + 3;
int Lab(int j, int k) {
  // Three values per CV follow the switch: k is 1 for the year, 2 for month and day, 3 for hour
  // and minute. Lab(3, 2) is 114 + 6 + 2 = 122.
  return LabSwitch + 3 * (j - 1) + k;
}

using Read = std::function<std::string(const online::OnlineState&, const LinkState&)>;
using Configure = std::function<void(LinkState&)>;

std::string Real(float value) {
  return textio::ListReal(value);
}

// The tag of link index `index` made blank.
Configure Untagged(int index) {
  // LinkTagNames leaves out the five fixed tags, so index 6, the first MV column, has name 1.
  return [index](LinkState& link) { link.Config.LinkTagNames[index - 5].clear(); };
}

// One value placed at one link index, and the text that `read` must give after the mapping.
// `configure` runs before the value is placed and does nothing by default.
struct MapCase {
  const char* label;
  int index;
  float value;
  Read read;
  std::string expected;
  Configure configure = [](LinkState&) {};
};

// The readers from here on look at one fixed variable, so a case must use an index of the same
// one: MV 1, CV 2 and DV 1 for quality, status and critical.
const Read MvQuality = [](const auto& s, const auto&) {
  return s.Displayed().Process.Mv[1].MvQuality;
};
const Read MvStatus = [](const auto& s, const auto&) {
  return s.Displayed().Process.Mv[1].MvStatus;
};
const Read MvCritical = [](const auto& s, const auto&) {
  return s.Displayed().Tuning.Mv[1].MvCritical;
};
const Read CvStatus = [](const auto& s, const auto&) {
  return s.Displayed().Process.Cv[2].CvStatus;
};
const Read CvQuality = [](const auto& s, const auto&) {
  return s.Displayed().Process.Cv[2].CvQuality;
};
const Read CvCritical = [](const auto& s, const auto&) {
  return s.Displayed().Tuning.Cv[2].CvCritical;
};
const Read DvStatus = [](const auto& s, const auto&) {
  return s.Displayed().Process.Dv[1].DvStatus;
};
const Read DvCritical = [](const auto& s, const auto&) {
  return s.Displayed().Tuning.Dv[1].DvCritical;
};
// Reads MV 2, unlike the other MV readers.
const Read AntiWindup = [](const auto& s, const auto&) {
  return std::to_string(s.Displayed().Process.Mv[2].MvAntiWindup);
};
const Read Request = [](const auto& s, const auto& l) {
  // Joins the four-character mode and the stored request, so one text shows both: "DCS 5" is mode
  // "DCS " with request 5 left from the fixture.
  return s.Displayed().Process.Mv[1].MvMode + std::to_string(l.MvInitRequest[1]);
};
const Read ResetFlag = [](const auto& s, const auto&) {
  return std::to_string(s.Displayed().Tuning.Cv[3].CvResetFlag);
};

Configure GoodCode(int code) {
  return [code](LinkState& link) { link.Config.GoodQualityCode = code; };
}
Configure AtwOption(int option) {
  return [option](LinkState& link) { link.Config.AtwOption = option; };
}

class MappingTest : public RuntimeFixture, public ::testing::WithParamInterface<MapCase> {
 protected:
  // The starting values differ from what the mapping should leave behind, so that a cleared or
  // changed one can be told from one never touched.
  MappingTest() {
    // The only request code the cases look for is 7. On a match the code itself is stored as the
    // request, not its slot 4.
    link.Config.InitRequestCodes[4] = 7;
    link.MvInitRequest[1] = 5;
    online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
      shown.Process.Mv[1].MvMode = "MAN ";
      // Starts at 1 so that the case without a reset tag shows the flag being cleared, not merely
      // left alone.
      shown.Tuning.Cv[3].CvResetFlag = 1;
    });
    state.LabUpdateSwitch = 1;
  }
};

TEST_P(MappingTest, MapsTheValueAsItsAttributesRuleSays) {
  const MapCase& c = GetParam();
  c.configure(link);
  // Set directly in the array the mapping reads, so no library read is involved.
  link.LinkValues[c.index] = c.value;
  Link_Values(state, link);
  EXPECT_EQ(c.read(state, link), c.expected);
}

// Qualities are rounded before they are compared with the good code: 0.6 becomes 1 and is good,
// 1.5 becomes 2 and is bad. A value too large for 16 bits must be bad even when the good code is
// -32768. Anti-windup is not rounded: under option 1, 0.99 still gives 0. Critical is YES for any
// tested value but 0, negative ones included. A blank tag keeps the old validity limit and MV
// mode, but clears the CV reset flag and the lab switch.
INSTANTIATE_TEST_SUITE_P(
    Attributes, MappingTest,
    ::testing::Values(
        MapCase{
            "MvValidityHigh", Mv(2, 1), 12.5f,
            [](const auto& s, const auto&) { return Real(s.Displayed().Tuning.Mv[2].MvValidHigh); },
            "12.5"},
        MapCase{"MvPresentSetpoint", Mv(1, 5), 40.25f,
                [](const auto& s, const auto&) {
                  return Real(s.Displayed().Process.Mv[1].MvSetpointInitial);
                },
                "40.25"},
        MapCase{
            "MvMoveCost", Mv(1, 11), -3,
            [](const auto& s, const auto&) { return Real(s.Displayed().Tuning.Mv[1].MvMoveCost); },
            "-3"},
        MapCase{
            "UntaggedColumnKeepsItsValue", Mv(2, 1), 12.5f,
            [](const auto& s, const auto&) { return Real(s.Displayed().Tuning.Mv[2].MvValidHigh); },
            "1000000", Untagged(Mv(2, 1))},
        MapCase{"CvPlantValue", Cv(2, 7), 88.5f,
                [](const auto& s, const auto&) { return Real(s.CvDcsValue[2]); }, "88.5"},
        MapCase{
            "CvMaxErrorLow", Cv(3, 17), 4,
            [](const auto& s, const auto&) { return Real(s.Displayed().Tuning.Cv[3].CvMaxDevLow); },
            "4"},
        MapCase{"DvPlantValue", Dv(3), 7.5f,
                [](const auto& s, const auto&) {
                  return Real(s.Displayed().Process.Dv[1].DvProcessValue);
                },
                "7.5"},
        MapCase{"QualityEqualToTheGoodCode", Cv(2, 8), 192, CvQuality, "GOOD"},
        MapCase{"QualityPointSixRoundsToGood", Mv(1, 6), 0.6f, MvQuality, "GOOD", GoodCode(1)},
        MapCase{"QualityOnePointFiveRoundsToTwo", Mv(1, 6), 1.5f, MvQuality, "BAD ", GoodCode(1)},
        MapCase{"QualityBeyondSixteenBits", Mv(1, 6), 1e9f, MvQuality, "BAD ", GoodCode(-32768)},
        MapCase{"MvStatusOne", Mv(1, 7), 1, MvStatus, "ON  "},
        MapCase{"MvStatusTwo", Mv(1, 7), 2, MvStatus, "OFF "},
        MapCase{"CvStatusTwoIsCalc", Cv(2, 9), 2, CvStatus, "CALC"},
        MapCase{"CvStatusOne", Cv(2, 9), 1, CvStatus, "ON  "},
        MapCase{"DvStatusTwo", Dv(5), 2, DvStatus, "OFF "},
        MapCase{"MvCriticalZero", Mv(1, 8), 0, MvCritical, "NO  "},
        MapCase{"MvCriticalFive", Mv(1, 8), 5, MvCritical, "YES "},
        MapCase{"CvCriticalOne", Cv(2, 10), 1, CvCritical, "YES "},
        MapCase{"DvCriticalMinusOne", Dv(6), -1, DvCritical, "YES "},
        MapCase{"ValvePositionHundred", Mv(2, 12), 100, AntiWindup, "1", AtwOption(0)},
        MapCase{"ValvePositionBelowHundred", Mv(2, 12), 99.9f, AntiWindup, "0", AtwOption(0)},
        MapCase{"ValvePositionZero", Mv(2, 12), 0, AntiWindup, "-1", AtwOption(0)},
        MapCase{"AntiWindupCodeBelowOne", Mv(2, 12), 0.99f, AntiWindup, "0", AtwOption(1)},
        MapCase{"AntiWindupCodeOne", Mv(2, 12), 1, AntiWindup, "1", AtwOption(1)},
        MapCase{"AntiWindupCodeMinusOne", Mv(2, 12), -1, AntiWindup, "-1", AtwOption(1)},
        MapCase{"RequestAmongTheCodes", Mv(1, 13), 7, Request, "COMP7"},
        MapCase{"RequestFoundNowhere", Mv(1, 13), 8, Request, "DCS 5"},
        MapCase{"NoValueCodeMatchesNoEmptySlot", Mv(1, 13), -99, Request, "DCS 5"},
        MapCase{"UntaggedRequestKeepsTheMode", Mv(1, 13), 7, Request, "MAN 5", Untagged(Mv(1, 13))},
        MapCase{"CvResetRequest", Cv(3, 21), 1, ResetFlag, "1"},
        MapCase{"CvWithoutResetTagIsCleared", Cv(3, 21), 1, ResetFlag, "0", Untagged(Cv(3, 21))},
        MapCase{"MiscValueOfAReadEntry", ResetAll + 2, 6.5f,
                [](const auto& s, const auto&) { return Real(s.MiscTags.Value(2)); }, "6.5"},
        MapCase{"LabSwitch", LabSwitch, 1,
                [](const auto& s, const auto&) { return std::to_string(s.LabUpdateSwitch); }, "1"},
        MapCase{"LabSwitchWithoutTagIsCleared", LabSwitch, 1,
                [](const auto& s, const auto&) { return std::to_string(s.LabUpdateSwitch); }, "0",
                [](LinkState& l) { l.Config.LabUpdateSwitchTag = " "; }},
        MapCase{"LabYear", Lab(2, 1), 2026,
                [](const auto& s, const auto&) { return std::to_string(s.LabSampleYear[2]); },
                "2026"},
        MapCase{"LabMonthDayRounded", Lab(3, 2), 1212.4f,
                [](const auto& s, const auto&) { return std::to_string(s.LabSampleMonthDay[3]); },
                "1212"},
        MapCase{"LabHourMinute", Lab(1, 3), 1745,
                [](const auto& s, const auto&) { return std::to_string(s.LabSampleHourMinute[1]); },
                "1745"}),
    [](const auto& info) { return std::string(info.param.label); });

class MappingRunTest : public RuntimeFixture {
 protected:
  // The callbacks record into members in call order. The state file is created here so that a test
  // can tell whether the mapping deleted it.
  MappingRunTest() {
    link.ShowResetPredictions = [this](bool shown) { resetShown.push_back(shown); };
    link.ShowDebug = [this](const std::string& text) { debug.push_back(text); };
    temp.Put("online/LINK1/LINK1.tvs", "state");
  }
  bool StateFileExists() const {
    return std::filesystem::exists(state.StartUp().OnlineDir / "LINK1" / "LINK1.tvs");
  }
  std::vector<bool> resetShown;
  std::vector<std::string> debug;
};

TEST_F(MappingRunTest, ACvResetRequestShowsTheLabel) {
  link.LinkValues[Cv(2, 21)] = 1;
  Link_Values(state, link);
  // The label is hidden at the start of the mapping and shown again once a request is found, hence
  // two calls for one run.
  EXPECT_EQ(resetShown, (std::vector<bool>{false, true}));
  EXPECT_EQ(debug, (std::vector<std::string>{"Link_Values", "Exit Link_Values"}));
  // A reset request of one CV shows the label but leaves the state file; only the reset of all
  // predictions deletes it.
  EXPECT_TRUE(StateFileExists());
}

TEST_F(MappingRunTest, ResetPredictionsDeletesTheStateFileInEveryMappingWhileItIsOne) {
  // Gives CV 1 a bias other than 0, so the check below can see the reset clear it.
  state.LabBiases.TakeSample(1, 2.5f);
  link.LinkValues[ResetAll] = 1;
  Link_Values(state, link);
  EXPECT_FALSE(StateFileExists());
  EXPECT_EQ(state.LabBiases.Of(1), 0.0f);
  // The file is put back while the value stays 1. The second mapping deletes it again, so the
  // reset acts on the level of the value and not on its change from 0 to 1.
  temp.Put("online/LINK1/LINK1.tvs", "state");
  Link_Values(state, link);
  EXPECT_FALSE(StateFileExists());
  EXPECT_EQ(resetShown, (std::vector<bool>{false, true, false, true}));
}

TEST_F(MappingRunTest, WithoutDvsTheResetFollowsTheCvBlocks) {
  SetVariables(2, 3, 0);
  // The names follow the variables, so they are built again once the DV is gone.
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
  // Without the six DV columns the reset moves from 111 to 105, directly after the CV blocks.
  link.LinkValues[ResetAll - 6] = 1;
  Link_Values(state, link);
  EXPECT_FALSE(StateFileExists());
}

TEST_F(MappingRunTest, ACodeBeyondSixteenBitsLeavesTheRestOfTheMappingGoing) {
  // Far outside the range of a 16-bit code. It must give OFF for MV 1 and must not stop the
  // mapping before it reaches MV 2, whose limit is set in the next line.
  link.LinkValues[Mv(1, 7)] = 1e12f;
  link.LinkValues[Mv(2, 1)] = 3;
  Link_Values(state, link);
  EXPECT_EQ(state.Displayed().Process.Mv[1].MvStatus, "OFF ");
  EXPECT_EQ(state.Displayed().Tuning.Mv[2].MvValidHigh, 3.0f);
}

// The two ways a mapping is held back: the controller's link switched off, or no queue entry
// selected although the link is on.
struct UnmappedCase {
  const char* label;
  int queueIndex;
  std::string linkSwitch;
};

class UnmappedTest : public MappingRunTest, public ::testing::WithParamInterface<UnmappedCase> {};

TEST_P(UnmappedTest, NothingIsMapped) {
  state.Queue.SelectEntry(GetParam().queueIndex);
  // The switch text may carry trailing blanks, as in "OFF ", so it is trimmed before the
  // comparison.
  if (common::TrimRight(GetParam().linkSwitch) == "ON")
    state.LinkControl.TurnOn(1);
  else
    state.LinkControl.TurnOff(1);
  // Two kinds of effect are offered at once, a limit to copy and a reset that would delete the
  // state file; neither may happen.
  link.LinkValues[Mv(1, 1)] = 3;
  link.LinkValues[ResetAll] = 1;
  Link_Values(state, link);
  // Unbounded is the limit's starting value, which the 3 placed above would have replaced.
  EXPECT_EQ(state.Displayed().Tuning.Mv[1].MvValidHigh, common::Unbounded);
  EXPECT_TRUE(StateFileExists());
}

INSTANTIATE_TEST_SUITE_P(Links, UnmappedTest,
                         ::testing::Values(UnmappedCase{"LinkOff", 1, "OFF "},
                                           UnmappedCase{"NotQueued", -1, "ON"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::processlink::testing
