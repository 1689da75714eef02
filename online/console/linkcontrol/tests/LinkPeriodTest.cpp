// The link period of "Link&Freq".

#include "LinkControlFixture.h"
#include "torve/processlink/InterfaceFile.h"

namespace torve::console::linkcontrol::testing {
namespace {

using LinkPeriodTest = LinkControlFixture;

struct NumberCase {
  // The empty optional and 0 are different results: "abc" has no leading number and gives 0, while
  // "100000" gives no value at all.
  const char* answer;
  std::optional<int> number;
};

class LeadingWholeNumberTest : public ::testing::TestWithParam<NumberCase> {};

// A half goes to the even neighbour, so 7.5 and 8.5 both give 8. Text after the number and a blank
// before it are ignored.
TEST_P(LeadingWholeNumberTest, RoundsTheLeadingNumberHalvesToEven) {
  EXPECT_EQ(LeadingWholeNumber(GetParam().answer), GetParam().number) << GetParam().answer;
}

INSTANTIATE_TEST_SUITE_P(Answers, LeadingWholeNumberTest,
                         ::testing::Values(NumberCase{"7.5", 8}, NumberCase{"8.5", 8},
                                           NumberCase{"12 s", 12}, NumberCase{" 30", 30},
                                           NumberCase{"abc", 0},
                                           NumberCase{"100000", std::nullopt}));

TEST(OfferedLinkPeriodTest, IsAThirdOfTheRunPeriodWithinFiveToSixtySeconds) {
  // A third of 240 is 80, cut to 60, and a third of 10 is raised to 5. For 17 the third is 5.67
  // and gives 6, so it is rounded, not truncated.
  const std::pair<int, int> cases[] = {{240, 60}, {60, 20}, {10, 5}, {181, 60}, {17, 6}};
  for (const auto& [runFrequency, period] : cases) {
    EXPECT_EQ(OfferedLinkPeriod(runFrequency), period) << runFrequency;
  }
}

// Reads the present period when called, so build it before the menu changes that period. The
// suggested 20 is a third of the fixture's run frequency of 60 s.
std::string Prompt(const online::OnlineState& s) {
  return "Enter Link Input Frequency in Seconds For PU01    " + s.CrLf +
         " - Present Frequency Is " + std::to_string(s.LinkControl.Period(1)) + s.CrLf +
         " - Suggested/Fastest/Slowest Frequencies Are 20, 5  60 Seconds";
}

TEST_F(LinkPeriodTest, AValueOutsideFiveToSixtyIsAskedAgainAndOnlyTheInterfaceFileIsWritten) {
  StartWith("TORVELNK");
  const int before = S().LinkControl.Period(1);
  // Each refused answer leaves the period alone, so the same prompt is expected again. "abc"
  // counts as 0, below the range, and "100000" yields no number.
  for (const char* refused : {"abc", "4", "61", "100000"}) {
    env.dialogs.ExpectInput(Prompt(S()), refused);
  }
  env.dialogs.ExpectInput(Prompt(S()), "7.5");
  // Removed beforehand so that its absence after the change shows that the tag file was not
  // written again.
  std::filesystem::remove(Folder() / "PU01.TAG");
  library.calls.clear();
  forms::testing::ChooseMenu(W().LinkFreq);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  // Without this, a starting period of 8 would let the next check pass with nothing changed.
  EXPECT_NE(before, 8);
  EXPECT_EQ(S().LinkControl.Period(1), 8);
  EXPECT_EQ(W().linkDisplayTimer.Interval(), 8000);
  EXPECT_EQ(library.calls, (std::vector<std::string>{"FREQ 8"}));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "PU01.TAG"));
  EXPECT_FALSE(plant.WriteInterfaceOnly);
  // Clears the period in memory, so the 8 checked below can only come from the interface file.
  S().LinkControl.SetPeriod(1, 0);
  processlink::ReadInterfaceFile(S(), plant);
  EXPECT_EQ(S().LinkControl.Period(1), 8);
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

TEST_F(LinkPeriodTest, AnEmptyAnswerKeepsThePeriod) {
  StartWith("LINKPRG");
  const int before = S().LinkControl.Period(1);
  const int interval = W().linkDisplayTimer.Interval();
  // Unlike "abc", an empty answer ends the question: one prompt is expected, not a second.
  env.dialogs.ExpectInput(Prompt(S()), "");
  forms::testing::ChooseMenu(W().LinkFreq);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().LinkControl.Period(1), before);
  EXPECT_EQ(W().linkDisplayTimer.Interval(), interval);
  EXPECT_TRUE(library.calls.empty());
}

TEST_F(LinkPeriodTest, SixtySecondsGiveTheLinkDisplayTimerSixtyThousandMilliseconds) {
  StartWith("LINKPRG");
  env.dialogs.ExpectInput(Prompt(S()), "60");
  forms::testing::ChooseMenu(W().LinkFreq);
  EXPECT_EQ(W().linkDisplayTimer.Interval(), 60000);
}

// The interface file missing, or a link to itself that cannot be examined.
class UnusableInterfaceFileTest : public LinkPeriodTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(UnusableInterfaceFileTest, ThePeriodCannotChange) {
  StartWith("LINKPRG");
  std::filesystem::remove(Tvf());
  // The link's target is its own bare name, resolved in the same folder, so following it never
  // ends. The real file has to be removed first, or the link could not be created.
  if (GetParam()) std::filesystem::create_symlink(Tvf().filename(), Tvf());
  env.dialogs.ExpectMessage(
      {online::OnlineTitle,
       "Link Interface File PU01.tvf Does Not Exist." + S().CrLf + "Cannot Change Link Frequency",
       ui::Icon::Exclamation, ui::Buttons::OK});
  forms::testing::ChooseMenu(W().LinkFreq);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableInterfaceFileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LinkLoop" : "Missing"; });

}  // namespace
}  // namespace torve::console::linkcontrol::testing
