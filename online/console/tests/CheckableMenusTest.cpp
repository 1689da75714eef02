// Every item of the main window that carries a tick, chosen twice through its desktop action as
// the operator does: the tick, the switch behind it and the Link Debug frame after each choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/MenuTexts.h"

namespace torve::console::testing {
namespace {

// What the window shows and holds after one choice of the item.
struct AfterChoice {
  bool ticked;
  int flag;
  bool frameShown;
  bool operator==(const AfterChoice&) const = default;
};

void PrintTo(const AfterChoice& a, std::ostream* os) {
  *os << "{tick " << a.ticked << ", flag " << a.flag << ", frame " << a.frameShown << "}";
}

// The items and the switches behind them.
forms::Menu& PreExecute(OnlineMainWindow& w) {
  return w.mnuPreProcessExe;
}
forms::Menu& PostExecute(OnlineMainWindow& w) {
  return w.mnuPostProcessExe;
}
forms::Menu& LinkDebug(OnlineMainWindow& w) {
  return w.mnuLinkDebug;
}
forms::Menu& LinkStatus(OnlineMainWindow& w) {
  return w.LinkStatus;
}
int PreSwitch(OnlineMainWindow& w) {
  return w.state.Scripts.Pre().Enabled();
}
int PostSwitch(OnlineMainWindow& w) {
  return w.state.Scripts.Post().Enabled();
}
int DebugMode(OnlineMainWindow& w) {
  return w.LinkDebugMode;
}
int LinkOn(OnlineMainWindow& w) {
  return w.state.LinkControl.Switch(1) == "OFF" ? 0 : -1;
}
void LinkAlreadyOn(OnlineMainWindow& w) {
  w.state.LinkControl.TurnOn(1);
  w.LinkStatus.SetChecked(true);
}

struct CheckableCase {
  const char* name;
  forms::Menu& (*item)(OnlineMainWindow&);
  int (*flag)(OnlineMainWindow&);
  std::string linkProgram;
  // The message each choice shows, empty for none, and the answers to them in turn.
  std::vector<std::string> messages;
  std::vector<ui::Answer> answers;
  std::vector<AfterChoice> after;
  void (*before)(OnlineMainWindow&) = nullptr;  // set up before the first choice
};

void PrintTo(const CheckableCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kDebugQuestion = std::string(LinkDebugWarning) + "\r\n" + LinkDebugProceed;
const std::string kDebugNotValid =
    std::string(LinkDebugNotValidPrefix) + "PLANTLINK\r\n" + LinkDebugNotValidSuffix;
constexpr ui::Answer OK = ui::Answer::OK, Yes = ui::Answer::Yes, No = ui::Answer::No;

const CheckableCase kCases[] = {
    {"PreProcessExecute",
     PreExecute,
     PreSwitch,
     "TORVEOPC",
     {ScriptSwitchSaveText, ScriptSwitchSaveText},
     {OK, OK},
     {{true, -1, false}, {false, 0, false}}},
    {"PostProcessExecute",
     PostExecute,
     PostSwitch,
     "TORVEOPC",
     {ScriptSwitchSaveText, ScriptSwitchSaveText},
     {OK, OK},
     {{true, -1, false}, {false, 0, false}}},
    {"LinkDebugOpc",
     LinkDebug,
     DebugMode,
     "TORVEOPC  ",
     {"", ""},
     {},
     {{true, -1, true}, {false, 0, false}}},
    {"LinkDebugRtpOpc",
     LinkDebug,
     DebugMode,
     "rtpopc",
     {"", ""},
     {},
     {{true, -1, true}, {false, 0, false}}},
    {"LinkDebugLibraryYes",
     LinkDebug,
     DebugMode,
     "TORVELNK",
     {kDebugQuestion, ""},
     {Yes},
     {{true, -1, false}, {false, 0, false}}},
    {"LinkDebugLibraryNo",
     LinkDebug,
     DebugMode,
     "TORVELNK",
     {kDebugQuestion, kDebugQuestion},
     {No, No},
     {{false, 0, false}, {false, 0, false}}},
    {"LinkDebugLinkProgram",
     LinkDebug,
     DebugMode,
     "PlantLink",
     {kDebugNotValid, kDebugNotValid},
     {OK, OK},
     {{false, 0, false}, {false, 0, false}}},
    // The link's own start and stop set this tick; a choice whose question is declined sets
    // nothing, so the tick keeps showing the link as it is.
    {"LinkStatusDeclinedWhileOff",
     LinkStatus,
     LinkOn,
     "TORVEOPC",
     {"", ""},
     {},
     {{false, 0, false}, {false, 0, false}}},
    {"LinkStatusDeclinedWhileOn",
     LinkStatus,
     LinkOn,
     "TORVEOPC",
     {"", ""},
     {},
     {{true, -1, false}, {true, -1, false}},
     LinkAlreadyOn},
};

class CheckableMenus : public ConsoleFixture,
                       public ::testing::WithParamInterface<CheckableCase> {};

TEST_P(CheckableMenus, TheTickFollowsTheHandlerThroughTheMenusOwnAction) {
  const CheckableCase& c = GetParam();
  link.program = c.linkProgram;
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  if (c.before) c.before(W());
  std::size_t answer = 0;
  for (std::size_t choice = 0; choice < c.after.size(); ++choice) {
    const std::string& message = c.messages[choice];
    if (!message.empty()) env.dialogs.ExpectMessageText(message, c.answers.at(answer++));
    forms::testing::ChooseMenu(c.item(W()));
    EXPECT_TRUE(env.dialogs.AllAnswered());
    const AfterChoice now{c.item(W()).Checked(), c.flag(W()), W().frameLink.Visible()};
    EXPECT_EQ(now, c.after[choice]) << "after choice " << choice + 1;
    EXPECT_EQ(S().Dialogs.Flag(online::Dialog::Busy), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTickedItem, CheckableMenus, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
